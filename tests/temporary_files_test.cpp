// The place that keeps the temporary files a signal must remove.
#include "posix/temporary_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "posix/signal_deferral.h"
#include "posix/terminal_signals.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace conventions;
using testing_support::TemporaryDirectory;

bool exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(TemporaryFilesTest, RemovesWhatIsRememberedAndNotForgotten) {
  TemporaryDirectory directory;
  for (const char* name : {"kept", "saving", "renamed"}) directory.write(name, "x");
  ASSERT_TRUE(remember_temporary_file(directory.file("saving")));
  ASSERT_TRUE(remember_temporary_file(directory.file("renamed")));
  forget_temporary_file(directory.file("renamed"));
  forget_temporary_file(directory.file("never remembered"));
  remove_temporary_files();
  EXPECT_FALSE(exists(directory.file("saving")));
  EXPECT_TRUE(exists(directory.file("renamed")));
  EXPECT_TRUE(exists(directory.file("kept")));
  forget_temporary_file(directory.file("saving"));
}

TEST(TemporaryFilesTest, EverySlotCanBeUsedAndFreedAgain) {
  std::vector<std::string> paths;
  for (std::size_t k = 0; k < TEMPORARY_FILE_SLOTS; ++k) {
    paths.push_back("/nonexistent/slot-" + std::to_string(k));
    ASSERT_TRUE(remember_temporary_file(paths.back()));
  }
  EXPECT_FALSE(remember_temporary_file("/nonexistent/one too many"));
  forget_temporary_file(paths[7]);
  EXPECT_TRUE(remember_temporary_file("/nonexistent/in slot 7"));
  forget_temporary_file("/nonexistent/in slot 7");
  for (const std::string& path : paths) forget_temporary_file(path);
}

// A program killed during a save leaves no temporary file behind, and dies
// of the signal all the same.
TEST(TemporaryFilesTest, ASignalThatEndsTheProgramRemovesThem) {
  TemporaryDirectory directory;
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGRTMIN}) {
    directory.write(".~replacing-1", "half a file");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      terminal_signals::install(-1);
      remember_temporary_file(directory.file(".~replacing-1"));
      kill(getpid(), signal_number);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_FALSE(exists(directory.file(".~replacing-1"))) << signal_number;
  }
}

// A signal that ends the program waits for a stretch that must not be cut
// (a file made and told of, a rewrite in place), then ends it all the same;
// a signal that a fault raises does not wait.
TEST(TemporaryFilesTest, ASignalWaitsForTheStretchItMustNotCut) {
  TemporaryDirectory directory;
  struct Case {
    int signal_number;
    bool waits;
  };
  for (const Case c : {Case{SIGTERM, true}, Case{SIGHUP, true}, Case{SIGXCPU, true}, Case{SIGRTMIN, true},
                       Case{SIGSEGV, false}, Case{SIGABRT, false}}) {
    std::filesystem::remove(directory.file("after the signal"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      terminal_signals::install(-1);
      signal_deferral::begin();
      signal_deferral::begin();
      kill(getpid(), c.signal_number);
      directory.write("after the signal", "the stretch went on");
      signal_deferral::end();
      directory.write("after the signal", "the inner end is not the end");
      signal_deferral::end();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << c.signal_number;
    EXPECT_EQ(exists(directory.file("after the signal")), c.waits) << c.signal_number;
    if (c.waits) {
      EXPECT_EQ(directory.read("after the signal"), "the inner end is not the end");
    }
  }
}

}  // namespace
