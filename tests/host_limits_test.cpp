// The real programs under the limits a user can set on a process: too little
// address space, and a largest file size. Each ends with its report and exit
// code 255, never killed by a signal, and leaves the files as its rules say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/error_report.h"
#include "tests/support/morvelt_overlay_files.h"
#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

using testing_support::RunResult;

// `program` run in `directory` under prlimit with `limit` (as prlimit
// spells it), input and output redirected.
RunResult run_limited(const std::string& limit, const std::string& program, const std::string& directory,
                      const std::string& typed = {}) {
  return testing_support::run_redirected("/usr/bin/prlimit", {limit, PROGRAM_DIR "/" + program}, directory,
                                         typed);
}

// The output is `printed` (a pattern), then the report of `message`.
void expect_report(const RunResult& result, const std::string& printed, const std::string& message,
                   const std::string& module) {
  EXPECT_EQ(result.exit_code, 255) << result.output;
  const std::regex output(printed + testing_support::report_pattern(message, module));
  EXPECT_TRUE(std::regex_match(result.output, output)) << result.output;
}

// The line morvelt prints for a file: the current directory, then the name.
std::string morvelt_line(const std::string& name) { return R"(C:\\[^\r\n]*)" + name + "\r\n"; }

std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A sanitizer's shadow memory does not fit under an address-space limit.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ADDRESS_SANITIZER)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

TEST(HostLimits, MorveltWithTooLittleMemoryReportsItAndKeepsTheFile) {
  if (SANITIZED) GTEST_SKIP() << "no address-space limit under a sanitizer";
  // 282 texts of 32 000 bytes: a data set of some 9 MB, more than the
  // limit leaves once the program and its libraries are in.
  morvelt_test::OldOverlay overlay = morvelt_test::sample_overlay();
  for (std::string& text : overlay.entry_texts) text = std::string(32000, 'e');
  for (auto& group : overlay.group_lines) {
    for (std::string& line : group) line = std::string(32000, 'g');
  }
  const std::string old_bytes = morvelt_test::old_layout(overlay);
  testing_support::TemporaryDirectory directory;
  directory.write("BIG.OVL", old_bytes);
  const RunResult result = run_limited("--as=12582912", "morvelt", directory.path());
  expect_report(result, morvelt_line(R"(BIG\.OVL)"), "Out of memory", "MORVELT");
  EXPECT_EQ(directory.read("BIG.OVL"), old_bytes);
  EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"BIG.OVL"}) << "nothing left beside it";
}

// From the least address space in which the loader gets the program going
// up to where it runs through, in small steps: every run ends with exit code
// 0, or 255 and the report "Out of memory"; none dies of a signal (an abort
// before the report could be written, a core file).
TEST(HostLimits, TooLittleMemoryFromTheFirstInstructionIsReportedNeverAnAbort) {
  if (SANITIZED) GTEST_SKIP() << "no address-space limit under a sanitizer";
  struct Program {
    std::string name;
    std::vector<std::string> arguments;
    std::string typed;
  };
  const Program programs[] = {
      {"kestrin", {"x.ovl", "40"}, ""},
      {"morvelt", {}, ""},
      {"tulvan", {}, "my.cd\rSolo\rFirst\r\rOpening\r61\r**\r\r\r"},
  };
  const std::string old_bytes = morvelt_test::old_layout(morvelt_test::sample_overlay());
  for (const Program& program : programs) {
    auto run_under = [&](long limit) {
      testing_support::TemporaryDirectory directory;
      directory.write("X.OVL", old_bytes);
      std::vector<std::string> arguments{"--as=" + std::to_string(limit), PROGRAM_DIR "/" + program.name};
      arguments.insert(arguments.end(), program.arguments.begin(), program.arguments.end());
      return testing_support::run_redirected("/usr/bin/prlimit", arguments, directory.path(), program.typed);
    };
    auto loader_failed = [](const RunResult& result) {
      return result.exit_code == 127 && (result.output.find("shared libraries") != std::string::npos ||
                                         result.output.find("TLS") != std::string::npos);
    };
    // Where the loader gets through, in coarse steps; then the fine sweep.
    constexpr long COARSE = 64 * 1024;
    constexpr long FINE = 8 * 1024;
    long limit = 4 * 1024 * 1024;
    while (limit < 64 * 1024 * 1024 && loader_failed(run_under(limit))) limit += COARSE;
    limit = std::max(limit - COARSE, 4L * 1024 * 1024);
    int reports = 0;
    int runs_through = 0;
    for (int run = 0; run < 400 && runs_through < 3; ++run, limit += FINE) {
      const RunResult result = run_under(limit);
      if (loader_failed(result) && reports == 0 && runs_through == 0) continue;
      if (result.exit_code == 0) {
        ++runs_through;
        continue;
      }
      ASSERT_EQ(result.exit_code, 255) << program.name << " under " << limit << ": " << result.output;
      EXPECT_NE(result.output.find("Out of memory in module "), std::string::npos)
          << program.name << " under " << limit << ": " << result.output;
      ++reports;
    }
    EXPECT_GT(reports, 0) << program.name << ": the sweep never met too little memory";
    EXPECT_EQ(runs_through, 3) << program.name << ": the sweep never got to enough memory";
  }
}

TEST(HostLimits, MorveltUnderAFileSizeLimitReportsADiskFullAndKeepsTheFile) {
  // The new layout is longer than the old: a limit at the old size lets
  // the file be read and not written.
  const std::string old_bytes = morvelt_test::old_layout(morvelt_test::sample_overlay());
  testing_support::TemporaryDirectory directory;
  directory.write("XA.OVL", old_bytes);
  const RunResult result =
      run_limited("--fsize=" + std::to_string(old_bytes.size()), "morvelt", directory.path());
  expect_report(result, morvelt_line(R"(XA\.OVL)"), "Disk full", "MORVELT");
  EXPECT_EQ(directory.read("XA.OVL"), old_bytes);
  EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"XA.OVL"}) << "nothing left beside it";
}

TEST(HostLimits, TulvanUnderAFileSizeLimitKeepsTheWholeRecordsWritten) {
  // Four records of 230 bytes fit under 1 000, the fifth does not.
  std::string typed = "cd.dat\rVarious\rBest Of\r";
  for (int track = 1; track <= 6; ++track) typed += "Artist\rSong " + std::to_string(track) + "\r60\r";
  typed += "**\r\r\r";
  testing_support::TemporaryDirectory directory;
  const RunResult result = run_limited("--fsize=1000", "tulvan", directory.path(), typed);
  expect_report(result, "[\\s\\S]*", "Disk full", "TULVAN");
  const std::string made = directory.read("CD.DAT");
  EXPECT_EQ(made.size(), 4u * 230u)
      << "the records written before stay, the one that did not fit is not half there";
  EXPECT_EQ(made.substr(230 * 3, 7), "Artist ");
}

}  // namespace
