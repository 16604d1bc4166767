// The screen's character set, code page 437, as UTF-8 for the terminal.
#pragma once

#include <cstdint>
#include <string_view>

namespace conventions {

// The UTF-8 text of the symbol that code `code` shows on the screen.
std::string_view cp437_utf8(std::uint8_t code);

}  // namespace conventions
