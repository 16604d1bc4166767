// The real kestrin's redirected dump byte for byte against a model of it:
// files of every kind at every width, into a file, a pipe read slowly, a
// pipe whose reader leaves in the middle of a page and a full device.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/error_report.h"
#include "tests/support/piped_program.h"
#include "tests/support/redirected_run.h"
#include "tests/support/sample_bytes.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::random_bytes;
using testing_support::Redirection;
using testing_support::run_redirected;
using testing_support::StandardOutput;
using testing_support::TemporaryDirectory;
using testing_support::text_lines;

const std::string KESTRIN = PROGRAM_DIR "/kestrin";

// What the dump of `bytes` as DATA.BIN at `width` writes: the header, the
// lines the header counts (the size over the width, halves to the even
// count) with a pause line after every 24th, and one more line; NUL past
// the end of the file, each 10 and 13 as 13 10, every line ended by 13 10.
std::string dump_of(const std::string& bytes, std::size_t width) {
  const std::size_t size = bytes.size();
  std::size_t count = size / width;
  if (2 * (size % width) > width || (2 * (size % width) == width && count % 2 == 1)) ++count;
  std::string dump = "\r\nFile: DATA.BIN\r\nSize: " + std::to_string(size) + "  bytes\r\nLines @ " +
                     std::to_string(width) + " characters each:  " + std::to_string(count) +
                     " \r\n\r\n(Hit key to begin dumping file to screen)\r\n";
  for (std::size_t line = 1; line <= count + 1; ++line) {
    for (std::size_t k = (line - 1) * width; k < line * width; ++k) {
      const char byte = k < size ? bytes[k] : '\0';
      dump += byte == '\n' || byte == '\r' ? std::string("\r\n") : std::string(1, byte);
    }
    dump += "\r\n";
    if (line <= count && line % 24 == 0) dump += "Hit a key... ( " + std::to_string(line) + " )\r\n";
  }
  return dump;
}

std::size_t first_difference(const std::string& a, const std::string& b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

TEST(KestrinOutput, EveryWidthAndFileIntoAFile) {
  TemporaryDirectory directory;
  for (const std::size_t width : testing_support::SAMPLE_WIDTHS) {
    std::vector<testing_support::SampleFile> cases = testing_support::sample_files(width);
    for (const testing_support::SampleFile& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " at width " << width);
      directory.write("DATA.BIN", c.bytes);
      const auto run = run_redirected(KESTRIN, {"data.bin " + std::to_string(width)}, directory.path());
      const std::string expected = dump_of(c.bytes, width);
      EXPECT_EQ(run.exit_code, 0);
      ASSERT_EQ(run.output.size(), expected.size());
      ASSERT_TRUE(run.output == expected) << "first difference at " << first_difference(run.output, expected);
    }
  }
}

struct PipeRun {
  std::string output;
  std::string error_output;
  int exit_code = -1;
};

// kestrin with standard output a pipe, read `piece` bytes at a time with
// `pause_us` between the reads; the reader leaves once it has `leave_after`
// bytes.
PipeRun run_into_pipe(const TemporaryDirectory& directory, const std::string& tail, std::size_t piece,
                      useconds_t pause_us, std::size_t leave_after) {
  const testing_support::PipedProgram program =
      testing_support::start_piped(KESTRIN, {tail}, directory.path());
  PipeRun run;
  std::string buffer(piece, '\0');
  while (run.output.size() < leave_after) {
    const ssize_t n = read(program.output, buffer.data(), piece);
    if (n <= 0) break;
    run.output.append(buffer.data(), static_cast<std::size_t>(n));
    if (pause_us > 0) usleep(pause_us);
  }
  close(program.output);
  int status = 0;
  waitpid(program.pid, &status, 0);
  char message[4096];
  for (ssize_t n; (n = read(program.errors, message, sizeof message)) > 0;)
    run.error_output.append(message, static_cast<std::size_t>(n));
  close(program.errors);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Far more than the output buffer holds, so that it goes out while the
// dump goes on, in pieces of every kind.
TEST(KestrinOutput, EveryKindOfStandardOutputEndsAsBefore) {
  TemporaryDirectory directory;
  const std::string bytes = random_bytes(300'000, 6) + text_lines(100'000, 9);
  directory.write("DATA.BIN", bytes);
  const std::regex disk_full(testing_support::report_pattern("Disk full", "KESTRIN"));
  for (const std::size_t width : {33u, 80u}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    const std::string tail = "data.bin " + std::to_string(width);
    const std::string expected = dump_of(bytes, width);

    const auto into_file = run_redirected(KESTRIN, {tail}, directory.path());
    EXPECT_EQ(into_file.exit_code, 0);
    EXPECT_TRUE(into_file.output == expected)
        << "file: first difference at " << first_difference(into_file.output, expected);

    const PipeRun slow = run_into_pipe(directory, tail, 1000, 200, std::string::npos);
    EXPECT_EQ(slow.exit_code, 0);
    EXPECT_EQ(slow.error_output, "");
    EXPECT_TRUE(slow.output == expected)
        << "slow pipe: first difference at " << first_difference(slow.output, expected);

    // The reader leaves in the middle of a line of a page: the dump ends
    // quietly, and what was read is the dump's beginning.
    const PipeRun left = run_into_pipe(directory, tail, 4096, 0, 150'000);
    EXPECT_EQ(left.exit_code, 0);
    EXPECT_EQ(left.error_output, "");
    EXPECT_LT(left.output.size(), expected.size());
    EXPECT_EQ(first_difference(left.output, expected), left.output.size());

    const auto full =
        run_redirected(KESTRIN, {tail}, directory.path(), Redirection{.output = StandardOutput::FULL_DEVICE});
    EXPECT_EQ(full.exit_code, 255);
    EXPECT_TRUE(std::regex_match(full.error_output, disk_full)) << full.error_output;
  }
}

}  // namespace
