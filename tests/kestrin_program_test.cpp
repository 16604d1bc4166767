// The real kestrin with redirected standard input and output, byte for byte.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/error_report.h"
#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

using testing_support::RunResult;

// Googletest builds a new fixture object for each test, so a test starts with a directory of its
// own and finds just the files it made itself with make_file().
class KestrinTest : public ::testing::Test {
 protected:
  // The tests that read a file back create it under an upper-case name and type it in lower case:
  // "data.bin" reaches DATA.BIN, the spelling the header then shows.
  void make_file(const std::string& name, const std::string& bytes) { directory_.write(name, bytes); }
  // The tail goes as one argument, so its blanks reach the program as typed.
  RunResult run(const std::optional<std::string>& tail) {
    std::vector<std::string> arguments;
    // No tail and an empty tail are different runs: std::nullopt starts the program without an
    // argument, "" passes one argument of length zero.
    if (tail) arguments.push_back(*tail);
    return testing_support::run_redirected(PROGRAM_DIR "/kestrin", arguments, directory_.path());
  }
  fs::path path() const { return directory_.path(); }

  testing_support::TemporaryDirectory directory_;
};

// Bytes without 10 and 13, which redirected output turns into line ends.
std::string plain_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  // The values run from '!' (33) to 'z' (122) and then repeat, so there is no 10, no 13 and no NUL
  // among them. The NUL fill of a short line therefore can't be mistaken for file content, and a
  // line that starts a few bytes off differs from the expected one.
  for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>('!' + k % 90);
  return bytes;
}

// The numbers come in as text, so a test states the digits it expects. The blank after the line
// count belongs to the output.
std::string header(const std::string& name, const std::string& size, const std::string& width,
                   const std::string& lines) {
  return "\r\nFile: " + name + "\r\nSize: " + size + "  bytes\r\nLines @ " + width +
         " characters each:  " + lines + " \r\n\r\n(Hit key to begin dumping file to screen)\r\n";
}

// What the dump writes after the header: `line_count` lines of the file,
// a pause line after every 24th, then one more line, NUL-filled.
std::string dump_body(const std::string& bytes, std::size_t width, std::size_t line_count) {
  std::string body;
  std::size_t at = 0;
  // Moves on by the bytes really taken, so `at` stops at the end of the file and later chunks are
  // pure NUL. With 9 bytes at width 16 the first chunk is 9 bytes and 7 NULs, the next one 16
  // NULs.
  auto next_chunk = [&] {
    std::string chunk = at < bytes.size() ? bytes.substr(at, width) : std::string();
    at += chunk.size();
    chunk.resize(width, '\0');
    return chunk;
  };
  for (std::size_t line = 1; line <= line_count; ++line) {
    body += next_chunk() + "\r\n";
    // The pause belongs to the counted lines: 24 lines give a pause and then the extra line, while
    // 23 lines and the extra one make 24 lines without a pause.
    if (line % 24 == 0) body += "Hit a key... ( " + std::to_string(line) + " )\r\n";
  }
  // A count rounded down leaves at most half a width unshown, so one extra line is enough for the
  // rest: 1000 bytes at width 80 count as 12 lines (960 bytes), and the last 40 bytes stand here.
  return body + next_chunk() + "\r\n";
}

// regex_match has to cover the whole output, so a dump header written before the report fails the
// test too.
void expect_report(const RunResult& run, const std::string& message) {
  const std::regex report(testing_support::report_pattern(message, "KESTRIN"));
  EXPECT_TRUE(std::regex_match(run.output, report)) << "output: " << run.output;
  EXPECT_EQ(run.exit_code, 255);
}

const std::string BANNER =
    "Random file dump utility\r\n"
    "Shows any file a fixed number of bytes a line\r\n"
    "Specify filename, followed by # characters per line\r\n"
    "\r\n"
    "Example:\r\n"
    "\r\n"
    "KESTRIN somefile.bin 80\r\n"
    "\r\n";

