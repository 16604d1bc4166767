/*
 * Turns bytes into text a plain terminal can show, gathering it in one buffer while column_
 * follows along. Nothing reaches the terminal until end_item, which writes the buffer in one piece
 * and empties it.
 */
#include "printing/dumb_terminal_output.h"

#include <cstdint>

#include "conventions/console.h"
#include "screen/cp437.h"

namespace conventions {

DumbTerminalOutput::DumbTerminalOutput(Terminal& terminal) : PrintTarget(SCREEN_WIDTH), terminal_(terminal) {}

void DumbTerminalOutput::put(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    switch (code) {
      case 7:
        beep();
        ++column_;  // as redirected output counts it
        break;
      case 9: {
        // With a TAB_STOP of 8, say, column 6 goes to 8 with two blanks, but column 7 goes on to
        // 16 with nine.
        const int tab_column = ((column_ + 1) / TAB_STOP + 1) * TAB_STOP;
        gathered_.append(static_cast<std::size_t>(tab_column - column_), ' ');
        column_ = tab_column;
        break;
      }
      case 10:
      case 11:
      case 12:
      case 13:
        line_end();
        break;
      default:
        gathered_ += cp437_utf8(code);
        ++column_;
        break;
    }
  }
}

void DumbTerminalOutput::put_symbols(std::string_view bytes) {
  for (const char byte : bytes) gathered_ += cp437_utf8(static_cast<std::uint8_t>(byte));
  // Counts the bytes given, not the UTF-8 bytes gathered, which can be several for one symbol.
  column_ += static_cast<int>(bytes.size());
}

void DumbTerminalOutput::line_end() {
  gathered_ += "\r\n";
  column_ = 0;
}

void DumbTerminalOutput::end_item() {
  if (gathered_.empty()) return;
  terminal_.write(gathered_);
  gathered_.clear();
}

}  // namespace conventions
