// The real kestrin on a pseudo-terminal, its screen read through libvterm.
#include <unistd.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/pty_screen.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::PtyScreen;
using testing_support::TemporaryDirectory;

const std::string KESTRIN = PROGRAM_DIR "/kestrin";

void expect_colours(const PtyScreen& screen, int row, int foreground, int background) {
  const testing_support::ScreenCell cell = screen.cell(row, 1);
  EXPECT_EQ(cell.foreground, foreground) << "row " << row << ": " << screen.row(row);
  EXPECT_EQ(cell.background, background) << "row " << row << ": " << screen.row(row);
}

TEST(KestrinPty, BannerInItsTwoColours) {
  TemporaryDirectory directory;
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{}, {"/?"}}) {
    PtyScreen screen;
    screen.start(KESTRIN, arguments, directory.path());
    ASSERT_EQ(screen.wait_exit(), 0);
    const std::vector<std::string> rows{"Random file dump utility",
                                        "Shows any file a fixed number of bytes a line",
                                        "Specify filename, followed by # characters per line",
                                        "",
                                        "Example:",
                                        "",
                                        "KESTRIN somefile.bin 80",
                                        ""};
    for (int k = 0; k < static_cast<int>(rows.size()); ++k) EXPECT_EQ(screen.row(k + 1), rows[k]);
    expect_colours(screen, 1, 15, 0);
    for (int row : {2, 3, 5, 7}) expect_colours(screen, row, 7, 0);
    EXPECT_EQ(screen.cursor_row(), 9);
    EXPECT_EQ(screen.cursor_column(), 1);
  }
}

