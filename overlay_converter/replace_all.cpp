#include "overlay_converter/replace_all.h"

#include <algorithm>

namespace morvelt {

const std::string& replace_all(std::string_view find, std::string& text, std::string_view replacement) {
  // The common case, the escaping of a code: a one-byte find that is not
  // there leaves the text as it is, whatever the replacement.
  if (find.size() == 1 && std::find(text.begin(), text.end(), find[0]) == text.end()) return text;
  if (find == replacement || replacement.find(find) != std::string_view::npos) return text;

  std::size_t at = text.find(find);
  while (at != std::string::npos) {
    text.replace(at, find.size(), replacement);
    at = text.find(find);
  }
  return text;
}

}  // namespace morvelt
