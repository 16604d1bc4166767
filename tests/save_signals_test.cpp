// A signal that ends the program during a save: the new file beside the
// target goes with it, and the target stays byte for byte as it was or as
// finished. First the host's side (the temporary files it lists for the
// signal handlers), then the real morvelt stopped in the middle of a save
// and killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "posix/posix_file_system.h"
#include "posix/temporary_files.h"
#include "tests/support/morvelt_overlay_files.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

using conventions::HostError;
using conventions::PosixFileSystem;
using testing_support::TemporaryDirectory;

bool exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// What a signal handler would remove now is what create_temporary made and
// neither rename nor remove took away; never a file of the same name that
// is another's.
TEST(SaveSignals, TheHostListsATemporaryFileFromItsMakingToItsRenameOrRemoval) {
  TemporaryDirectory directory;
  PosixFileSystem host;
  const auto make = [&](const std::string& name) {
    int handle = -1;
    EXPECT_EQ(host.create_temporary(directory.file(name), 0644, handle), HostError::NONE) << name;
    host.close(handle);
  };
  make("saving");
  make("renamed");
  ASSERT_EQ(host.rename(directory.file("renamed"), directory.file("target")), HostError::NONE);
  make("removed");
  ASSERT_EQ(host.remove(directory.file("removed")), HostError::NONE);
  directory.write("removed", "made again by another");
  directory.write("taken", "another's");
  int handle = -1;
  ASSERT_EQ(host.create_temporary(directory.file("taken"), 0644, handle), HostError::EXISTS);

  conventions::remove_temporary_files();
  EXPECT_FALSE(exists(directory.file("saving")));
  EXPECT_TRUE(exists(directory.file("target")));
  EXPECT_EQ(directory.read("removed"), "made again by another");
  EXPECT_EQ(directory.read("taken"), "another's");
  EXPECT_EQ(host.remove(directory.file("saving")), HostError::NOT_FOUND);  // and forgotten
}

// An old overlay file whose texts are near their longest, so that its save
// takes a while.
morvelt_test::OldOverlay large_overlay(char fill) {
  morvelt_test::OldOverlay overlay = morvelt_test::sample_overlay();
  for (std::string& text : overlay.entry_texts) text.assign(32000, fill);
  for (auto& group : overlay.group_lines) {
    for (std::string& line : group) line.assign(32000, fill);
  }
  return overlay;
}

bool is_temporary(std::string_view name) { return name.starts_with(".~replacing-"); }

// Starts morvelt in `directory` with no terminal and every standard
// descriptor on /dev/null.
pid_t start_morvelt(const std::string& directory) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    for (int descriptor = 0; descriptor < 3; ++descriptor) ::dup2(null, descriptor);
    ::execl(PROGRAM_DIR "/morvelt", "morvelt", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// Waits until a save has made its new file, then stops the program while
// the file is there; false when the program ended first.
bool stop_during_a_save(pid_t program, int watch, const std::string& directory) {
  alignas(inotify_event) char events[4096];
  for (;;) {
    pollfd ready{watch, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) return false;
    const ssize_t length = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->len == 0 || !is_temporary(event->name)) continue;
      ::kill(program, SIGSTOP);
      int status = 0;
      if (::waitpid(program, &status, WUNTRACED) != program || !WIFSTOPPED(status)) return false;
      // Still there: the save is in progress. Gone: it was renamed into
      // place before the stop came, and the next save is waited for.
      if (exists(directory + "/" + event->name)) return true;
      ::kill(program, SIGCONT);
    }
  }
}

TEST(SaveSignals, AMorveltKilledDuringASaveLeavesNoTemporaryFile) {
  const std::vector<std::string> names = {"A.OVL", "B.OVL", "C.OVL"};
  std::vector<std::string> olds, news;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const morvelt_test::OldOverlay overlay = large_overlay(static_cast<char>('a' + k));
    olds.push_back(morvelt_test::old_layout(overlay));
    news.push_back(morvelt_test::new_layout(overlay));
  }
  for (const int signal_number : {SIGTERM, SIGHUP, SIGALRM}) {
    SCOPED_TRACE(strsignal(signal_number));
    TemporaryDirectory directory;
    for (std::size_t k = 0; k < names.size(); ++k) directory.write(names[k], olds[k]);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, directory.path().c_str(), IN_CREATE), 0);
    const pid_t program = start_morvelt(directory.path());
    ASSERT_GT(program, 0);
    const bool stopped = stop_during_a_save(program, watch, directory.path());
    ::close(watch);
    if (stopped) ::kill(program, signal_number);
    ::kill(program, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    ASSERT_TRUE(stopped) << "no save was caught in progress";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "status " << status;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(directory.path()))
      left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, names) << "something left beside the files";
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::string now = directory.read(names[k]);
      EXPECT_TRUE(now == olds[k] || now == news[k]) << names[k] << " is neither as before nor as finished";
    }
  }
}

}  // namespace
