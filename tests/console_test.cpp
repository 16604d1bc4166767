// The screen console: the screen model's rules, long texts that wrap,
// colours, and what the terminal is sent.
#include "conventions/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "conventions/number_text.h"
#include "screen/cp437.h"
#include "screen/screen_model.h"
#include "terminal/terminal.h"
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
  CursorPosition cursor() { return console_in_use().cursor(); }
};

class DumbTerminalTest : public testing_support::ConsoleOnFakeTerminal {};

TEST_F(ConsoleTest, LongTextsWrapAndFill) {
  start(1, 1);
  print_text(CONSOLE, std::string(80, 'a'), SEP_LINE_END);
  EXPECT_EQ(cursor().row, 2);
  EXPECT_EQ(cursor().column, 1);
  print_text(CONSOLE, std::string(80, 'b') + "c", SEP_LINE_END);
  EXPECT_EQ(row(3), "c");
  EXPECT_EQ(cursor().row, 4);
  console_state().finish();

  start(1, 1);
  print_text(CONSOLE, std::string(300, 'x'), SEP_NONE);
  EXPECT_EQ(row(3), std::string(80, 'x'));
  EXPECT_EQ(row(4), std::string(60, 'x'));
  console_state().finish();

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
  console_state().finish();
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
  console_state().finish();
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
  console_in_use().flush();
  double minimum = 24.0 * (80 + 2);
  double sent = static_cast<double>(fake.output.size() - before);
  EXPECT_LE(sent / minimum, 1.1) << sent;
}

// What a terminal makes of the writer's bytes under the output modes a
// pseudo-terminal may have: each must show the same screen.
std::string with_output_mode(std::string bytes, std::string_view mode) {
  std::string out;
  for (const char c : bytes) {
    if (mode == "onlcr" && c == '\n') {
      out += "\r\n";
    } else if (mode == "ocrnl" && c == '\r') {
      out += '\n';
    } else {
      out += c;
    }
  }
  return out;
}

TEST_F(ConsoleTest, ScrollsMeanTheSameWhateverTheOutputModes) {
  start(25, 6);  // behind a prompt on the last row
  print_text(CONSOLE, "first", SEP_LINE_END);
  for (int k = 1; k <= 20; ++k)
    print_text(CONSOLE, std::string(k % 3 == 0 ? 80 : 7, static_cast<char>('a' + k % 26)), SEP_LINE_END);
  print_text(CONSOLE, "at ", SEP_NONE);
  print_text(CONSOLE, "\rbreak\ntab\tend", SEP_NONE);
  console_in_use().flush();
  const std::string scrolled = fake.output;
  // Down from the top, and back to a row's start.
  clear_screen();
  print_text(CONSOLE, "one", SEP_LINE_END);
  print_text(CONSOLE, std::string(80, 't'), SEP_LINE_END);
  print_text(CONSOLE, "over\x0bO", SEP_NONE);
  console_state().finish();
  for (const char* mode : {"none", "onlcr", "ocrnl"}) {
    testing_support::PtyScreen emulator;
    emulator.show_before_start("\x1b[25;1HROW25");
    emulator.show_before_start(with_output_mode(scrolled, mode));
    EXPECT_EQ(emulator.row(25), "ROW25") << mode;
    EXPECT_EQ(emulator.row(1), "     first") << mode;  // column 6, scrolled to the top
    EXPECT_EQ(emulator.row(2), "bbbbbbb") << mode;
    EXPECT_EQ(emulator.row(4), std::string(80, 'd')) << mode;
    EXPECT_EQ(emulator.row(22), "at") << mode;
    EXPECT_EQ(emulator.row(23), "break") << mode;
    EXPECT_EQ(emulator.row(24), "tab     end") << mode;
    EXPECT_EQ(emulator.cursor_row(), 24) << mode;
    EXPECT_EQ(emulator.cursor_column(), 12) << mode;
    emulator.show(with_output_mode(fake.output.substr(scrolled.size()), mode));
    EXPECT_EQ(emulator.row(1), "One") << mode;
    EXPECT_EQ(emulator.row(2), std::string(80, 't')) << mode;
    EXPECT_EQ(emulator.row(3), "over") << mode;
    EXPECT_EQ(emulator.row(25), "ROW25") << mode;
    EXPECT_EQ(emulator.cursor_row(), 1) << mode;
    EXPECT_EQ(emulator.cursor_column(), 2) << mode;
  }
}

