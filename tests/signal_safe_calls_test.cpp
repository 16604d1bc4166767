// The write and the mode setting that the flow and the signal handlers share:
// every byte in pieces, calls cut short made again, and the ends that give up.
#include "posix/signal_safe_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "posix/posix_calls.h"

namespace {

using namespace conventions;
using namespace std::chrono_literals;

// A pipe for one test, both ends closed at its end.
struct Pipe {
  Pipe() {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    reader = ends[0];
    writer = ends[1];
  }
  ~Pipe() {
    close_reader();
    if (writer >= 0) close(writer);
  }
  void close_reader() {
    if (reader >= 0) close(reader);
    reader = -1;
  }
  std::string read_all() {
    close(writer);
    writer = -1;
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;)
      bytes.append(chunk, static_cast<std::size_t>(n));
    return bytes;
  }
  int reader = -1;
  int writer = -1;
};

// The host's calls with the first of them failing as the test says.
std::vector<int> failures;  // errno of each call that fails, in turn, then the real calls
std::vector<std::size_t> write_sizes;

class SignalSafeCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    failures.clear();
    write_sizes.clear();
    calls.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
      if (!failures.empty()) {
        errno = failures.front();
        failures.erase(failures.begin());
        return errno == 0 ? 0 : -1;  // 0 for a write that takes nothing
      }
      write_sizes.push_back(size);
      return real_posix_calls().write(fd, data, size);
    };
    calls.tcsetattr = [](int, int, const struct termios*) {
      if (failures.empty()) return 0;
      errno = failures.front();
      failures.erase(failures.begin());
      return -1;
    };
    use_posix_calls(calls);
  }
  void TearDown() override { use_posix_calls(real_posix_calls()); }

  // The table in use until the test ends.
  PosixCalls calls = real_posix_calls();
};

TEST_F(SignalSafeCallsTest, WritesEveryByteInPiecesThroughCallsCutShort) {
  Pipe pipe;
  std::string bytes;
  for (int k = 0; k < 10000; ++k) bytes += static_cast<char>('a' + k % 26);
  failures = {EINTR, EAGAIN};
  ASSERT_TRUE(signal_safe::write_all(pipe.writer, bytes, PIPE_BUF, signal_safe::Clock::now() + 10s));
  EXPECT_EQ(pipe.read_all(), bytes);
  std::size_t written = 0;
  for (std::size_t size : write_sizes) {
    EXPECT_LE(size, PIPE_BUF);
    written += size;
  }
  EXPECT_EQ(written, bytes.size());
}

TEST_F(SignalSafeCallsTest, GivesUpWhenTheBytesCannotGo) {
  // A reader who left is an error of the write, not a signal that ends the test.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGPIPE, &ignore, &before);
  struct Case {
    const char* what;
    bool reader_left;
    bool fill_the_pipe;
    std::vector<int> failures;
  };
  const Case cases[] = {
      {"a reader who left", true, false, {}},
      {"a full pipe that nobody reads, until the deadline", false, true, {}},
      {"a write that fails", false, false, {EIO}},
      {"a write that takes nothing", false, false, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pipe pipe;
    if (c.reader_left) pipe.close_reader();
    if (c.fill_the_pipe) {
      ASSERT_EQ(fcntl(pipe.writer, F_SETFL, O_NONBLOCK), 0);
      const std::string block(4096, 'x');
      while (write(pipe.writer, block.data(), block.size()) > 0) {
      }
    }
    failures = c.failures;
    EXPECT_FALSE(signal_safe::write_all(pipe.writer, "bytes", PIPE_BUF, signal_safe::Clock::now() + 50ms));
  }
  sigaction(SIGPIPE, &before, nullptr);
}

TEST_F(SignalSafeCallsTest, SetsModesAgainAfterASignalAndTellsARefusal) {
  struct Case {
    std::vector<int> failures;
    bool set;
  };
  const Case cases[] = {
      {{}, true},
      {{EINTR, EINTR}, true},
      // The terminal refuses a program its job left behind, or it hung up.
      {{EINTR, EIO}, false},
  };
  struct termios modes {};
  for (const Case& c : cases) {
    failures = c.failures;
    EXPECT_EQ(signal_safe::set_modes(0, modes), c.set);
    EXPECT_TRUE(failures.empty());
  }
}

}  // namespace
