// The screen rules, the print rules and redirected output of the console.
#include "conventions/console.h"

#include <gtest/gtest.h>

#include <string>

#include "conventions/number_text.h"
#include "printing/console_inner.h"
#include "printing/console_state.h"
#include "screen/screen_model.h"
#include "testing/fake_terminal.h"
#include "tests/support/console_on_fake_terminal.h"
#include "tests/support/pty_screen.h"

namespace {

using namespace conventions;
using testing_support::FakeTerminal;
using testing_support::row_text;

class NoListener : public ScreenListener {
 public:
  int scrolls = 0;
  int beeps = 0;
  void cells_drawn(int, int, const Cell*, int) override {}
  void scrolled_up(int, int, std::uint8_t) override { ++scrolls; }
  void rows_cleared(int, int, std::uint8_t) override {}
  void beeped() override { ++beeps; }
};

// A console on a fake 80 by 25 terminal with the cursor at (row, column).
class ConsoleTest : public testing_support::ConsoleOnFakeTerminal {
 protected:
  CursorPosition cursor() { return console_cursor(); }
};

TEST_F(ConsoleTest, ZoneRuleOnTheScreen) {
  struct Case {
    int start_column;  // 0-based
    std::string text;
    int expected_row;
    int expected_column;  // 0-based, after the zone separator
  };
  const Case cases[] = {
      {0, "ab", 1, 14},  // twelve blanks to the next zone
      {0, "", 1, 14},    // an empty text still skips a whole zone
      {14, "", 1, 28},   // at the start of a zone, a whole zone
      {42, "x", 1, 56},  // the last zone that still fits
      {56, "", 2, 0},    // no whole zone fits after 56: a line end
      {60, "", 2, 0},
  };
  for (const auto& c : cases) {
    start(1, c.start_column + 1);
    print_text(CONSOLE, c.text, SEP_ZONE);
    EXPECT_EQ(cursor().row, c.expected_row) << c.start_column << " '" << c.text << "'";
    EXPECT_EQ(console_column(), c.expected_column) << c.start_column << " '" << c.text << "'";
    finish_console();
  }
}

TEST_F(ConsoleTest, LineFitRuleMovesAnItemThatDoesNotFit) {
  start(1, 76);  // column 75, 0-based
  print_text(CONSOLE, "12345", SEP_NONE);
  EXPECT_EQ(cursor().row, 1);
  EXPECT_EQ(cursor().column, 81);  // the wrap is pending
  finish_console();

  start(1, 76);
  print_text(CONSOLE, "123456", SEP_NONE);
  EXPECT_EQ(row(2), "123456");
  finish_console();

  start(1, 78);  // column 77: a printed 80 (" 80 ", 4 characters) goes to the next line
  print_integer(CONSOLE, 80, SEP_LINE_END);
  EXPECT_EQ(row(2), " 80");
  EXPECT_EQ(cursor().row, 3);
}

TEST_F(ConsoleTest, LongTextsWrapAndFill) {
  start(1, 1);
  print_text(CONSOLE, std::string(80, 'a'), SEP_LINE_END);
  EXPECT_EQ(cursor().row, 2);
  EXPECT_EQ(cursor().column, 1);
  print_text(CONSOLE, std::string(80, 'b') + "c", SEP_LINE_END);
  EXPECT_EQ(row(3), "c");
  EXPECT_EQ(cursor().row, 4);
  finish_console();

  start(1, 1);
  print_text(CONSOLE, std::string(300, 'x'), SEP_NONE);
  EXPECT_EQ(row(3), std::string(80, 'x'));
  EXPECT_EQ(row(4), std::string(60, 'x'));
  finish_console();

  start(1, 6);  // the same text at column 5 is moved to a new line first
  print_text(CONSOLE, std::string(300, 'x'), SEP_NONE);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(5), std::string(60, 'x'));
}

