// The real programs with standard descriptors closed, and with a standard
// output that fails or whose reader left; and the real terminal's reading of
// the host's write failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "conventions/console.h"
#include "conventions/program.h"
#include "posix/posix_calls.h"
#include "posix/posix_terminal_device.h"
#include "runtime/program_start.h"
#include "testing/test_runtime.h"
#include "tests/support/error_report.h"
#include "tests/support/read_file.h"
#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::read_file;
using testing_support::Redirection;
using testing_support::run_redirected;
using testing_support::StandardOutput;
using testing_support::TemporaryDirectory;

const std::string BIN = PROGRAM_DIR;
const std::string EXAMPLES = SOURCE_DIR "/examples";

std::int64_t modified_ns(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return -1;
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// The report on standard error: a line end, the message, the place.
std::regex report(const std::string& message, const std::string& module) {
  return std::regex(testing_support::report_pattern(message, module));
}

// Far more output than the terminal buffers, so that it goes out while the
// program still works.
std::string big_file() {
  std::string bytes;
  for (std::size_t k = 0; k < 300000; ++k) bytes += static_cast<char>((k * 7919) % 251);
  return bytes;
}

TEST(StandardOutput, KestrinKeepsTheFileItShowsWhateverStandardOutputIs) {
  struct Case {
    const char* what;
    Redirection redirection;
    int exit_code;
    const char* report;  // on standard error; nothing when null
  };
  const Case cases[] = {
      {"closed", {.output = StandardOutput::CLOSED}, 0, nullptr},
      {"closed, and standard error too",
       {.output = StandardOutput::CLOSED, .error_closed = true},
       0,
       nullptr},
      {"a reader who left", {.output = StandardOutput::READER_GONE}, 0, nullptr},
      {"a full disk", {.output = StandardOutput::FULL_DEVICE}, 255, "Disk full"},
      {"a full disk, standard error closed",
       {.output = StandardOutput::FULL_DEVICE, .error_closed = true},
       255,
       nullptr},
  };
  TemporaryDirectory directory;
  const std::string bytes = big_file();
  directory.write("BIG.BIN", bytes);
  const std::string path = directory.file("BIG.BIN");
  // An old time, so that any write would show.
  ASSERT_EQ(std::system(("touch -d 2001-02-03 " + path).c_str()), 0);
  const std::int64_t modified = modified_ns(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = run_redirected(BIN + "/kestrin", {"big.bin", "40"}, directory.path(), c.redirection);
    EXPECT_EQ(run.exit_code, c.exit_code);
    if (c.report != nullptr) {
      EXPECT_TRUE(std::regex_match(run.error_output, report(c.report, "KESTRIN "))) << run.error_output;
    } else {
      EXPECT_EQ(run.error_output, "");
    }
    EXPECT_EQ(read_file(path), bytes);
    EXPECT_EQ(modified_ns(path), modified);
  }
}

TEST(StandardOutput, TulvanWritesItsWholeFileWhenNobodyReadsItsOutput) {
  const std::string answers = read_file(EXAMPLES + "/cd/answers.txt");
  TemporaryDirectory reference;
  ASSERT_EQ(run_redirected(BIN + "/tulvan", {}, reference.path(), answers).exit_code, 0);
  const std::string expected = reference.read("TRAVEL.CD");
  ASSERT_EQ(expected.size(), 4u * 230u);
  for (StandardOutput output : {StandardOutput::CLOSED, StandardOutput::READER_GONE}) {
    TemporaryDirectory directory;
    auto run = run_redirected(BIN + "/tulvan", {}, directory.path(), {.input = answers, .output = output});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.error_output, "");
    EXPECT_EQ(directory.read("TRAVEL.CD"), expected);
  }
}

TEST(StandardOutput, TulvanReportsAFullDiskAtItsFirstQuestion) {
  TemporaryDirectory directory;
  auto run = run_redirected(
      BIN + "/tulvan", {}, directory.path(),
      {.input = read_file(EXAMPLES + "/cd/answers.txt"), .output = StandardOutput::FULL_DEVICE});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_TRUE(std::regex_match(run.error_output, report("Disk full", "TULVAN"))) << run.error_output;
  // The question for the file name could not be shown, so nothing was made.
  EXPECT_FALSE(std::filesystem::exists(directory.file("TRAVEL.CD")));
}

TEST(StandardOutput, ClosedStandardInputIsAnEmptyOne) {
  TemporaryDirectory directory;
  auto run = run_redirected(BIN + "/tulvan", {}, directory.path(), {.input_closed = true});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_NE(run.output.find("Input past end of file in module TULVAN"), std::string::npos) << run.output;
}

