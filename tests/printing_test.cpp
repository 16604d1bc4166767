// The print pipeline: the line-fit and zone rules on each kind of target
// (the screen, redirected standard output, a text file), the bytes of
// redirected output, and the printed numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "conventions/console.h"
#include "conventions/files.h"
#include "conventions/number_text.h"
#include "printing/text_file_printing.h"
#include "testing/fake_file_system.h"
#include "testing/fake_terminal.h"
#include "testing/test_runtime.h"
#include "tests/support/console_on_fake_terminal.h"
#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace conventions;
using testing_support::FakeFileSystem;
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
    console_state().start(terminal());
    if (kind == Kind::TEXT_FILE) open_file("out.txt", 1, -1, MODE_OUTPUT);
    print_text(target(), std::string(static_cast<std::size_t>(column), 'a'), SEP_NONE);
  }
  ~OneTarget() {
    close_all_files_after_error();
    console_state().finish();
  }

  OutputTarget target() const { return kind_ == Kind::TEXT_FILE ? text_file(1) : CONSOLE; }
  int column() const {
    return kind_ == Kind::TEXT_FILE ? text_file_column(1) : console_in_use().output().column();
  }

  // The bytes written to standard output or into the file.
  std::string bytes() {
    if (kind_ == Kind::TEXT_FILE) {
      close_files({1});
      return files_.contents("/work/OUT.TXT");
    }
    console_in_use().flush();
    return terminal_.output;
  }
  // The screen's rows from row 1 on, as many as `count`.
  std::vector<std::string> rows(std::size_t count) const {
    std::vector<std::string> shown;
    for (std::size_t r = 1; r <= count; ++r)
      shown.push_back(row_text(runtime().console.screen()->model(), static_cast<int>(r)));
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

// The console on a fake 80 by 25 terminal with the cursor at (row, column),
// or on redirected output.
class PrintingOnTheConsole : public testing_support::ConsoleOnFakeTerminal {
 protected:
  CursorPosition cursor() { return console_in_use().cursor(); }
};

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

TEST_F(PrintingOnTheConsole, AnItemThatDoesNotFitMovesToTheNextRow) {
  start(1, 76);  // column 75, 0-based
  print_text(CONSOLE, "12345", SEP_NONE);
  EXPECT_EQ(cursor().row, 1);
  EXPECT_EQ(cursor().column, 81);  // the wrap is pending
  console_state().finish();

  start(1, 76);
  print_text(CONSOLE, "123456", SEP_NONE);
  EXPECT_EQ(row(2), "123456");
  console_state().finish();

  start(1, 78);  // column 77: a printed 80 (" 80 ", 4 characters) goes to the next line
  print_integer(CONSOLE, 80, SEP_LINE_END);
  EXPECT_EQ(row(2), " 80");
  EXPECT_EQ(cursor().row, 3);
}

TEST(ZoneRule, PadsToTheNextZoneOrEndsTheLineOnEveryTarget) {
  struct Case {
    int column;
    std::string text;
    int blanks;  // on an 80-column line; -1: no whole zone fits, a line end instead
  };
  const Case cases[] = {
      {0, "ab", 12},  // twelve blanks to the next zone
      {0, "", 14},    // an empty text still skips a whole zone
      {14, "", 14},   // at the start of a zone, a whole zone
      {42, "x", 13},  // the last zone that still fits
      {55, "", 1},    // one blank, then one whole zone
      {56, "", -1},   // no whole zone fits after 56
      {60, "", -1},   // nor after 60
      {80, "", -1},   // at the width
      {90, "", -1},   // past it
      {300, "", -1},  // a text file counts this as column 44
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
        EXPECT_EQ(console_in_use().cursor().row, c.blanks < 0 ? 2 : 1);
      } else {
        EXPECT_EQ(on.bytes(), c.blanks < 0 ? before + "\r\n"
                                           : before + std::string(static_cast<std::size_t>(c.blanks), ' '));
      }
    }
  }
}

// ---- Redirected output -----------------------------------------------------