TEST_F(KestrinTest, BannerForAnEmptyTailOrHelpAlone) {
  for (const std::optional<std::string>& tail :
       std::vector<std::optional<std::string>>{std::nullopt, "", "    ", "/?", "  /?"}) {
    const RunResult result = run(tail);
    EXPECT_EQ(result.output, BANNER) << "tail [" << tail.value_or("(none)") << "]";
    EXPECT_EQ(result.exit_code, 0);
  }
}

TEST_F(KestrinTest, HelpWithMoreIsAFileName) {
  // "/?x" is no request for the banner: it names a file that is not there.
  const RunResult result = run("/?x");
  EXPECT_EQ(result.output, "Cannot open /?X\r\n");
  EXPECT_EQ(result.exit_code, 0);
}

// The file has 100 bytes, so the line count checks the width a second time: 7.6 becomes 8, and 100
// / 8 = 12.5 goes to the even 12. Halves in the width go to even as well, 12.5 to 12 and 13.5 to
// 14. A tail without a width gives 80.
TEST_F(KestrinTest, WidthTextReadAsARoundedNumber) {
  make_file("DATA.BIN", plain_bytes(100));
  struct Case {
    std::string tail, width, lines;
  };
  const std::vector<Case> cases{
      {"data.bin", "80", "1"},      {"data.bin   16", "16", "6"}, {"data.bin 1 6", "16", "6"},
      {"data.bin 40 x", "40", "2"}, {"data.bin 12.5", "12", "8"}, {"data.bin 13.5", "14", "7"},
      {"data.bin 7.6", "8", "12"},  {"data.bin &H10", "16", "6"}, {"data.bin 1e2", "100", "1"},
  };
  for (const Case& c : cases) {
    const RunResult result = run(c.tail);
    const std::string start = header("DATA.BIN", "100", c.width, c.lines);
    // Only the header is compared here. substr() cuts at the end of a shorter output, so a missing
    // header shows up as a difference and not as an exception.
    EXPECT_EQ(result.output.substr(0, start.size()), start) << c.tail;
    EXPECT_EQ(result.exit_code, 0) << c.tail;
  }
}

// The width must fit 16 signed bits after rounding, hence Overflow for 40000 and -32769. Zero and
// negative widths pass that step and fail later; -0.6 gets there by rounding to -1. A blank with
// nothing behind it means width 0, unlike "data.bin" alone, which takes 80.
TEST_F(KestrinTest, WidthErrorsInTheirOrder) {
  make_file("DATA.BIN", plain_bytes(100));
  struct Case {
    std::string tail, message;
  };
  const std::vector<Case> cases{
      {"data.bin 40000", "Overflow"},
      {"missing.dat 40000", "Overflow"},  // before the existence test
      {"data.bin -32769", "Overflow"},
      {"data.bin -1", "Illegal function call"},
      {"data.bin -0.6", "Illegal function call"},
      {"data.bin ", "Illegal function call"},  // empty: width 0 fails at the open
      {"data.bin abc", "Illegal function call"},
      {"data.bin 0.5", "Illegal function call"},  // rounds to 0
      {"data.bin\t 16", "Bad file name"},         // a tab is no separator: it stays in the name
  };
  for (const Case& c : cases) {
    // The checks sit in expect_report(), so without the trace a failure would not tell which tail
    // it came from.
    SCOPED_TRACE(c.tail);
    expect_report(run(c.tail), c.message);
  }
}

// With the Overflow case for missing.dat above, this fixes the order: range of the number, then
// existence of the file, then the sign of the width.
TEST_F(KestrinTest, NegativeWidthFailsOnlyForAFileThatExists) {
  const RunResult result = run("missing.dat -4");
  EXPECT_EQ(result.output, "Cannot open MISSING.DAT\r\n");
  EXPECT_EQ(result.exit_code, 0);
}