// 30 lines of 10 bytes: a header, 24 lines, a pause, 6 lines and the
// NUL line, with a key needed at the start and at the pause.
TEST(KestrinPty, HeaderThenAPageAtATime) {
  TemporaryDirectory directory;
  std::string bytes;
  for (int line = 1; line <= 30; ++line)
    bytes += "line " + std::string(line < 10 ? "0" : "") + std::to_string(line) + "...";
  ASSERT_EQ(bytes.size(), 300u);
  directory.write("DATA.BIN", bytes);
  PtyScreen screen;
  screen.start(KESTRIN, {"data.bin 10"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)"));
  screen.settle();
  EXPECT_EQ(screen.row(1), "");
  EXPECT_EQ(screen.row(2), "File: DATA.BIN");
  EXPECT_EQ(screen.row(3), "Size: 300  bytes");
  EXPECT_EQ(screen.row(4), "Lines @ 10 characters each:  30");
  EXPECT_EQ(screen.row(5), "");
  EXPECT_EQ(screen.row(7), "");  // nothing shown before the key
  EXPECT_FALSE(screen.cursor_visible());

  screen.type("x");
  ASSERT_TRUE(screen.wait_for("Hit a key... ( 24 )"));
  screen.settle();
  // The rows have scrolled; the cursor waits on the last print row.
  EXPECT_EQ(screen.row(23), "Hit a key... ( 24 )");
  EXPECT_EQ(screen.row(22), "line 24...");
  EXPECT_EQ(screen.row(1), "line 03...");
  EXPECT_EQ(screen.row(24), "");
  expect_colours(screen, 23, 15, 0);
  expect_colours(screen, 22, 7, 0);
  EXPECT_FALSE(screen.exited());

  // The key that ended the first wait stays typed ahead: it does not end
  // this one. A new key does.
  screen.settle(300);
  EXPECT_EQ(screen.row(23), "Hit a key... ( 24 )");
  EXPECT_EQ(screen.row(24), "");
  screen.type("y");
  ASSERT_EQ(screen.wait_exit(), 0);
  EXPECT_EQ(screen.row(16), "Hit a key... ( 24 )");
  EXPECT_EQ(screen.row(17), "line 25...");
  EXPECT_EQ(screen.row(22), "line 30...");
  EXPECT_EQ(screen.row(23), "");  // the line wholly past the end: NULs
  expect_colours(screen, 17, 7, 0);
  EXPECT_EQ(screen.cursor_row(), 24);
}

TEST(KestrinPty, ControlBytesOfATextFileActOnTheScreen) {
  TemporaryDirectory directory;
  directory.write("TEXT.TXT", std::string("AB\r\nCD\tE\aF", 11));
  PtyScreen screen;
  screen.start(KESTRIN, {"text.txt 16"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key"));
  screen.type(" ");
  ASSERT_EQ(screen.wait_exit(), 0);
  // A carriage return and a line feed each start a new row; the tab pads to
  // column 9; the bell draws nothing.
  EXPECT_EQ(screen.row(7), "AB");
  EXPECT_EQ(screen.row(8), "");
  EXPECT_EQ(screen.row(9), "CD      EF");
  EXPECT_EQ(screen.row(10), "");
  EXPECT_EQ(screen.bells(), 1);
  EXPECT_EQ(screen.cursor_row(), 11);
}

TEST(KestrinPty, PausesCountDumpLinesNotScreenRows) {
  TemporaryDirectory directory;
  std::string bytes;
  for (int line = 0; line < 24; ++line) bytes += "ab\r\n";
  directory.write("ROWS.TXT", bytes);
  PtyScreen screen;
  screen.start(KESTRIN, {"rows.txt 4"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key"));
  screen.type(" ");
  ASSERT_TRUE(screen.wait_for("Hit a key... ( 24 )"));
  screen.settle();
  // Each dump line took three rows: "ab", the line feed's, the line end's.
  EXPECT_EQ(screen.row(23), "Hit a key... ( 24 )");
  EXPECT_EQ(screen.row(22), "");
  EXPECT_EQ(screen.row(21), "");
  EXPECT_EQ(screen.row(20), "ab");
  EXPECT_EQ(screen.row(17), "ab");
  screen.type(" ");
  ASSERT_EQ(screen.wait_exit(), 0);
}

TEST(KestrinPty, EveryByteShowsAsItsCodePageSymbol) {
  TemporaryDirectory directory;
  directory.write("SYMBOLS.BIN", std::string("\x01\x03\xB0\xC9\xCD\xBB\xE1\x7F\xFE\x00\x1B\x14\x08Z", 14));
  PtyScreen screen;
  screen.start(KESTRIN, {"symbols.bin 14"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key"));
  screen.type(" ");
  ASSERT_EQ(screen.wait_exit(), 0);
  // Code 0 is an empty cell; the others are the code page's symbols.
  const std::vector<std::string> expected{"\u263A", "\u2665", "\u2591", "\u2554", "\u2550",
                                          "\u2557", "\u00DF", "\u2302", "\u25A0", "",
                                          "\u2190", "\u00B6", "\u25D8", "Z"};
  for (int column = 1; column <= 14; ++column) {
    std::string text = screen.cell(7, column).text;
    if (text == " ") text.clear();  // an empty cell, drawn as a blank or left alone
    EXPECT_EQ(text, expected[column - 1]) << "column " << column;
  }
}

// `pages` pages of 24 lines of `width` bytes, and a last line.
std::string pages_of(int pages, int width) {
  std::string bytes;
  for (int line = 0; line < pages * 24 + 1; ++line)
    bytes += std::string(static_cast<std::size_t>(width), static_cast<char>('a' + line % 26));
  return bytes;
}

// A key held down through a long dump fills the system's input queue; every
// pause still ends at the next key, the oldest keys making room.
TEST(KestrinPty, APauseEndsAtTheNextKeyHoweverManyWait) {
  TemporaryDirectory directory;
  directory.write("PAGES.BIN", pages_of(4, 10));
  PtyScreen screen;
  screen.start(KESTRIN, {"pages.bin 10"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key"));
  screen.settle();
  screen.type_for(std::string(6000, 'x'), 3000);
  EXPECT_EQ(screen.type_until_exit("y", 10000), 0) << screen.screen_text();
}

// Ctrl-Break ends the pause that waits, like a key, and no later one.
TEST(KestrinPty, CtrlBreakEndsThePauseThatWaitsOnly) {
  TemporaryDirectory directory;
  directory.write("PAGES.BIN", pages_of(3, 10));
  PtyScreen screen;
  screen.start(KESTRIN, {"pages.bin 10"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key"));
  screen.settle();
  for (const char* pause : {"Hit a key... ( 24 )", "Hit a key... ( 48 )", "Hit a key... ( 72 )"}) {
    screen.send_break();
    ASSERT_TRUE(screen.wait_for(pause)) << screen.screen_text();
    screen.settle(300);
    EXPECT_FALSE(screen.exited()) << pause;
  }
  screen.send_break();
  EXPECT_EQ(screen.wait_exit(), 0);
  EXPECT_TRUE(screen.echo_and_canonical_on());
}

// A Ctrl-Break while the dump is being written, and no pause waits, ends
// no pause: the next one still waits for its key.
TEST(KestrinPty, CtrlBreakWhileNoPauseWaitsEndsNone) {
  TemporaryDirectory directory;
  // Pages far larger than the terminal's buffers: the dump blocks in
  // writing while the test reads nothing.
  directory.write("PAGES.BIN", pages_of(2, 20000));
  PtyScreen screen;
  screen.start(KESTRIN, {"pages.bin 20000"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key"));
  screen.settle();
  screen.type("x");
  usleep(300'000);
  screen.send_break();
  ASSERT_TRUE(screen.wait_for("Hit a key... ( 24 )", 20000));
  screen.settle(300);
  EXPECT_FALSE(screen.exited());
  EXPECT_EQ(screen.screen_text().find("( 48 )"), std::string::npos);
  screen.type("y");
  ASSERT_TRUE(screen.wait_for("Hit a key... ( 48 )", 20000));
  EXPECT_EQ(screen.type_until_exit("z", 20000), 0);
}

// Keys the dump did not take go back to the terminal for the shell.
TEST(KestrinPty, KeysNotTakenGoBackToTheShell) {
  TemporaryDirectory directory;
  directory.write("SHORT.BIN", "just one line");
  PtyScreen screen;
  screen.start_under_shell(KESTRIN, {"short.bin"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key"));
  screen.settle();
  // The first key ends the wait and stays typed ahead with the others.
  screen.type("xyz");
  ASSERT_TRUE(screen.wait_for("[left:xyz]")) << screen.screen_text();
  EXPECT_EQ(screen.wait_exit(), 0);
}

}  // namespace
