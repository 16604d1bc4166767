// The real programs asked for --help or --version alone, as a new user
// does first: the answer on standard output, and nothing else happens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/read_file.h"
#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::PtyScreen;
using testing_support::read_file;
using testing_support::run_redirected;
using testing_support::TemporaryDirectory;

const std::string BIN = PROGRAM_DIR;

// Every entry of a directory, by name, with the bytes of the files.
std::map<std::string, std::string> contents(const std::string& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    entries[entry.path().filename().string()] = entry.is_regular_file() ? read_file(entry.path()) : "";
  }
  return entries;
}

struct Case {
  std::string program;
  std::string option;
  std::string answer;  // what standard output begins with
};

// What --version writes behind its first line, as the GNU tools do.
#define COPYRIGHT_LINES                                    \
  "Copyright (C) 2026 the dos-console-tools developers.\n" \
  "No licence has been granted for this work yet: all rights are reserved.\n"

const Case CASES[] = {
    {"morvelt", "--help", "Usage: morvelt\n"},
    {"tulvan", "--help", "Usage: tulvan\n"},
    {"kestrin", "--help", "Usage: kestrin FILE [WIDTH]\n"},
    {"morvelt", "--version", "morvelt (dos-console-tools) " PROGRAM_VERSION "\n" COPYRIGHT_LINES},
    {"tulvan", "--version", "tulvan (dos-console-tools) " PROGRAM_VERSION "\n" COPYRIGHT_LINES},
    {"kestrin", "--version", "kestrin (dos-console-tools) " PROGRAM_VERSION "\n" COPYRIGHT_LINES},
};

// Old-layout overlay files, which morvelt would convert.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& file : std::filesystem::directory_iterator(SOURCE_DIR "/examples/overlays")) {
      std::filesystem::copy_file(file.path(), directory_.file(file.path().filename().string()));
    }
    before_ = contents(directory_.path());
    ASSERT_EQ(before_.size(), 4u);
  }
  TemporaryDirectory directory_;
  std::map<std::string, std::string> before_;
};

TEST_F(CommandLineTest, HelpAndVersionAnswerOnStandardOutputAndTouchNoFile) {
  for (const Case& c : CASES) {
    auto run = run_redirected(BIN + "/" + c.program, {c.option}, directory_.path());
    EXPECT_EQ(run.exit_code, 0) << c.program << " " << c.option;
    EXPECT_EQ(run.output.rfind(c.answer, 0), 0u) << c.program << " " << c.option << ":\n" << run.output;
    // Plain lines for the shell: no carriage returns, no escape sequences.
    EXPECT_EQ(run.output.find_first_of("\r\x1b"), std::string::npos) << c.program << " " << c.option;
    if (c.option == "--version") {
      EXPECT_EQ(run.output, c.answer);
    }
    EXPECT_EQ(contents(directory_.path()), before_) << c.program << " " << c.option;
  }
}

TEST_F(CommandLineTest, AtATerminalTheAnswerIsPlainTextAndTheTerminalStaysAsItWas) {
  for (const Case& c : CASES) {
    PtyScreen screen;
    screen.start(BIN + "/" + c.program, {c.option}, directory_.path());
    ASSERT_EQ(screen.wait_exit(), 0) << c.program << " " << c.option;
    EXPECT_EQ(screen.output().find('\x1b'), std::string::npos) << c.program << " " << c.option;
    EXPECT_EQ(screen.row(1) + "\n", c.answer.substr(0, c.answer.find('\n') + 1)) << c.program;
    EXPECT_TRUE(screen.echo_and_canonical_on()) << c.program << " " << c.option;
    EXPECT_EQ(contents(directory_.path()), before_) << c.program << " " << c.option;
  }
}

TEST(ManualPages, CarryTheVersionOfTheirPrograms) {
  for (const char* page : {"morvelt", "tulvan", "kestrin"}) {
    std::string text = read_file(std::string(MANUAL_DIR "/") + page + ".1");
    EXPECT_NE(text.find("\"" PROGRAM_VERSION "\""), std::string::npos) << page;
    EXPECT_EQ(text.find("@PROJECT_"), std::string::npos) << page;
  }
}

}  // namespace
