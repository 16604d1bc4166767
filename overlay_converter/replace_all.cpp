#include "overlay_converter/replace_all.h"

#include <algorithm>

namespace morvelt {

// Every occurrence replaced, searching again from the first byte after each
// replacement.
const std::string& replace_every_occurrence(std::string_view find, std::string& text,
                                            std::string_view replacement) {
  if (find == replacement || replacement.find(find) != std::string_view::npos) return text;

  std::size_t at = text.find(find);
  while (at != std::string::npos) {
    text.replace(at, find.size(), replacement);
    at = text.find(find);
  }
  return text;
}

}  // namespace morvelt