TEST_F(PrintingOnTheConsole, RedirectedOutputIsRawBytesWithCrLf) {
  fake.output_terminal = false;  // redirected
  start(1, 1);
  set_colour(15, 0);
  clear_screen();
  print_text(CONSOLE, std::string(100, 'a'), SEP_LINE_END);  // no wrapping
  print_text(CONSOLE, "x\ny\x07", SEP_ZONE);                 // 10 as 13 10; 7 counts a column
  print_text(CONSOLE, "z", SEP_LINE_END);
  print_text(CONSOLE, "\tq", SEP_NONE);
  EXPECT_EQ(console_in_use().output().column(), 9);
  print_text(CONSOLE, std::string(72, 'r'), SEP_NONE);  // 81 > 80: the line-fit rule ends the line
  console_in_use().flush();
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

TEST_F(PrintingOnTheConsole, RedirectedOutputOfManyTextsFollowsTheRulesByteForByte) {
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
    ASSERT_EQ(console_in_use().output().column(), reference.column) << "round " << round;
  }
  console_in_use().flush();
  EXPECT_EQ(fake.output, reference.output);
}

// A text file takes the bytes of an item in one pass while they leave its
// transfer buffer short of full, and by the buffer's fill otherwise: items
// of every length and every kind of byte, the buffer's edge met often.
TEST(TextFileTarget, TheBytesAndTheColumnAreTheSameOnBothWaysIntoTheBuffer) {
  OneTarget on(Kind::TEXT_FILE, 0);
  std::mt19937 random(26);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  using namespace std::string_literals;
  const std::string kinds = "a \r\n\x01\x00\xFF\t"s;
  std::string all;
  int column = 0;
  for (int item = 0; item < 400; ++item) {
    std::string text(static_cast<std::size_t>(pick(0, 3) == 0 ? pick(0, 32767) : pick(0, 12)), 'a');
    for (char& byte : text) byte = kinds[static_cast<std::size_t>(pick(0, 2) == 0 ? pick(0, 7) : 0)];
    print_text(on.target(), text, SEP_NONE);
    all += text;
    for (const char byte : text) {
      if (byte == '\r') {
        column = 0;
      } else if (static_cast<unsigned char>(byte) >= 32) {
        column = (column + 1) % 256;
      }
    }
    ASSERT_EQ(on.column(), column) << "item " << item;
  }
  EXPECT_EQ(on.bytes(), all);
}

// ---- Printed numbers -------------------------------------------------------

class PrintedNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output_.output_terminal = false;
    output_.input_terminal = false;
    console_state().start(terminal());
  }
  // What the console wrote to redirected standard output.
  std::string written() {
    console_in_use().flush();
    return output_.output;
  }
  void TearDown() override { console_state().finish(); }
  testing_support::FakeTerminal output_;
  testing_support::TestRuntime use_{output_};
};

TEST_F(PrintedNumberTest, EachKindCarriesOneBlankBehindItsText) {
  print_integer(CONSOLE, 80, SEP_LINE_END);
  print_long(CONSOLE, -2147483647 - 1, SEP_LINE_END);
  print_single(CONSOLE, 2.5f, SEP_NONE);
  print_single(CONSOLE, -5.0f, SEP_LINE_END);
  EXPECT_EQ(written(), " 80 \r\n-2147483648 \r\n 2.5 -5 \r\n");
}

TEST_F(PrintedNumberTest, ANumberAfterAZoneStartsAtColumnFourteen) {
  print_text(CONSOLE, "ab", SEP_ZONE);
  print_integer(CONSOLE, 1, SEP_LINE_END);
  EXPECT_EQ(written(), "ab" + std::string(12, ' ') + " 1 \r\n");
}

TEST_F(PrintedNumberTest, ANumberThatDoesNotFitTheLineGoesToTheNext) {
  print_text(CONSOLE, std::string(77, 'x'), SEP_NONE);
  print_integer(CONSOLE, 80, SEP_NONE);  // four characters in three columns
  EXPECT_EQ(written(), std::string(77, 'x') + "\r\n 80 ");
}

// ---- A whole program ---------------------------------------------------------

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
