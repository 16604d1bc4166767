// The screen console: the screen model's rules, long texts that wrap,
// colours, and what the terminal is sent.
#include "conventions/console.h"

#include <gtest/gtest.h>

#include <string>

#include "conventions/number_text.h"
#include "printing/console_in_use.h"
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
  EXPECT_EQ(runtime().console.screen()->model().attribute(), 15);
  set_colour(16 + 4, 9);  // blinking red on blue (9 mod 8)
  EXPECT_EQ(runtime().console.screen()->model().attribute(), 128 + 16 + 4);
  for (auto [fg, bg] : {std::pair{32, 0}, {0, 16}, {-1, 0}, {0, -1}}) {
    try {
      set_colour(fg, bg);
      ADD_FAILURE() << fg << "," << bg;
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number(), ILLEGAL_FUNCTION_CALL);
    }
  }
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
