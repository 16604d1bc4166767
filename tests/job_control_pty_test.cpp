// The real programs in a real interactive shell on a pseudo-terminal, with
// its jobs: a pause of kestrin under xargs, a program started in the
// background and brought to the foreground, and a parent killed under a
// waiting program. The keys at a wait are the waiting program's, and a
// program whose job left it behind ends instead of taking the shell's keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pty_screen.h"
#include "tests/support/read_file.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::process_state;
using testing_support::PtyScreen;
using testing_support::TemporaryDirectory;

// 30 lines of 10 bytes: the header pause, then a pause after 24 lines.
void write_lines(const TemporaryDirectory& directory) {
  std::string bytes;
  for (int line = 1; line <= 30; ++line)
    bytes += "line " + std::string(line < 10 ? "0" : "") + std::to_string(line) + "...";
  directory.write("DATA.BIN", bytes);
}

struct Process {
  pid_t pid;
  std::string name;
};

// The processes working in `directory`, with their names.
std::vector<Process> processes_in(const std::string& directory) {
  std::vector<Process> found;
  const std::filesystem::path wanted = std::filesystem::canonical(directory);
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path() / "cwd", error) != wanted || error) continue;
    std::string name = testing_support::read_file(entry.path() / "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    found.push_back({static_cast<pid_t>(std::stoi(pid)), name});
  }
  return found;
}

// The first process named `name` working in `directory`; -1 when none.
pid_t pid_in(const std::string& directory, const std::string& name) {
  for (const Process& process : processes_in(directory)) {
    if (process.name == name) return process.pid;
  }
  return -1;
}

bool runs_in(const std::string& directory, const std::string& name) { return pid_in(directory, name) > 0; }

// bash, interactive, with job control, in `directory`, the programs on its
// PATH and a prompt of its own.
class InteractiveShell : public ::testing::Test {
 protected:
  void SetUp() override {
    write_lines(directory_);
    screen_.start("/bin/bash", {"--norc", "--noprofile", "-i"}, directory_.path());
    run("PS1='ready> '; PATH=" PROGRAM_DIR ":$PATH; stty -g > modes-before");
  }

  // Types a command line and waits for its end: the next prompt.
  void run(const std::string& line) {
    prompts_ += 1;
    screen_.type(line + "\r");
    ASSERT_TRUE(wait_prompt()) << screen_.screen_text();
  }
  // Waits for one more prompt than counted so far.
  bool wait_prompt(int timeout_ms = 5000) {
    for (int waited = 0; waited < timeout_ms; waited += 50) {
      screen_.settle(50);
      if (prompt_count() >= prompts_) return true;
    }
    return false;
  }
  int prompt_count() const {
    int count = 0;
    for (std::size_t at = screen_.output().find("ready> "); at != std::string::npos;
         at = screen_.output().find("ready> ", at + 1))
      ++count;
    return count;
  }
  // The exit status of the last command, as the shell tells it.
  std::string status() {
    run("echo status=$?");
    const std::string& output = screen_.output();
    const std::size_t at = output.rfind("status=");
    return output.substr(at + 7, output.find_first_of("\r\n", at) - at - 7);
  }
  void expect_modes_as_found() {
    run("stty -g > modes-after");
    EXPECT_EQ(directory_.read("modes-after"), directory_.read("modes-before"));
  }
  // No program of the job died of the quit key's signal (the shell says
  // "Quit", and "(core dumped)" where cores are written).
  void expect_no_quit_signal() {
    EXPECT_EQ(screen_.screen_text().find("Quit"), std::string::npos) << screen_.screen_text();
  }

  TemporaryDirectory directory_;
  PtyScreen screen_;
  int prompts_ = 0;
};