// The window shows what the model holds, laid out as the writer's view
// says: every cell of every line in view, and the cursor.
void expect_window_shows_model(const testing_support::PtyScreen& window, ScreenConsole& console,
                               const std::string& step, bool with_cursor = true) {
  const ScreenModel& model = console.model();
  const WindowView& view = console.writer().view();
  for (int window_row = 1; window_row <= view.height(); ++window_row) {
    const int line = view.top() + window_row - 1;
    const int row = view.row_of(line);
    for (int window_column = 1; window_column <= view.width(); ++window_column) {
      const int column = view.first_column_of(line) + window_column - 1;
      std::string expected = " ";
      if (row <= model.rows() && column <= ScreenModel::COLUMNS && !model.cell(row, column).unknown)
        expected = cp437_utf8(model.cell(row, column).code);
      std::string shown = window.cell(window_row, window_column).text;
      if (shown.empty()) shown = " ";
      if (shown != expected) {
        ADD_FAILURE() << step << ": window " << window_row << "," << window_column << " shows \"" << shown
                      << "\", the model's row " << row << " column " << column << " holds \"" << expected
                      << "\"\n"
                      << window.screen_text();
        return;
      }
    }
  }
  if (!with_cursor) return;
  const int cursor = view.line(model.row(), model.column());
  EXPECT_EQ(window.cursor_row(), view.window_row(cursor)) << step;
  EXPECT_EQ(window.cursor_column(), view.window_column(model.column())) << step;
}

// A storm of window sizes, each with the same work after it: lines that
// scroll (from below the window too), a long typed line, a clear and text
// at the top, a home. After each step the window holds the model.
TEST_F(ConsoleTest, EveryWindowSizeShowsTheModel) {
  start(1, 1);
  testing_support::PtyScreen window;
  std::size_t sent = 0;
  // What was drawn, before the cursor is placed for a wait.
  auto show_output_as_drawn = [&] {
    terminal().flush();
    window.show(std::string_view(fake.output).substr(sent));
    sent = fake.output.size();
  };
  auto show_output = [&] {
    console_in_use().flush();
    show_output_as_drawn();
  };
  ScreenConsole& console = *runtime().console.screen();
  for (int k = 0; k < 22; ++k) print_text(CONSOLE, "row " + std::to_string(k), SEP_LINE_END);
  show_output();
  const TerminalSize sizes[] = {{20, 60}, {13, 40}, {30, 100}, {7, 30}, {3, 80},
                                {24, 79}, {2, 1},   {9, 27},   {25, 80}};
  for (const TerminalSize size : sizes) {
    const std::string at = std::to_string(size.rows) + "x" + std::to_string(size.columns);
    fake.terminal_size = size;
    window.resize(size.rows, size.columns);
    console.redraw_screen();
    show_output();
    expect_window_shows_model(window, console, at + " redrawn");

    for (int k = 0; k < 5; ++k)
      print_text(CONSOLE, std::string(k == 2 ? 80 : 30 + k, static_cast<char>('a' + k)), SEP_LINE_END);
    print_text(CONSOLE, std::string(5, '\r'), SEP_NONE);  // scrolls while nothing is drawn
    show_output();
    expect_window_shows_model(window, console, at + " scrolled");

    print_text(CONSOLE, "Song? ", SEP_NONE);
    console_in_use().begin_typed_line();
    std::string typed;
    for (int k = 0; k < 100; ++k) typed += static_cast<char>('A' + k % 26);
    console_in_use().show_typed_line(typed, 40);
    show_output();
    expect_window_shows_model(window, console, at + " typing");
    console.redraw_screen();
    show_output();
    expect_window_shows_model(window, console, at + " typing, redrawn");
    // The question and the whole line stay in view where they fit.
    const WindowView& view = console.writer().view();
    const int song_row = console.model().row();  // the cursor is on the line's first row
    if (2 * view.folds() <= view.height()) {
      EXPECT_TRUE(view.shows(view.first_line(song_row))) << at;
      EXPECT_TRUE(view.shows(view.last_line(song_row + 1))) << at;
    }
    console_in_use().end_typed_line(typed);
    line_end(CONSOLE);

    // Rows scrolled while the print rows reach below the window, and the
    // cursor is below it too: what comes into view from below is drawn.
    clear_screen();
    for (int k = 1; k <= 24; ++k) print_text(CONSOLE, "r" + std::to_string(k), SEP_LINE_END);
    print_text(CONSOLE, "\x0bX" + std::string(23, '\x1f') + "\r", SEP_NONE);
    show_output_as_drawn();
    expect_window_shows_model(window, console, at + " scrolled from below", false);
    print_text(CONSOLE, "\x0bX", SEP_LINE_END);
    show_output();
    // A line drawn below the window shows as it is drawn, before any wait.
    for (int k = 0; k < 23; ++k) print_text(CONSOLE, "down " + std::to_string(k), SEP_LINE_END);
    show_output_as_drawn();
    if (console.writer().view().width() >= 7) {
      EXPECT_NE(window.screen_text().find("down 22"), std::string::npos) << at << "\n"
                                                                         << window.screen_text();
    }
    print_text(CONSOLE, "\x0bhome\x1e\x1f\x1f", SEP_NONE);
    show_output();
    expect_window_shows_model(window, console, at + " homed");
    line_end(CONSOLE);
  }
}