// morvelt in a directory of many overlay files, deep enough that its lines
// fill the output's buffer long before the last file.
class MorveltOutput : public ::testing::Test {
 protected:
  static constexpr int FILES = 800;

  void SetUp() override {
    deep_ = directory_.path();
    for (const char* part : {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "ABCDEFGH", "IJKLMNOP", "QRSTUVWX",
                             "ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "ABCDEFGH"}) {
      deep_ += "/";
      deep_ += part;
    }
    std::filesystem::create_directories(deep_);
    original_ = read_file(EXAMPLES + "/overlays/CASTLE.OVL");
    // The converted form, from a run on a copy of its own.
    TemporaryDirectory once;
    std::filesystem::copy_file(EXAMPLES + "/overlays/CASTLE.OVL", once.file("CASTLE.OVL"));
    EXPECT_EQ(run_redirected(BIN + "/morvelt", {}, once.path()).exit_code, 0);
    converted_ = once.read("CASTLE.OVL");
    ASSERT_NE(converted_, original_);
    for (int k = 0; k < FILES; ++k) {
      std::ofstream(name(k), std::ios::binary) << original_;
    }
  }
  std::string name(int k) const { return deep_ + "/F" + std::to_string(k) + ".OVL"; }

  // How many files are converted; every other one is as it was, and no
  // temporary file is left.
  int converted() const {
    int count = 0;
    for (int k = 0; k < FILES; ++k) {
      const std::string bytes = read_file(name(k));
      if (bytes == converted_) {
        ++count;
      } else {
        EXPECT_EQ(bytes, original_) << name(k);
      }
    }
    for (const auto& entry : std::filesystem::directory_iterator(deep_))
      EXPECT_EQ(entry.path().extension(), ".OVL") << entry.path();
    return count;
  }

  TemporaryDirectory directory_;
  std::string deep_;
  std::string original_;
  std::string converted_;
};

TEST_F(MorveltOutput, AReaderWhoLeftStopsNoWork) {
  auto run = run_redirected(BIN + "/morvelt", {}, deep_, {.output = StandardOutput::READER_GONE});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.error_output, "");
  EXPECT_EQ(converted(), FILES);
}

TEST_F(MorveltOutput, AFullDiskIsReportedAndEndsTheRun) {
  auto run = run_redirected(BIN + "/morvelt", {}, deep_, {.output = StandardOutput::FULL_DEVICE});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_TRUE(std::regex_match(run.error_output, report("Disk full", "MORVELT"))) << run.error_output;
  const int done = converted();
  EXPECT_GT(done, 0);
  EXPECT_LT(done, FILES);
}

// The real terminal's reading of a failed write to standard output, with the
// host's calls replaced: a reader who left goes unreported, the rest are run-
// time errors on standard error.
std::string standard_error;
int write_error = 0;

TEST(PosixTerminalDeviceOutput, EachWriteFailureIsGoneOrAnError) {
  struct Case {
    int reason;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {EPIPE, 0, nullptr},       {ENOSPC, 255, "Disk full"},     {EDQUOT, 255, "Disk full"},
      {EFBIG, 255, "Disk full"}, {EIO, 255, "Device I/O error"}, {ENXIO, 255, "Device I/O error"},
  };
  conventions::PosixCalls calls = conventions::real_posix_calls();
  calls.isatty = [](int) { return 0; };
  calls.sigaction = [](int, const struct sigaction*, struct sigaction*) { return 0; };
  calls.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
    if (fd == STDERR_FILENO) {
      standard_error.append(static_cast<const char*>(data), size);
      return static_cast<ssize_t>(size);
    }
    errno = write_error;
    return -1;
  };
  conventions::use_posix_calls(calls);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    standard_error.clear();
    write_error = c.reason;
    conventions::PosixTerminalDevice terminal;
    testing_support::TestRuntime use(terminal);
    std::string name = "morvelt";
    char* argv[] = {name.data()};
    const int code = conventions::run_program_on(use.runtime(), "MORVELT", 1, argv, [] {
      conventions::print_text(conventions::CONSOLE, "a line", conventions::SEP_LINE_END);
    });
    EXPECT_EQ(code, c.exit_code);
    if (c.message == nullptr) {
      EXPECT_EQ(standard_error, "");
    } else {
      EXPECT_TRUE(std::regex_match(standard_error, report(c.message, "MORVELT "))) << standard_error;
    }
  }
  conventions::use_posix_calls(conventions::real_posix_calls());
}

}  // namespace