TEST_F(KestrinTest, ExistenceTestFindsOrdinaryFilesOnly) {
  fs::create_directory(path() / "SUB");
  make_file("DATA.BIN", plain_bytes(10));
  for (const std::string tail : {"missing.dat 40", "sub", "sub 16", "nothere"}) {
    const RunResult result = run(tail);
    // Without a blank find() returns npos, and substr() then takes the whole tail.
    const std::string name = tail.substr(0, tail.find(' '));
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(result.output, "Cannot open " + upper + "\r\n") << tail;
    EXPECT_EQ(result.exit_code, 0) << tail;
  }
}

// By name alone both entries would fit "*.BIN", and nothing else is in the directory, so a match
// on either would change the message.
TEST_F(KestrinTest, HiddenFilesAndDirectoriesAreNotMatchedByAPattern) {
  fs::create_directory(path() / "SUB.BIN");
  make_file(".HIDDEN.BIN", plain_bytes(10));
  EXPECT_EQ(run("*.*").output, "Cannot open *.*\r\n");
  EXPECT_EQ(run("*.bin 16").output, "Cannot open *.BIN\r\n");
}

// A pattern goes through two steps: the existence test accepts it when some file matches, then the
// open refuses it as a name. Which message appears tells how far it came.
TEST_F(KestrinTest, AWildcardThatMatchesPassesTheTestAndFailsAtTheOpen) {
  make_file("DATA.BIN", plain_bytes(10));
  expect_report(run("d*.bin 16"), "Bad file name");
  expect_report(run("dat?.bin"), "Bad file name");
  // Matching nothing, it fails the existence test instead.
  EXPECT_EQ(run("x*.bin").output, "Cannot open X*.BIN\r\n");
}