// A dumb terminal: every byte as the screen's symbol, but line ends and the
// beep; the moves that cannot be made written as the column count has them.
TEST_F(DumbTerminalTest, EveryByteIsTheScreensSymbol) {
  fake.terminal_name = "dumb";
  start();
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"\x1b]2;PWNED\x07", "\u2190]2;PWNED\a"},                               // escape as its arrow, the beep
      {std::string("\x00\x01\x08\x1b\x7f", 5), " \u263a\u25d8\u2190\u2302"},  // symbols below 32 and 127
      {"\x9b\xb0\xff", "\u00a2\u2591\u00a0"},                                 // above 127
      {"a\rb\nc", "a\r\nb\r\nc"},                                             // the line ends
      {"ab\x0b"
       "c\x0c"
       "d",
       "ab\r\nc\r\nd"},                                  // home and clear begin a line
      {"\x1c\x1d\x1e\x1f", "\u221f\u2194\u25b2\u25bc"},  // the cursor moves as symbols
      {"ab\tc", "ab      c"},                            // the tab pads as counted
  };
  for (const Case& c : cases) {
    fake.output.clear();
    print_text(CONSOLE, c.bytes, SEP_NONE);
    console_in_use().flush();
    EXPECT_EQ(fake.output, c.shown) << testing::PrintToString(c.bytes);
    line_end(CONSOLE);
    console_in_use().flush();
  }
}

// The column of a dumb terminal counts as redirected output's does, so the
// line-fit and zone rules end the same lines; and it is where the terminal's
// cursor is, the beep aside.
TEST_F(DumbTerminalTest, ColumnsCountAsInRedirectedOutput) {
  const std::string items[] = {
      "abc",  "\tx",  "1234567\t",          "pad\x0b", "\x1c\x1d\x1e\x1f", "two\x0c", std::string(70, 'w'),
      "\t\t", "zone", std::string(81, 'l'), "end"};
  auto columns_of = [&](bool dumb) {
    fake = FakeTerminal();
    fake.output_terminal = dumb;
    fake.terminal_name = "dumb";
    start();
    std::vector<int> columns;
    for (const std::string& item : items) {
      print_text(CONSOLE, item, SEP_ZONE);
      columns.push_back(console_in_use().output().column());
    }
    console_in_use().flush();
    console_state().finish();
    return columns;
  };
  const std::vector<int> redirected = columns_of(false);
  const std::string redirected_output = fake.output;
  const std::vector<int> dumb = columns_of(true);
  EXPECT_EQ(dumb, redirected);
  // The same lines: as many line ends, and each line's symbols as many as
  // the count gives.
  std::string_view rest = fake.output;
  int lines = 0;
  for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos; rest.remove_prefix(end + 2))
    ++lines;
  int redirected_lines = 0;
  for (std::size_t at = 0; (at = redirected_output.find("\r\n", at)) != std::string::npos; at += 2)
    ++redirected_lines;
  redirected_lines +=
      static_cast<int>(std::count(redirected_output.begin(), redirected_output.end(), '\x0b')) +
      static_cast<int>(std::count(redirected_output.begin(), redirected_output.end(), '\x0c'));
  EXPECT_EQ(lines, redirected_lines);
  const auto symbols = std::count_if(rest.begin(), rest.end(), [](char c) { return (c & 0xC0) != 0x80; });
  EXPECT_EQ(symbols, dumb.back());
}

}  // namespace
