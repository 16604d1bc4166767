// The print pipeline: the line-fit and zone rules on each kind of target
// (the screen, redirected standard output, a text file).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conventions/console.h"
#include "conventions/files.h"
#include "printing/console_inner.h"
#include "printing/console_state.h"
#include "printing/text_file_printing.h"
#include "testing/fake_file_system.h"
#include "testing/fake_terminal.h"
#include "testing/test_runtime.h"
#include "tests/support/console_on_fake_terminal.h"
#include "tests/support/pty_screen.h"

namespace {

using namespace conventions;
using testing_support::row_text;

enum class Kind { SCREEN, REDIRECTED, TEXT_FILE };

const char* name_of(Kind kind) {
  switch (kind) {
    case Kind::SCREEN:
      return "screen";
    case Kind::REDIRECTED:
      return "redirected";
    case Kind::TEXT_FILE:
      return "text file";
  }
  return "";
}

// One print target of a kind on a runtime of its own, brought to `column`
// by a text of as many 'a's at the start of its line.
class OneTarget {
 public:
  OneTarget(Kind kind, int column) : kind_(kind) {
    terminal_.output_terminal = kind == Kind::SCREEN;
    files_.add_directory("/work");
    files_.set_working_directory("/work");
    start_console();
    if (kind == Kind::TEXT_FILE) open_file("out.txt", 1, -1, MODE_OUTPUT);
    print_text(target(), std::string(static_cast<std::size_t>(column), 'a'), SEP_NONE);
  }
  ~OneTarget() {
    close_all_files_after_error();
    finish_console();
  }

  OutputTarget target() const { return kind_ == Kind::TEXT_FILE ? text_file(1) : CONSOLE; }
  int column() const { return kind_ == Kind::TEXT_FILE ? text_file_column(1) : console_column(); }

  // The bytes written to standard output or into the file.
  std::string bytes() {
    if (kind_ == Kind::TEXT_FILE) {
      close_files({1});
      return files_.contents("/work/OUT.TXT");
    }
    console_flush();
    return terminal_.output;
  }
  // The screen's rows from row 1 on, as many as `count`.
  std::vector<std::string> rows(std::size_t count) const {
    std::vector<std::string> shown;
    for (std::size_t r = 1; r <= count; ++r)
      shown.push_back(row_text(*runtime().console.screen, static_cast<int>(r)));
    return shown;
  }

 private:
  Kind kind_;
  testing_support::FakeTerminal terminal_;
  FakeFileSystem files_;
  testing_support::TestRuntime runtime_{terminal_, files_};
};

// The rows of 80 columns that a text shows when every '\n' in it is a line
// end and the rest wraps.
std::vector<std::string> screen_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::size_t at = start;
    do {
      rows.push_back(text.substr(at, std::min<std::size_t>(80, end - at)));
      at += 80;
    } while (at < end);
    if (end == text.size()) return rows;
    start = end + 1;
  }
}

std::string crlf(std::string text) {
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
    text.replace(at, 1, "\r\n");
  return text;
}

