// Replacing every occurrence of one text inside another.
#pragma once

#include <string>
#include <string_view>

namespace morvelt {

// Replaces every occurrence of `find` in `text` by `replacement`, searching
// again from the first byte after each replacement, so that an occurrence
// formed by a replacement and its neighbours goes too. `text` is changed in
// place; the result is the text after all replacements, `text` itself. When
// `find` is empty, equals `replacement` or occurs inside it, the search would
// never end: nothing is replaced and the text comes back unchanged.
const std::string& replace_all(std::string_view find, std::string& text, std::string_view replacement);

}  // namespace morvelt
