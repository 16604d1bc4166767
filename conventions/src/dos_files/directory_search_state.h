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

}  // namespace conventions
