/*
 * Sends text to the screen model when the console in use has a screen, and through console_write
 * otherwise.
 */
#include "program/straight_output.h"

#include <cstdint>

#include "printing/console_inner.h"
#include "runtime/runtime.h"

namespace conventions {

void write_straight_line_end() {
  ConsoleState& console = runtime().console;
  if (console.screen) {
    console.screen->carriage_return();
    console.screen->line_feed();
  } else {
    console_write("\r");
  }
}

void write_straight(std::string_view text) {
  ConsoleState& console = runtime().console;
  if (console.screen) {
    // The cast keeps codes from 128 up positive where char is signed.
    for (char c : text) console.screen->draw_symbol(static_cast<std::uint8_t>(c));
  } else {
    console_write(text);
  }
}

}  // namespace conventions