TEST(ScreenModelTest, ControlCodes) {
  struct Case {
    std::string bytes;
    int row;
    int column;
    std::string row1;
  };
  const Case cases[] = {
      {"\tx", 1, 10, "        x"},  // code 9 at column 1: eight blanks
      {"abc\t", 1, 9, "abc"},       // to the next multiple of 8
      {"ab\rc", 2, 2, "ab"},        // 13 advances a line
      {"ab\nc", 2, 2, "ab"},        // 10 too
      {"ab\x0b"
       "c",
       1, 2, "cb"},  // 11 homes the cursor
      {"ab\x1c"
       "c",
       1, 5, "ab c"},  // 28 one right
      {"ab\x1d"
       "c",
       1, 3, "ac"},  // 29 one left
      {"\x1d"
       "c",
       1, 2, "c"},  // 29 stays at row 1 column 1
      {"\x1f\x1e\x1e"
       "c",
       1, 2, "c"},  // 31 down, 30 up, 30 stays on row 1
      {"a\x07"
       "b",
       1, 3, "ab"},                                                        // 7 beeps and does not move
      {std::string("\0\x01\x1b", 3), 1, 4, std::string("\0\x01\x1b", 3)},  // symbols, not controls
  };
  for (const auto& c : cases) {
    NoListener listener;
    ScreenModel screen(25, 1, 1, &listener);
    screen.write(c.bytes);
    EXPECT_EQ(screen.row(), c.row) << testing::PrintToString(c.bytes);
    EXPECT_EQ(screen.column(), c.column) << testing::PrintToString(c.bytes);
    std::string row1;
    for (int column = 1; column <= 80; ++column) row1 += static_cast<char>(screen.cell(1, column).code);
    row1 = row1.substr(0, row1.find_last_not_of(' ') + 1);
    EXPECT_EQ(row1, c.row1) << testing::PrintToString(c.bytes);
  }
}

TEST(ScreenModelTest, ScrollingKeepsTheLastRow) {
  NoListener listener;
  ScreenModel screen(25, 25, 1, &listener);  // started with the cursor on row 25
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(listener.scrolls, 0);  // nothing moves before the first operation
  screen.write("first");
  EXPECT_EQ(listener.scrolls, 1);
  for (int k = 0; k < 30; ++k) screen.write("\r");
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(listener.scrolls, 31);
  EXPECT_EQ(screen.cell(25, 1).code, 32);  // row 25 never written
  screen.write("\x0c");
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(ScreenModelTest, EdgesOfTheScreen) {
  NoListener listener;
  ScreenModel screen(25, 24, 80, &listener);
  screen.write("\x1c");  // 28 on row 24 at column 80 stays
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), 80);
  screen.write("\x1f");  // 31 on row 24 stays
  EXPECT_EQ(screen.row(), 24);
  screen.set_cursor(2, 1);
  screen.write("\x1d");  // 29 at column 1 goes to column 80 of the row above
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 80);
}

TEST_F(ConsoleTest, ColoursAndTheirErrors) {
  start();
  set_colour(15, 0);
  EXPECT_EQ(runtime().console.screen->attribute(), 15);
  set_colour(16 + 4, 9);  // blinking red on blue (9 mod 8)
  EXPECT_EQ(runtime().console.screen->attribute(), 128 + 16 + 4);
  for (auto [fg, bg] : {std::pair{32, 0}, {0, 16}, {-1, 0}, {0, -1}}) {
    try {
      set_colour(fg, bg);
      ADD_FAILURE() << fg << "," << bg;
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number(), ILLEGAL_FUNCTION_CALL);
    }
  }
}

TEST_F(ConsoleTest, RedirectedOutputIsRawBytesWithCrLf) {
  fake.output_terminal = false;  // redirected
  start(1, 1);
  set_colour(15, 0);
  clear_screen();
  print_text(CONSOLE, std::string(100, 'a'), SEP_LINE_END);  // no wrapping
  print_text(CONSOLE, "x\ny\x07", SEP_ZONE);                 // 10 as 13 10; 7 counts a column
  print_text(CONSOLE, "z", SEP_LINE_END);
  print_text(CONSOLE, "\tq", SEP_NONE);
  EXPECT_EQ(console_column(), 9);
  print_text(CONSOLE, std::string(72, 'r'), SEP_NONE);  // 81 > 80: the line-fit rule ends the line
  console_flush();
  EXPECT_EQ(fake.output, std::string(100, 'a') + "\r\nx\r\ny\x07" + std::string(12, ' ') + "z\r\n\tq\r\n" +
                             std::string(72, 'r'));
}

// The redirected rules one byte at a time, as a reference for the console,
// which copies runs of ordinary bytes sixteen at a time.
struct RedirectedReference {
  std::string output;
  int column = 0;

