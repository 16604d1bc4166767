// A run that a signal ends still delivers what it printed to redirected
// output, up to its last finished line: the real kestrin writing into a pipe
// whose reader is slow, ended while it waits for room.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::run_redirected;
using testing_support::TemporaryDirectory;

const std::string KESTRIN = PROGRAM_DIR "/kestrin";

struct EndedRun {
  std::string output;
  int status = 0;
};

// kestrin's output read from a pipe: once `read_before` bytes are read and
// the pipe has filled up behind them, `signal_number` ends the program;
// then everything it still writes is read.
EndedRun end_while_writing(const TemporaryDirectory& directory, std::size_t read_before, int signal_number) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid();
    if (chdir(directory.path().c_str()) != 0) _exit(126);
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(ends[1], 1);
    close(ends[0]);
    close(ends[1]);
    execl(KESTRIN.c_str(), KESTRIN.c_str(), "letters.bin", "64", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  EndedRun run;
  char buffer[4096];
  while (run.output.size() < read_before) {
    const ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  usleep(200'000);  // the pipe fills; kestrin waits to write more
  kill(child, signal_number);
  for (;;) {
    const ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(ends[0]);
  waitpid(child, &run.status, 0);
  return run;
}

TEST(EndedBySignal, RedirectedOutputKeepsEveryFinishedLine) {
  TemporaryDirectory directory;
  std::string letters;
  for (int k = 0; k < 2'000'000; ++k) letters += static_cast<char>('a' + k % 26);
  directory.write("LETTERS.BIN", letters);
  const std::string whole = run_redirected(KESTRIN, {"letters.bin", "64"}, directory.path()).output;
  ASSERT_GT(whole.size(), 2'000'000u);
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    const EndedRun run = end_while_writing(directory, 300'000, signal_number);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << signal_number;
    EXPECT_EQ(WTERMSIG(run.status), signal_number);
    // What came is what a whole run writes, up to the end of a line: the
    // lines still in the program's buffer too, not only what it had written.
    EXPECT_LT(run.output.size(), whole.size());
    std::size_t same = 0;
    while (same < run.output.size() && run.output[same] == whole[same]) ++same;
    EXPECT_EQ(same, run.output.size()) << signal_number << " at " << same << " of " << run.output.size()
                                       << ": " << testing::PrintToString(run.output.substr(same, 80))
                                       << " for " << testing::PrintToString(whole.substr(same, 80));
    EXPECT_TRUE(run.output.ends_with("\r\n"))
        << "ends with " << testing::PrintToString(run.output.substr(run.output.size() - 10));
  }
}

}  // namespace
