// The real programs on a pseudo-terminal whose screen libvterm reads: the
// screen as it is found, windows of any size and storms of new sizes at
// every wait, and a dumb terminal that no byte of a file can drive.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::PtyScreen;
using testing_support::TemporaryDirectory;

const std::string KESTRIN = PROGRAM_DIR "/kestrin";
const std::string TULVAN = PROGRAM_DIR "/tulvan";

struct WindowSize {
  int rows;
  int columns;
};

void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.rows << "x" << size.columns; }

// The window's rows, each padded to its width, one after another: a row of
// the screen folded onto several lines reads on in one piece.
std::string folded_text(const PtyScreen& screen, WindowSize size) {
  std::string text;
  for (int row = 1; row <= size.rows; ++row) {
    std::string line;
    for (int column = 1; column <= size.columns; ++column) {
      const std::string cell = screen.cell(row, column).text;
      line += cell.empty() ? " " : cell;
    }
    text += line;
  }
  return text;
}

// The code points of UTF-8 text; -1 for a byte that begins none.
std::vector<long> code_points(const std::string& bytes) {
  std::vector<long> points;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > bytes.size()) {
      points.push_back(-1);
      ++at;
      continue;
    }
    long point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<std::uint8_t>(bytes[at + k]) & 0x3F);
    points.push_back(point);
    at += static_cast<std::size_t>(length);
  }
  return points;
}

// Whatever TERM says, a terminal that takes no escape sequences gets the
// file's bytes as the symbols the screen shows: questions in the file are
// not asked, so no answer ends a pause, and nothing is renamed or switched.
TEST(DumbTerminal, NoByteOfAFileDrivesIt) {
  const std::vector<std::string> escapes{
      "\x1b]2;PWNED\x07",  // the window's title
      "\x1b[6n",           // where is the cursor?
      "\x1b[c",            // what terminal is this?
      "\x9b"
      "6n",               // the same question in its 8-bit form
      "\x1bP$q q\x1b\\",  // which cursor style?
      "\x1b[?1049h",      // the other screen
      "\x1b[2J\x1b[H",    // clear and home
  };
  std::string bytes;
  for (int line = 0; line < 30; ++line) {
    std::string chunk = escapes[static_cast<std::size_t>(line) % escapes.size()];
    chunk.resize(16, '.');
    bytes += chunk;
  }
  for (const char* type : {"dumb", ""}) {
    TemporaryDirectory directory;
    directory.write("ESCAPES.BIN", bytes);
    PtyScreen screen;
    screen.set_terminal_type(type);
    screen.start(KESTRIN, {"escapes.bin", "16"}, directory.path());
    ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)")) << type;
    screen.settle();
    screen.type("x");
    ASSERT_TRUE(screen.wait_for("Hit a key... ( 24 )")) << type << "\n" << screen.screen_text();
    // The page held every question: none was asked, so none was answered.
    screen.settle(400);
    EXPECT_FALSE(screen.exited()) << type;
    EXPECT_NE(screen.screen_text().find("\u2190]2;PWNED......"), std::string::npos) << screen.screen_text();
    EXPECT_NE(screen.screen_text().find("\u00a26n"), std::string::npos) << screen.screen_text();
    EXPECT_GT(screen.bells(), 0) << type;  // byte 7 is the beep
    EXPECT_EQ(screen.type_until_exit("y"), 0) << type;
    // Nothing but symbols, line ends and the beep.
    for (const long point : code_points(screen.output())) {
      const bool control = point < 32 || (point >= 0x7F && point < 0xA0);
      EXPECT_TRUE(point >= 0 && (!control || point == '\r' || point == '\n' || point == '\a'))
          << type << ": " << point;
    }
    EXPECT_TRUE(screen.echo_and_canonical_on()) << type;
  }
}