TEST_F(KestrinTest, AnyTailEndsWithAMessageOrANumberedError) {
  make_file("DATA.BIN", plain_bytes(10));
  struct Case {
    std::string tail;
    std::string message;  // empty: the "Cannot open" line
  };
  const std::vector<Case> cases{
      {std::string(1000, 'a'), ""},
      {"\x01\x02 16", "Bad file name"},
      {"\x1b[2J", "Bad file name"},
      {"*.* 80", "Bad file name"},
      {"c:..\\..\\..\\..\\..\\..\\..\\..\\..\\x", "Bad file name"},
      {"q:x 16", "Device unavailable"},
      {"a<b", "Bad file name"},
      {"data.bin,x 4", "Bad file name"},
      {"data.bin 1e309", "Overflow"},
      {"data.bin &H", "Illegal function call"},
      {"nowhere\\x.bin 4", ""},
      {".. 4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail.substr(0, 40));
    const RunResult result = run(c.tail);
    if (c.message.empty()) {
      // Only the start is compared, because the name of 1000 letters does not follow on the same
      // line.
      EXPECT_EQ(result.output.rfind("Cannot open ", 0), 0u) << result.output;
      EXPECT_EQ(result.exit_code, 0);
    } else {
      expect_report(result, c.message);
    }
  }
}

// The expected text is spelled out without dump_body() and header(), so an error in those helpers
// can't hide here. Six lines of 16 show 96 bytes; the extra line holds the last 4 and 12 NULs.
TEST_F(KestrinTest, WorkedExample) {
  std::string bytes;
  for (int k = 1; k <= 100; ++k) bytes += static_cast<char>(k == 10 || k == 13 ? 'x' : k);
  make_file("DATA.BIN", bytes);
  const RunResult result = run("data.bin 16");
  std::string expected =
      "\r\nFile: DATA.BIN\r\nSize: 100  bytes\r\nLines @ 16 characters each:  6 \r\n\r\n"
      "(Hit key to begin dumping file to screen)\r\n";
  for (int line = 0; line < 6; ++line) expected += bytes.substr(line * 16, 16) + "\r\n";
  expected += bytes.substr(96) + std::string(12, '\0') + "\r\n";
  EXPECT_EQ(result.output, expected);
  EXPECT_EQ(result.exit_code, 0);
}

// Size, width and the line count the header announces (by hand), and
// whether pauses show; the body follows from them.
struct DumpCase {
  // Also the source of the test's name, so it must stay unique even after its punctuation has
  // become underscores.
  const char* what;
  std::size_t size;
  std::size_t width;
  std::size_t lines;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// DumpCase; otherwise a failure prints the raw bytes of the struct.
void PrintTo(const DumpCase& c, std::ostream* out) { *out << c.what; }

// KestrinTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KestrinDumpTest : public KestrinTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(KestrinDumpTest, ShowsEveryByteThenOneMoreLine) {
  const DumpCase& c = GetParam();
  const std::string bytes = plain_bytes(c.size);
  make_file("DATA.BIN", bytes);
  const RunResult result = run("data.bin " + std::to_string(c.width));
  const std::string expected =
      header("DATA.BIN", std::to_string(c.size), std::to_string(c.width), std::to_string(c.lines)) +
      dump_body(bytes, c.width, c.lines);
  EXPECT_EQ(result.output.size(), expected.size());
  // Compared as a bool, so that a failure prints an offset instead of two dumps of up to 100 000
  // bytes and more.
  EXPECT_TRUE(result.output == expected)
      << "first difference at byte "
      << std::mismatch(result.output.begin(), result.output.end(), expected.begin(), expected.end()).first -
             result.output.begin();
  EXPECT_EQ(result.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KestrinDumpTest,
                         ::testing::Values(DumpCase{"empty file", 0, 80, 0},
                                           DumpCase{"half a line rounds down to even 0", 8, 16, 0},
                                           DumpCase{"more than half a line rounds up", 9, 16, 1},
                                           DumpCase{"12.5 rounds to 12, rest in the last line", 1000, 80, 12},
                                           DumpCase{"13.5 rounds to 14, last line all NUL", 1080, 80, 14},
                                           DumpCase{"one page exactly", 240, 10, 24},
                                           DumpCase{"two pauses then 12 lines", 600, 10, 60},
                                           DumpCase{"width 1, a pause every 24 bytes", 50, 1, 50},
                                           DumpCase{"width larger than the file", 10, 80, 0},
                                           DumpCase{"width of 16 bits", 40000, 32767, 1},
                                           DumpCase{"over 32767 bytes", 70000, 80, 875},
                                           DumpCase{"over 32767 lines, 16-bit rounding kept", 100001, 2,
                                                    50000},
                                           DumpCase{"line and pause counters past 16 bits", 40000, 1, 40000}),
                         [](const ::testing::TestParamInfo<DumpCase>& case_info) {
                           std::string name = case_info.param.what;
                           for (char& c : name) {
                             // Test names may hold only letters, digits and underscores: "12.5
                             // rounds" becomes "12_5_rounds".
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The fill counts file bytes, not written ones: 10 bytes get 6 NULs, although 13 and 10 each go
// out as two bytes and make the line longer.
TEST_F(KestrinTest, ControlBytesGoOutAsThemselvesAndLineEndsAsCarriageReturnLineFeed) {
  make_file("TEXT.TXT", std::string("AB\r\nC\tD\a\f\x1b", 10));
  const RunResult result = run("text.txt 16");
  EXPECT_EQ(result.output, header("TEXT.TXT", "10", "16", "1") + "AB\r\n\r\nC\tD\a\f\x1b" +
                               std::string(6, '\0') + "\r\n" + std::string(16, '\0') + "\r\n");
}

// "Cannot open " takes 12 columns and the name 70, together 82, two more than a line of 80 holds.
// The blank after "open" is still written before the line end.
TEST_F(KestrinTest, ANameThatDoesNotFitBehindTheTextMovesToTheNextLine) {
  const std::string name(70, 'A');
  EXPECT_EQ(run(name).output, "Cannot open \r\n" + name + "\r\n");
}

}  // namespace
