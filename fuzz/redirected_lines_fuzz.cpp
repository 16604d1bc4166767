// Any bytes in lines of any width: the copy of redirected lines, in every
// form this processor runs, writes what the general path writes (each line
// put with its column counted, then its line end), and no byte past its room.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "printing/redirected_line.h"
#include "tests/support/general_redirected_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes give the width, 1 to 32767; the rest are the text.
  const std::size_t width = 1 + ((std::size_t{data[0]} << 8 | data[1]) % 32767);
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

  const std::string general = testing_support::general_redirected_lines(text, width);

  using conventions::LineCopyForm;
  for (const LineCopyForm form : {LineCopyForm::BYTES, LineCopyForm::SSE2, LineCopyForm::SSSE3}) {
    if (!conventions::runs_here(form)) continue;
    // Exactly the room asked for, so that a write past it is caught.
    std::vector<char> room(conventions::line_copy_room(text.size(), width));
    const char* const end = conventions::copy_redirected_lines(form, text, width, room.data());
    if (std::string_view(room.data(), static_cast<std::size_t>(end - room.data())) != general) std::abort();
  }
  return 0;
}
