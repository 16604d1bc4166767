// Sequential text files: the bytes that print sequences leave in a file, the
// column, and reading numbers and lines back by the byte rules.
#include "conventions/text_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "conventions/console.h"
#include "conventions/files.h"
#include "conventions/number_text.h"
#include "dos_files/file_table.h"
#include "posix/host_error_of_errno.h"
#include "printing/text_file_printing.h"
#include "testing/fake_file_system.h"
#include "testing/test_runtime.h"
#include "tests/support/error_of.h"

namespace conventions {
namespace {

using namespace std::string_literals;

using testing_support::error_of;
using testing_support::FakeFileSystem;
using testing_support::FileOperation;

class TextFilesTest : public ::testing::Test {
 protected:
  TextFilesTest() : use_(fake_) {
    fake_.add_directory("/work");
    fake_.set_working_directory("/work");
  }
  ~TextFilesTest() override { close_all_files_after_error(); }

  void open_with(const std::string& contents) {
    fake_.add_file("/work/IN.TXT", contents);
    open_file("in.txt", 1, -1, MODE_INPUT);
  }

  FakeFileSystem fake_;
  testing_support::TestRuntime use_;
};

// One reading call and what it gives: 'N' a single-precision number, 'I' a
// 16-bit whole number, 'L' a line; an error, or the value.
struct Read {
  char kind;
  std::string text = {};  // 'L'
  double value = 0;       // 'N', 'I'
  std::optional<ErrorNumber> error = std::nullopt;
};

struct ReadingCase {
  const char* what;
  std::string contents;
  std::vector<Read> reads;
};

TEST_F(TextFilesTest, ReadingFollowsTheByteRules) {
  const ReadingCase cases[] = {
      {"a printed number", " 2.5 \r\n", {{'N', "", 2.5}, {'N', "", 0, INPUT_PAST_END}}},
      {"two numbers on a line", "1 2\r\n", {{'N', "", 1}, {'N', "", 2}, {'L', "", 0, INPUT_PAST_END}}},
      {"comma-separated", "1,2\r\n3", {{'N', "", 1}, {'N', "", 2}, {'N', "", 3}}},
      {"blanks then a comma", "  7  ,8\r\n", {{'N', "", 7}, {'N', "", 8}}},
      {"blanks then other bytes", "7  x\r\n", {{'N', "", 7}, {'L', "x"}}},
      {"lines ending in 10 alone", "1.5\n2.5\n", {{'N', "", 1.52}}},
      {"an empty line gives 0 and its end is taken", "\r\n5\r\n", {{'N', "", 0}, {'N', "", 5}}},
      {"a 13 behind a 10 is dropped in a field", "1\n\r2\r\n", {{'N', "", 12}, {'N', "", 0, INPUT_PAST_END}}},
      {"a tab is not skipped", "\t3\r\n", {{'N', "", 3}}},
      {"a number then the line after it", "5\r\n\r\nabc", {{'N', "", 5}, {'L', ""}, {'L', "abc"}}},
      {"int16 rounds half to even", "2.5\r\n3.5\r\n", {{'I', "", 2}, {'I', "", 4}}},
      {"int16 overflow", "40000\r\n", {{'I', "", 0, OVERFLOW_ERROR}}},
      {"a line with a lone 13", "a\rb\r\n", {{'L', "a"}, {'L', "b"}, {'L', "", 0, INPUT_PAST_END}}},
      {"byte 0 is dropped", "a\0b\r\n"s, {{'L', "ab"}}},
      {"a 13 behind 10s stays in the line", "a\n\n\rb\r\nc", {{'L', "a\n\n\rb"}, {'L', "c"}}},
      {"a last line without its end", "abc", {{'L', "abc"}, {'L', "", 0, INPUT_PAST_END}}},
      {"byte 26 ends the data",
       "abc\x1A"
       "def\r\n",
       {{'L', "abc"}, {'L', "", 0, INPUT_PAST_END}}},
      {"byte 26 in a field",
       "12\x1A"
       "34",
       {{'N', "", 12}, {'N', "", 0, INPUT_PAST_END}}},
      {"byte 26 at once", "\x1A", {{'N', "", 0, INPUT_PAST_END}, {'L', "", 0, INPUT_PAST_END}}},
      {"an empty file", "", {{'L', "", 0, INPUT_PAST_END}}},
      {"blanks only", "   ", {{'N', "", 0, INPUT_PAST_END}}},
      {"blanks, commas and quotes stay in a line", " a, \"b\" \r\n", {{'L', " a, \"b\" "}}},
      {"a line feed after the line end is taken", "x\r\n\ny\r\n", {{'L', "x"}, {'L', "\ny"}}},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.add_file("/work/IN.TXT", c.contents);
    open_file("in.txt", 1, -1, MODE_INPUT);
    for (const Read& read : c.reads) {
      std::string text;
      double value = 0;
      const std::optional<ErrorNumber> error = error_of([&] {
        if (read.kind == 'L') {
          text = read_text_line(1);
        } else {
          value = read_number_field(1, read.kind == 'I' ? NumberType::INT16 : NumberType::SINGLE);
        }
      });
      ASSERT_EQ(error, read.error);
      if (error) continue;
      if (read.kind == 'L') {
        EXPECT_EQ(text, read.text);
      } else {
        EXPECT_DOUBLE_EQ(value, static_cast<double>(static_cast<float>(read.value)));
      }
    }
    close_files({1});
  }
}

TEST_F(TextFilesTest, LongLines) {
  const std::string line(300, 'x');
  const std::string longest(32767, 'y');
  open_with(line + "\r\n" + longest + "\r\n" + longest + "z\r\n");
  EXPECT_EQ(read_text_line(1), line);
  EXPECT_EQ(read_text_line(1), longest);
  EXPECT_EQ(error_of([] { read_text_line(1); }), OUT_OF_STRING_SPACE);
}

// Fields and lines that straddle the edges of the transfer buffer read as
// any others; the disk is asked once per buffer, and once more at the end.
TEST_F(TextFilesTest, ReadingAsksTheDiskForAWholeBufferAtATime) {
  std::string contents;
  const int count = 12000;
  for (int i = 0; i < count; ++i) contents += " " + std::to_string(i) + (i % 3 == 0 ? " \r\n" : ",");
  contents += "line " + std::string(40, '-') + "\r\n";
  open_with(contents);
  ASSERT_GT(contents.size(), 2 * TEXT_TRANSFER_BYTES);
  const int before = fake_.calls(FileOperation::READ);
  for (int i = 0; i < count; ++i) ASSERT_EQ(read_number_field(1, NumberType::SINGLE), i);
  EXPECT_EQ(read_text_line(1), "line " + std::string(40, '-'));
  EXPECT_EQ(error_of([] { read_number_field(1, NumberType::SINGLE); }), INPUT_PAST_END);
  EXPECT_EQ(fake_.calls(FileOperation::READ) - before,
            static_cast<int>(contents.size() / TEXT_TRANSFER_BYTES) + 2);
}

TEST_F(TextFilesTest, LinesAcrossTheEdgeOfTheTransferBuffer) {
  // Every line of 1 to 40 bytes, many times over, so that line ends, the
  // dropped NULs and the 13s behind 10s fall on each side of an edge.
  std::string contents;
  std::vector<std::string> lines;
  for (std::size_t i = 0; contents.size() < 3 * TEXT_TRANSFER_BYTES; ++i) {
    std::string line(i % 40 + 1, static_cast<char>('a' + i % 26));
    if (i % 7 == 0) line[line.size() / 2] = '\0';
    if (i % 11 == 0) line += "\n\r";
    contents += line + "\r\n";
    std::erase(line, '\0');
    lines.push_back(line);
  }
  open_with(contents);
  for (const std::string& line : lines) ASSERT_EQ(read_text_line(1), line);
  EXPECT_EQ(error_of([] { read_text_line(1); }), INPUT_PAST_END);
}

TEST_F(TextFilesTest, ReadingErrorsOfTheFile) {
  fake_.add_file("/work/A.TXT", "1\r\n");
  open_file("a.txt", 1, -1, MODE_OUTPUT);
  open_file("b.dat", 2, -1, MODE_BINARY);
  open_file("c.dat", 3, -1, MODE_RANDOM);
  struct Case {
    int file_number;
    std::optional<ErrorNumber> error;
  };
  for (const Case c : {Case{9, BAD_FILE_NAME_OR_NUMBER}, Case{1, INPUT_PAST_END}, Case{2, BAD_FILE_MODE},
                       Case{3, BAD_FILE_MODE}}) {
    EXPECT_EQ(error_of([&] { read_text_line(c.file_number); }), c.error);
    EXPECT_EQ(error_of([&] { read_number_field(c.file_number, NumberType::SINGLE); }), c.error);
  }
  open_file("in.txt", 4, -1, MODE_OUTPUT);
  close_files({4});
  open_file("in.txt", 4, -1, MODE_INPUT);
  fake_.refuse(FileOperation::READ, "/work/IN.TXT", HostError::IO_ERROR);
  EXPECT_EQ(error_of([] { read_text_line(4); }), DEVICE_IO_ERROR);
}

// ---- Writing ---------------------------------------------------------------------------

TEST_F(TextFilesTest, TheColumnCountsPrintableBytesSinceTheLastReturn) {
  open_file("out.txt", 1, -1, MODE_OUTPUT);
  struct Step {
    std::string bytes;
    int column;
  };
  const Step steps[] = {
      {"AB", 2},
      {"\x01\x02", 2},
      {"\t", 2},
      {"\r", 0},
      {"\n", 0},
      {"xyz\r\nab", 2},
      {std::string(254, 'c'), 0},
      {"\xFF", 1},
      {"\x1A\x0C", 1},
  };
  std::string all;
  for (const Step& step : steps) {
    text_file_write(1, step.bytes);
    all += step.bytes;
    EXPECT_EQ(text_file_column(1), step.column) << step.bytes.size();
  }
  close_files({1});
  EXPECT_EQ(fake_.contents("/work/OUT.TXT"), all);
}

TEST_F(TextFilesTest, PrintSequencesInAFile) {
  open_file("out.txt", 1, -1, MODE_OUTPUT);
  print_text(text_file(1), "AB", SEP_ZONE);
  print_single(text_file(1), 2.5f, SEP_LINE_END);
  print_text(text_file(1), "\x01\x02", SEP_ZONE);
  print_integer(text_file(1), -5, SEP_LINE_END);
  print_text(text_file(1), std::string(300, 'x'), SEP_LINE_END);
  close_files({1});
  EXPECT_EQ(fake_.contents("/work/OUT.TXT"), "AB" + std::string(12, ' ') + " 2.5 \r\n" + "\x01\x02" +
                                                 std::string(14, ' ') + "-5 \r\n" + std::string(300, 'x') +
                                                 "\r\n");
  open_file("out.txt", 1, -1, MODE_INPUT);
  EXPECT_EQ(store_fixed_text(read_text_line(1), 2), "AB");
  EXPECT_EQ(store_fixed_text(read_text_line(1), 2), "\x01\x02");
}

TEST_F(TextFilesTest, WritingGoesOutAWholeBufferAtATime) {
  open_file("out.txt", 1, -1, MODE_OUTPUT);
  const int before = fake_.calls(FileOperation::WRITE);
  std::string all;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = std::to_string(i) + "\r\n";
    text_file_write(1, line);
    all += line;
  }
  const auto full_buffers = static_cast<int>(all.size() / TEXT_TRANSFER_BYTES);
  EXPECT_EQ(fake_.calls(FileOperation::WRITE) - before, full_buffers);
  close_files({1});
  EXPECT_EQ(fake_.calls(FileOperation::WRITE) - before, full_buffers + 1);
  EXPECT_EQ(fake_.contents("/work/OUT.TXT"), all);
}

TEST_F(TextFilesTest, WritingErrors) {
  fake_.add_file("/work/IN.TXT", "x");
  open_file("in.txt", 1, -1, MODE_INPUT);
  open_file("r.dat", 2, -1, MODE_RANDOM);
  EXPECT_EQ(error_of([] { text_file_write(9, "x"); }), BAD_FILE_NAME_OR_NUMBER);
  EXPECT_EQ(error_of([] { text_file_write(1, "x"); }), BAD_FILE_MODE);
  EXPECT_EQ(error_of([] { text_file_column(1); }), BAD_FILE_MODE);
  EXPECT_EQ(error_of([] { text_file_write(2, "x"); }), BAD_FILE_MODE);
  EXPECT_EQ(error_of([] { print_text(text_file(1), "x", SEP_LINE_END); }), BAD_FILE_MODE);
  struct Case {
    int reason;  // 0: the disk takes only part
    std::optional<ErrorNumber> error;
  };
  for (const Case c : {Case{0, DISK_FULL}, Case{ENOSPC, DISK_FULL}, Case{EROFS, PERMISSION_DENIED},
                       Case{EACCES, PATH_FILE_ACCESS_ERROR}, Case{EIO, DEVICE_IO_ERROR}}) {
    fake_.clear_faults();
    open_file("out.txt", 3, -1, MODE_OUTPUT);
    if (c.reason == 0) {
      fake_.fail_writes_after(300);
    } else {
      fake_.refuse(FileOperation::WRITE, "/work/OUT.TXT", host_error_of(c.reason));
    }
    // The write that fills the buffer fails, and so does a close that
    // writes out the rest.
    text_file_write(3, std::string(TEXT_TRANSFER_BYTES - 1, 'a'));
    EXPECT_EQ(error_of([] { text_file_write(3, "a"); }), c.error) << c.reason;
    close_all_files_after_error();
    open_file("out.txt", 3, -1, MODE_OUTPUT);
    text_file_write(3, "a");
    EXPECT_EQ(error_of([] { close_files({3}); }), c.error) << c.reason;
    close_all_files_after_error();
  }
  fake_.clear_faults();
  open_file("out.txt", 3, -1, MODE_OUTPUT);
  fake_.refuse(FileOperation::TRUNCATE, "/work/OUT.TXT", HostError::IO_ERROR);
  EXPECT_EQ(error_of([] { close_files({3}); }), DEVICE_IO_ERROR);
}

TEST_F(TextFilesTest, BytesGoToTheFileUnchanged) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  open_file("raw.txt", 1, -1, MODE_OUTPUT);
  text_file_write(1, every);
  close_files({1});
  EXPECT_EQ(fake_.contents("/work/RAW.TXT"), every);
}

TEST(StoreFixedText, CutsOrPadsToTheLength) {
  EXPECT_EQ(store_fixed_text("AB   12", 2), "AB");
  EXPECT_EQ(store_fixed_text("", 2), "  ");
  EXPECT_EQ(store_fixed_text("A", 3), "A  ");
  EXPECT_EQ(store_fixed_text("ABC", 3), "ABC");
  EXPECT_EQ(store_fixed_text("\x01\x02\x03", 2), "\x01\x02");
}

}  // namespace
}  // namespace conventions