// Started on the window's last row in column 6, as behind a prompt: the
// first text goes to column 6 of the row above, the last row is kept,
// whatever the terminal makes of line feeds (a pseudo-terminal turns them
// into CR LF, as most do).
TEST(ScreenAsFound, TheFirstTextGoesWhereTheCursorWas) {
  TemporaryDirectory directory;
  PtyScreen screen;
  screen.show_before_start("\x1b[25;1HROW25");
  screen.start(KESTRIN, {}, directory.path());  // the usage banner: 8 lines
  ASSERT_EQ(screen.wait_exit(), 0);
  EXPECT_EQ(screen.row(16), "     Random file dump utility") << screen.screen_text();
  EXPECT_EQ(screen.row(17), "Shows any file a fixed number of bytes a line");
  EXPECT_EQ(screen.row(22), "KESTRIN somefile.bin 80");
  EXPECT_EQ(screen.row(24), "");
  EXPECT_EQ(screen.row(25), "ROW25");
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// In a window narrower than 80 columns every row takes as many of its lines
// as it needs from the start: two in a window of 60, the last row kept.
TEST(ScreenAsFound, ANarrowWindowFoldsEveryRow) {
  TemporaryDirectory directory;
  PtyScreen screen(25, 60);
  screen.show_before_start("\x1b[25;1HROW25");
  screen.start(KESTRIN, {}, directory.path());
  ASSERT_EQ(screen.wait_exit(), 0);
  EXPECT_EQ(screen.row(7), "     Random file dump utility") << screen.screen_text();
  EXPECT_EQ(screen.row(8), "");
  EXPECT_EQ(screen.row(9), "Shows any file a fixed number of bytes a line");
  EXPECT_EQ(screen.row(25), "ROW25");
  EXPECT_EQ(screen.cursor_row(), 23);

  // A long answer reads on across the fold, the cursor behind it.
  PtyScreen tulvan(25, 60);
  tulvan.start(TULVAN, {}, directory.path());
  ASSERT_TRUE(tulvan.wait_for("Filename?"));
  tulvan.settle();
  const std::string name(60, 'n');
  tulvan.type(name);
  tulvan.settle();
  const WindowSize window{25, 60};
  EXPECT_NE(folded_text(tulvan, window).find("Filename? " + name + " "), std::string::npos)
      << tulvan.screen_text();
  EXPECT_EQ(tulvan.cell(tulvan.cursor_row(), tulvan.cursor_column() - 1).text, "n");
  EXPECT_EQ(tulvan.cell(tulvan.cursor_row(), tulvan.cursor_column()).text, "");
  EXPECT_EQ(tulvan.cursor_column(), 11);
  tulvan.type("\x03");  // Ctrl-C: *Break* behind the answer
  ASSERT_TRUE(tulvan.wait_for("Hit any key to return to system"));
  EXPECT_NE(folded_text(tulvan, window).find(name + "*Break*"), std::string::npos) << tulvan.screen_text();
  EXPECT_EQ(tulvan.type_until_exit("x"), 0);
}

// Resizes one after another, each read before the next, ending at the last.
void resize_storm(PtyScreen& screen, const std::vector<WindowSize>& sizes) {
  for (const WindowSize& size : sizes) {
    screen.resize(size.rows, size.columns);
    screen.settle(5);
  }
  screen.settle(300);
}

// Each storm ends at the size the test then reads the screen in.
class WindowStorm : public ::testing::TestWithParam<std::vector<WindowSize>> {
 protected:
  WindowSize last() const { return GetParam().back(); }
  void storm() { resize_storm(screen_, GetParam()); }
  // `text`, one row of the screen, shows in the window, folded or not.
  void expect_shown(const std::string& text) {
    EXPECT_NE(folded_text(screen_, last()).find(text), std::string::npos)
        << "\"" << text << "\" in " << last().rows << "x" << last().columns << ":\n"
        << screen_.screen_text();
  }

  TemporaryDirectory directory_;
  PtyScreen screen_;
};

// 60 lines of 10 bytes: the header's pause, and a pause after 24 and 48.
void write_lines(const TemporaryDirectory& directory) {
  std::string bytes;
  for (int line = 1; line <= 60; ++line) bytes += "line " + std::to_string(100 + line) + "..";
  directory.write("DATA.BIN", bytes);
}

TEST_P(WindowStorm, KestrinsPausesStayInView) {
  write_lines(directory_);
  screen_.start(KESTRIN, {"data.bin", "10"}, directory_.path());
  ASSERT_TRUE(screen_.wait_for("(Hit key to begin dumping file to screen)"));
  screen_.settle();
  storm();
  expect_shown("(Hit key to begin dumping file to screen)");
  screen_.type("x");
  ASSERT_TRUE(screen_.wait_for("Hit a key... ( 24 )")) << screen_.screen_text();
  screen_.settle();
  expect_shown("line 124..");
  // Back to the first size, and the storm once more at this pause.
  resize_storm(screen_, {{25, 80}});
  EXPECT_EQ(screen_.row(23), "Hit a key... ( 24 )");
  EXPECT_EQ(screen_.row(22), "line 124..");
  storm();
  expect_shown("Hit a key... ( 24 )");
  // The dump goes on in the window as it is now.
  screen_.type("y");
  ASSERT_TRUE(screen_.wait_for("Hit a key... ( 48 )")) << screen_.screen_text();
  screen_.settle();
  expect_shown("line 148..");
  EXPECT_EQ(screen_.type_until_exit("z"), 0);
  EXPECT_TRUE(screen_.echo_and_canonical_on());
}

TEST_P(WindowStorm, TheEndPauseStaysInView) {
  screen_.start(TULVAN, {}, directory_.path());
  ASSERT_TRUE(screen_.wait_for("Filename?"));
  screen_.type("\r");  // no name: the report, then the end pause
  ASSERT_TRUE(screen_.wait_for("Hit any key to return to system"));
  screen_.settle();
  storm();
  expect_shown("Hit any key to return to system");
  EXPECT_EQ(screen_.type_until_exit("x"), 255);
}

// A long answer being typed, folded in a narrow window: the question and
// the whole answer stay in view, and the dialogue goes on in step.
TEST_P(WindowStorm, TheLineBeingTypedStaysInView) {
  screen_.start(TULVAN, {}, directory_.path());
  for (const char* question : {"Filename?", "Default Artist?", "CD Title?", "Track 1----"}) {
    ASSERT_TRUE(screen_.wait_for(question)) << screen_.screen_text();
    screen_.settle(30);
    screen_.type(question == std::string("Filename?") ? "cd.dat\r" : "A\r");
  }
  ASSERT_TRUE(screen_.wait_for("  Song?"));
  std::string song;
  for (int k = 0; k < 10; ++k) song += "abcdefghi" + std::to_string(k);
  screen_.type(song);
  screen_.settle();
  storm();
  // Row by row: the question and the first 72 characters, then the rest.
  expect_shown(("  Song? " + song).substr(0, 80));
  expect_shown(song.substr(72));
  // The cursor stands behind the last character typed.
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  if (column > 1) {
    EXPECT_EQ(screen_.cell(row, column - 1).text, "9") << row << "," << column;
  }
  screen_.type("\r");
  ASSERT_TRUE(screen_.wait_for("  Time (seconds) ?")) << screen_.screen_text();
  screen_.type("95\r**\r\r\r");
  ASSERT_EQ(screen_.wait_exit(), 0);
  const std::string record = directory_.read("CD.DAT");
  ASSERT_EQ(record.size(), 460u);  // the track, and the record of the end
  EXPECT_NE(record.find(song.substr(0, 50)), std::string::npos);
}

// The window's size changes between every two keys typed: the line holds
// the keys in order, and the screen shows it whole in the last window.
TEST_P(WindowStorm, KeysTypedThroughTheStormAreTheLine) {
  screen_.start(TULVAN, {}, directory_.path());
  ASSERT_TRUE(screen_.wait_for("Filename?"));
  screen_.settle();
  const std::string name = "stormy.cd";
  for (std::size_t k = 0; k < name.size(); ++k) {
    const WindowSize size = GetParam()[k % GetParam().size()];
    screen_.resize(size.rows, size.columns);
    screen_.type(name.substr(k, 1));
    screen_.settle(5);
  }
  storm();
  expect_shown("Filename? " + name);
  screen_.type("\r");
  ASSERT_TRUE(screen_.wait_for("Default Artist?")) << screen_.screen_text();
  screen_.type("A\rT\r\rS\r1\r**\r\r\r");
  ASSERT_EQ(screen_.wait_exit(), 0);
  EXPECT_EQ(directory_.read("STORMY.CD").size(), 460u);
}

std::string storm_name(const ::testing::TestParamInfo<std::vector<WindowSize>>& info) {
  std::string name =
      "to_" + std::to_string(info.param.back().rows) + "x" + std::to_string(info.param.back().columns);
  return name + "_in_" + std::to_string(info.param.size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowStorm,
                         ::testing::Values(std::vector<WindowSize>{{20, 60}},  // the shrink users meet
                                           std::vector<WindowSize>{{13, 40}, {30, 100}, {7, 30}, {20, 60}},
                                           std::vector<WindowSize>{{40, 120}, {5, 80}, {24, 79}, {9, 27}},
                                           std::vector<WindowSize>{{20, 60}, {3, 80}}),
                         storm_name);

}  // namespace
