#include "overlay_converter/replace_all.h"

#include <algorithm>

namespace morvelt {
namespace {

// Every occurrence replaced, searching again from the first byte after each
// replacement. Apart from the common case, which then costs no more than
// its test.
[[gnu::noinline]] void replace_every_occurrence(std::string_view find, std::string& text,
                                                std::string_view replacement) {
  if (find == replacement || replacement.find(find) != std::string_view::npos) return;

  std::size_t at = text.find(find);
  while (at != std::string::npos) {
    text.replace(at, find.size(), replacement);
    at = text.find(find);
  }
}

}  // namespace

const std::string& replace_all(std::string_view find, std::string& text, std::string_view replacement) {
  // The common case, the escaping of a code: a one-byte find that is not
  // there leaves the text as it is, whatever the replacement.
  if (find.size() == 1 && std::find(text.begin(), text.end(), find[0]) == text.end()) return text;
  replace_every_occurrence(find, text, replacement);
  return text;
}

}  // namespace morvelt
