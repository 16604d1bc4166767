// Replacing every occurrence of one text inside another.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace morvelt {

// The search and the replacements of replace_all, for a text that holds
// `find` or a `find` of more than one byte.
const std::string& replace_every_occurrence(std::string_view find, std::string& text,
                                            std::string_view replacement);

// Replaces every occurrence of `find` in `text` by `replacement`, searching
// again from the first byte after each replacement, so that an occurrence
// formed by a replacement and its neighbours goes too. `text` is changed in
// place; the result is the text after all replacements, `text` itself. When
// `find` is empty, equals `replacement` or occurs inside it, the search would
// never end: nothing is replaced and the text comes back unchanged.
//
// The common case, the escaping of a code, is inline: a one-byte find that
// is not there leaves the text as it is, whatever the replacement.
inline const std::string& replace_all(std::string_view find, std::string& text,
                                      std::string_view replacement) {
  if (find.size() == 1 && std::find(text.begin(), text.end(), find[0]) == text.end()) return text;
  return replace_every_occurrence(find, text, replacement);
}

}  // namespace morvelt
