#include "overlay_converter/replace_all.h"

namespace morvelt {

std::string replace_all(std::string_view find, std::string& text, std::string_view replacement) {
  if (find == replacement || replacement.find(find) != std::string_view::npos) return text;

  std::size_t at = text.find(find);
  while (at != std::string::npos) {
    text.replace(at, find.size(), replacement);
    at = text.find(find);
  }
  return text;
}

}  // namespace morvelt