// Under xargs kestrin's standard input is the pipe and its keys come from
// the terminal: at a pause Ctrl-C is a key, and Ctrl-\ ends kestrin alone.
TEST_F(InteractiveShell, KeysAtAPauseUnderXargsAreKestrinsOwn) {
  prompts_ += 1;
  screen_.type("echo data.bin 10 | xargs kestrin\r");
  ASSERT_TRUE(screen_.wait_for("(Hit key to begin dumping file to screen)")) << screen_.screen_text();
  screen_.settle();
  screen_.type("\x03");
  ASSERT_TRUE(screen_.wait_for("Hit a key... ( 24 )")) << screen_.screen_text();
  screen_.settle();
  EXPECT_TRUE(runs_in(directory_.path(), "xargs")) << "Ctrl-C at the pause must not end xargs";
  screen_.type("\x1c");
  ASSERT_TRUE(wait_prompt()) << screen_.screen_text();
  // kestrin ended with 131, which xargs tells as a command that failed.
  EXPECT_EQ(status(), "123");
  EXPECT_FALSE(runs_in(directory_.path(), "kestrin"));
  EXPECT_FALSE(runs_in(directory_.path(), "xargs"));
  expect_no_quit_signal();
  expect_modes_as_found();
}

// Started in the background, kestrin stops before it takes a key: the keys
// typed meanwhile are the shell's. Brought to the foreground, it shows its
// header and waits.
TEST_F(InteractiveShell, KestrinInTheBackgroundLeavesTheKeysToTheShellUntilFg) {
  run("kestrin data.bin 10 < /dev/null &");
  const pid_t kestrin = pid_in(directory_.path(), "kestrin");
  ASSERT_GT(kestrin, 0);
  for (int waited = 0; waited < 5000 && process_state(kestrin) != 'T'; waited += 20) screen_.settle(20);
  EXPECT_EQ(process_state(kestrin), 'T');
  run("echo for-the-shell");
  EXPECT_NE(screen_.screen_text().find("\nfor-the-shell\n"), std::string::npos) << screen_.screen_text();
  prompts_ += 1;
  screen_.type("fg\r");
  ASSERT_TRUE(screen_.wait_for("(Hit key to begin dumping file to screen)")) << screen_.screen_text();
  screen_.settle();
  screen_.type("x");
  ASSERT_TRUE(screen_.wait_for("Hit a key... ( 24 )")) << screen_.screen_text();
  screen_.settle();
  screen_.type("\x1c");
  ASSERT_TRUE(wait_prompt()) << screen_.screen_text();
  EXPECT_EQ(status(), "131");
  expect_modes_as_found();
}

// The parent of a waiting kestrin is killed: the shell takes the terminal
// back, and kestrin, left behind in the background, ends with 129 without
// writing another byte, instead of turning its pages over the shell's screen.
TEST_F(InteractiveShell, AProgramLeftBehindByItsJobEnds) {
  prompts_ += 1;
  screen_.type("sh -c '(kestrin data.bin 10; echo $? > status.txt)'\r");
  ASSERT_TRUE(screen_.wait_for("(Hit key to begin dumping file to screen)")) << screen_.screen_text();
  screen_.settle();
  // The first sh listed is the outer one, the parent of the subshell.
  const pid_t parent = pid_in(directory_.path(), "sh");
  ASSERT_GT(parent, 0);
  kill(parent, SIGKILL);
  ASSERT_TRUE(wait_prompt()) << screen_.screen_text();
  for (int waited = 0; waited < 3000 && directory_.read("status.txt").empty(); waited += 50)
    screen_.settle(50);
  EXPECT_EQ(directory_.read("status.txt"), "129\n");
  EXPECT_FALSE(runs_in(directory_.path(), "kestrin"));
  run("echo typed-for-the-shell");
  EXPECT_EQ(screen_.screen_text().find("line 01"), std::string::npos) << screen_.screen_text();
  EXPECT_NE(screen_.screen_text().find("\ntyped-for-the-shell\n"), std::string::npos)
      << screen_.screen_text();
}

}  // namespace
