// The one directory search of the run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace conventions {

// The matching names are taken when the search starts, in the directory's
// order, so that files opened, written, replaced or made while the search
// goes on neither disturb it nor show up in it.
struct DirectorySearchState {
  bool active = false;
  std::vector<std::string> names;
  std::size_t next = 0;
};

// The directory search of the run in use. Set by the runtime that owns it, so that
// asking costs no call.
extern DirectorySearchState* directory_search_state_in_use;
inline DirectorySearchState& directory_search_state() { return *directory_search_state_in_use; }

}  // namespace conventions