TEST(LineFitRule, HoldsForEveryColumnOnEveryTarget) {
  struct Case {
    int column;
    std::size_t length;
    bool fits;  // on an 80-column line; a text file lets every item through
  };
  const Case cases[] = {
      // At column 0 an item is written anyway, whether it fits or not.
      {0, 0, true},
      {0, 80, true},
      {0, 81, false},
      {0, 300, false},
      // Below the width.
      {5, 75, true},
      {5, 76, false},
      {5, 255, false},
      {75, 5, true},
      {75, 6, false},
      {79, 1, true},
      // At the width.
      {80, 0, true},
      {80, 1, false},
      // Past it, where only redirected output and text files get to.
      {81, 1, false},
      {90, 0, true},
      {90, 12, false},
      {200, 1, false},
      {300, 5, false},
  };
  for (const Case& c : cases) {
    const std::string item(c.length, 'b');
    const bool line_end_first = !c.fits && c.column != 0;
    const std::string shown =
        std::string(static_cast<std::size_t>(c.column), 'a') + (line_end_first ? "\n" : "") + item;
    for (const Kind kind : {Kind::SCREEN, Kind::REDIRECTED, Kind::TEXT_FILE}) {
      if (kind == Kind::SCREEN && c.column > 80) continue;  // the screen wraps at 80
      SCOPED_TRACE(testing::Message() << name_of(kind) << ": column " << c.column << ", length " << c.length);
      OneTarget on(kind, c.column);
      EXPECT_EQ(fits_on_line(on.target(), c.length), c.fits || kind == Kind::TEXT_FILE);
      print_text(on.target(), item, SEP_NONE);
      switch (kind) {
        case Kind::SCREEN:
          EXPECT_EQ(on.rows(5), [&] {
            std::vector<std::string> rows = screen_rows(shown);
            rows.resize(5);
            return rows;
          }());
          break;
        case Kind::REDIRECTED:
          EXPECT_EQ(on.bytes(), crlf(shown));
          break;
        case Kind::TEXT_FILE:
          EXPECT_EQ(on.bytes(), std::string(static_cast<std::size_t>(c.column), 'a') + item);
          break;
      }
    }
  }
}

TEST(ZoneRule, PadsToTheNextZoneOrEndsTheLineOnEveryTarget) {
  struct Case {
    int column;
    std::string text;
    int blanks;  // on an 80-column line; -1: no whole zone fits, a line end instead
  };
  const Case cases[] = {
      {0, "ab", 12},                              // twelve blanks to the next zone
      {0, "", 14},                                // an empty text still skips a whole zone
      {14, "", 14},                               // at the start of a zone, a whole zone
      {42, "x", 13},                              // the last zone that still fits
      {55, "", 1},   {56, "", -1},                // no whole zone fits after 56
      {60, "", -1},  {80, "", -1}, {90, "", -1},  // past the width
      {300, "", -1},
  };
  for (const Case& c : cases) {
    const std::string before = std::string(static_cast<std::size_t>(c.column), 'a') + c.text;
    for (const Kind kind : {Kind::SCREEN, Kind::REDIRECTED, Kind::TEXT_FILE}) {
      if (kind == Kind::SCREEN && c.column > 80) continue;
      SCOPED_TRACE(testing::Message() << name_of(kind) << ": column " << c.column << " '" << c.text << "'");
      OneTarget on(kind, c.column);
      print_text(on.target(), c.text, SEP_ZONE);
      if (kind == Kind::TEXT_FILE) {
        // Every comma pads, whatever the column (counted modulo 256).
        const int blanks = zone_blanks(static_cast<int>(before.size() % 256));
        EXPECT_EQ(on.column(), static_cast<int>((before.size() + static_cast<std::size_t>(blanks)) % 256));
        EXPECT_EQ(on.bytes(), before + std::string(static_cast<std::size_t>(blanks), ' '));
        continue;
      }
      const int column_after = c.blanks < 0 ? 0 : static_cast<int>(before.size()) + c.blanks;
      EXPECT_EQ(on.column(), column_after);
      if (kind == Kind::SCREEN) {
        EXPECT_EQ(console_cursor().row, c.blanks < 0 ? 2 : 1);
      } else {
        EXPECT_EQ(on.bytes(), c.blanks < 0 ? before + "\r\n"
                                           : before + std::string(static_cast<std::size_t>(c.blanks), ' '));
      }
    }
  }
}

TEST(LineFitRule, TulvanPutsTheQuitHintOnANewLineAfterALongDefaultArtist) {
  // Redirected input and output: the default artist, written at column 0
  // after its heading, ends past column 80.
  testing_support::TemporaryDirectory directory;
  const std::string artist(90, 'A');
  const testing_support::RunResult result = testing_support::run_redirected(
      PROGRAM_DIR "/tulvan", {}, directory.path(), "long.cd\r\n" + artist + "\r\nTitle\r\n**\r\n\r\n0\r\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(
      result.output.find("----Track 1----\r\n  Artist (ENTER=\r\n" + artist + "\r\n, **=QUIT) ?  **\r\n"),
      std::string::npos)
      << result.output;
}

}  // namespace