  void line_end() {
    output += "\r\n";
    column = 0;
  }
  void print(std::string_view text, Separator separator) {
    const bool fits = text.empty() || (text.size() < 256 && 80 - column >= static_cast<int>(text.size()));
    if (!fits && column != 0) line_end();
    for (const char c : text) {
      if (c == '\n' || c == '\r') {
        line_end();
        continue;
      }
      output += c;
      if (c == '\t') {
        column = ((column + 1) / 8 + 1) * 8;
      } else if (c == '\v' || c == '\f') {
        column = 0;
      } else {
        ++column;
      }
    }
    if (separator == SEP_LINE_END) line_end();
    if (separator == SEP_ZONE) {
      const int blanks = 14 - column % 14;
      if (80 - column >= blanks + 14) {
        output.append(static_cast<std::size_t>(blanks), ' ');
        column += blanks;
      } else if (column != 0) {
        line_end();
      }
    }
  }
};

TEST_F(ConsoleTest, RedirectedOutputOfManyTextsFollowsTheRulesByteForByte) {
  fake.output_terminal = false;  // redirected
  start(1, 1);
  RedirectedReference reference;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  // Texts of every length around the 16-byte pieces, with control codes
  // rare, common and everywhere, and bytes above 127 among them.
  for (int round = 0; round < 3000; ++round) {
    const std::size_t length = next() % 100;
    const unsigned density = 1 + round % 3 * 8;
    std::string text(length, ' ');
    for (char& c : text) {
      c = next() % 32 < density ? static_cast<char>(9 + next() % 5) : static_cast<char>(next() % 256);
    }
    const auto separator = static_cast<Separator>(next() % 3);
    print_text(CONSOLE, text, separator);
    reference.print(text, separator);
    ASSERT_EQ(console_column(), reference.column) << "round " << round;
  }
  console_flush();
  EXPECT_EQ(fake.output, reference.output);
}

TEST_F(ConsoleTest, TerminalShowsTheModelInItsColours) {
  // The bytes sent to the terminal, replayed into a real terminal emulator.
  start(3, 1);
  set_colour(15, 0);
  print_text(CONSOLE, "Bright", SEP_LINE_END);
  set_colour(7 + 16, 1);
  print_text(CONSOLE, std::string("\x01\xb0\xdb", 3), SEP_LINE_END);
  finish_console();
  testing_support::PtyScreen emulator;
  emulator.show_before_start("\x1b[1;1Hshell row 1\x1b[2;1Hshell row 2\x1b[3;1H");
  emulator.show_before_start(fake.output);
  EXPECT_EQ(emulator.row(1), "shell row 1");
  EXPECT_EQ(emulator.row(3), "Bright");
  EXPECT_EQ(emulator.row(4), "☺░█");
  auto bright = emulator.cell(3, 1);
  EXPECT_TRUE(bright.foreground == 15 || (bright.foreground == 7 && bright.bold));
  auto blinking = emulator.cell(4, 2);
  EXPECT_EQ(blinking.foreground, 7);
  EXPECT_EQ(blinking.background, 4);  // PC blue is ANSI colour 4
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(emulator.cursor_row(), 5);
  EXPECT_EQ(emulator.cursor_column(), 1);
  EXPECT_TRUE(emulator.cursor_visible());  // put back at the end
}

TEST_F(ConsoleTest, ScrollingOnTheTerminalLeavesTheLastRow) {
  start(25, 1);
  for (int k = 1; k <= 30; ++k) print_text(CONSOLE, "line " + std::to_string(k), SEP_LINE_END);
  finish_console();
  testing_support::PtyScreen emulator;
  emulator.show_before_start("\x1b[25;1Hthe shell's last row");
  emulator.show_before_start(fake.output);
  EXPECT_EQ(emulator.row(25), "the shell's last row");
  EXPECT_EQ(emulator.row(23), "line 30");
  EXPECT_EQ(emulator.row(24), "");
  EXPECT_EQ(emulator.row(1), "line 8");
}

TEST_F(ConsoleTest, PageOfFullLinesCostsLittleMoreThanItsCharacters) {
  start(1, 1);
  std::size_t before = fake.output.size();
  for (int k = 0; k < 24; ++k) print_text(CONSOLE, std::string(80, static_cast<char>('a' + k)), SEP_LINE_END);
  console_flush();
  double minimum = 24.0 * (80 + 2);
  double sent = static_cast<double>(fake.output.size() - before);
  EXPECT_LE(sent / minimum, 1.1) << sent;
}

}  // namespace
