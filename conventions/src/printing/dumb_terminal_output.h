// A terminal that takes no escape sequences (TERM dumb, empty or unset), as
// a print target.
#pragma once

#include <string>
#include <string_view>

#include "printing/print_target.h"
#include "terminal/terminal.h"

namespace conventions {

// What the screen would show, as text: every byte goes out as the symbol
// that the screen draws for it, code page 437 in UTF-8, escape and the
// bytes above 127 included, so that no byte of a file acts on the terminal.
// Only the line ends (10 and 13, as CR LF) and the beep (7, as BEL) keep
// their meaning. The column is counted as in redirected output, so the
// line-fit and zone rules put their line ends where they put them there;
// the bytes that move the column otherwise are written so that the
// terminal's cursor lands where the count says:
// - 9 as blanks up to the column the count gives;
// - 11 and 12 (home, clear) as CR LF: the count starts the line afresh, and
//   a new line is the nearest such a terminal comes to the screen's top;
// - 28 to 31 (the cursor moves) as their symbols: the count moves one
//   column for each, and the reader sees that the file holds them.
// The bytes of one print operation go to the terminal in one write.
class DumbTerminalOutput final : public PrintTarget {
 public:
  explicit DumbTerminalOutput(Terminal& terminal);

  int column() const override { return column_; }
  void put(std::string_view bytes) override;
  void line_end() override;
  void end_item() override;

  // Every byte as its symbol, by no rule: 7, 9, 10 and 13 too.
  void put_symbols(std::string_view bytes);
  void beep() { gathered_ += '\a'; }

 private:
  Terminal& terminal_;
  int column_ = 0;
  std::string gathered_;
};

}  // namespace conventions
