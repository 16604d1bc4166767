// A run that a signal ends still delivers what it printed to redirected
// output, up to its last finished line: the real kestrin writing into a pipe
// whose reader is slow, ended while it waits for room.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/support/piped_program.h"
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
EndedRun end_while_writing(const TemporaryDirectory& directory, const std::string& name,
                           const std::string& width, std::size_t read_before, int signal_number) {
  const testing_support::PipedProgram program =
      testing_support::start_piped(KESTRIN, {name, width}, directory.path());
  close(program.errors);
  EndedRun run;
  char buffer[4096];
  while (run.output.size() < read_before) {
    const ssize_t n = read(program.output, buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  usleep(200'000);  // the pipe fills; kestrin waits to write more
  kill(program.pid, signal_number);
  for (;;) {
    const ssize_t n = read(program.output, buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(program.output);
  waitpid(program.pid, &run.status, 0);
  return run;
}

TEST(EndedBySignal, RedirectedOutputKeepsEveryFinishedLine) {
  TemporaryDirectory directory;
  std::string letters;
  for (int k = 0; k < 2'000'000; ++k) letters += static_cast<char>('a' + k % 26);
  directory.write("LETTERS.BIN", letters);
  // Random bytes, whose 10s and 13s go out as line ends inside a line.
  std::string random(2'000'000, '\0');
  std::uint32_t seed = 1;
  for (char& byte : random) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 24);
  }
  directory.write("RANDOM.BIN", random);
  struct Case {
    const char* name;
    const char* width;
  };
  for (const Case c : {Case{"letters.bin", "64"}, Case{"random.bin", "80"}}) {
    const std::string whole = run_redirected(KESTRIN, {c.name, c.width}, directory.path()).output;
    ASSERT_GT(whole.size(), 2'000'000u);
    for (const int signal_number : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(testing::Message() << c.name << ", signal " << signal_number);
      const EndedRun run = end_while_writing(directory, c.name, c.width, 300'000, signal_number);
      ASSERT_TRUE(WIFSIGNALED(run.status));
      EXPECT_EQ(WTERMSIG(run.status), signal_number);
      // What came is what a whole run writes, up to the end of a line: the
      // lines still in the program's buffer too, not only what it had written.
      EXPECT_LT(run.output.size(), whole.size());
      std::size_t same = 0;
      while (same < run.output.size() && run.output[same] == whole[same]) ++same;
      EXPECT_EQ(same, run.output.size()) << "at " << same << " of " << run.output.size() << ": "
                                         << testing::PrintToString(run.output.substr(same, 80)) << " for "
                                         << testing::PrintToString(whole.substr(same, 80));
      EXPECT_TRUE(run.output.ends_with("\r\n"))
          << "ends with " << testing::PrintToString(run.output.substr(run.output.size() - 10));
    }
  }
}

}  // namespace
