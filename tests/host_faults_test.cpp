// Whole runs of morvelt and tulvan on real files while the host fails: the
// Nth system call fails, for every N in turn, with a full disk, an I/O
// error or an interruption. After each run every file is as before or as
// finished, with its owner and mode, no temporary file is left, and the exit
// code and the report say which: beside the file, in place, and where the
// owner is given or kept. And directories that the host refuses to show are
// errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "cd_file_maker/make_cd_file.h"
#include "overlay_converter/convert_all_overlays.h"
#include "testing/fake_terminal.h"
#include "testing/posix_call_faults.h"
#include "testing/test_runtime.h"
#include "tests/support/another_user.h"
#include "tests/support/cd_record_bytes.h"
#include "tests/support/error_report.h"
#include "tests/support/read_file.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

using Files = std::map<std::string, std::string>;  // name to bytes

const fs::path EXAMPLES = fs::path(SOURCE_DIR) / "examples" / "overlays";

// A run of a program in a real temporary directory that is its working
// directory, on a fake terminal with redirected input and output.
class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal_.output_terminal = false;
    terminal_.input_terminal = false;
  }

  Files files() const {
    Files now;
    for (const auto& entry : fs::directory_iterator(directory_.path())) {
      now[entry.path().filename()] = read_file(entry.path());
    }
    return now;
  }
  void put_back(const Files& wanted) {
    for (const auto& entry : fs::directory_iterator(directory_.path())) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : wanted) directory_.write(name, bytes);
  }
  int run(const char* module, void (*routine)(), const std::string& typed = {}) {
    terminal_.output.clear();
    terminal_.clear_input();
    terminal_.type(typed);
    return use_.run(module, {}, routine);
  }

  // The message of the error report that ends the output, or "" for none.
  std::string reported(const std::string& module) const {
    return testing_support::reported_message(terminal_.output, module);
  }

  testing_support::EnteredDirectory directory_;
  testing_support::FakeTerminal terminal_;
  testing_support::TestRuntime use_{terminal_};
};

// What an injected errno may be reported as, by the failed call.
bool names_the_fault(int error, const std::string& call, const std::string& message) {
  if (error == EIO) return message == "Device I/O error";
  static const std::set<std::string> WRITES{"pwrite", "write", "ftruncate", "close", "rename"};
  if (WRITES.count(call) != 0) return message == "Disk full";
  // Any other refusal is what the opening rules and the device faults give.
  static const std::set<std::string> OTHERS{"Disk full",        "Too many files",
                                            "File not found",   "Path/File access error",
                                            "Device I/O error", "Device unavailable"};
  return OTHERS.count(message) != 0;
}

// Sweeps the Nth call, N = 1, 2, ... until a run meets no fault, for each
// errno; `check` looks at the files after each run.
template <typename Run, typename Check>
void sweep(const Run& run, const Check& check) {
  testing_support::PosixCallFaults faults;
  for (const int error : {ENOSPC, EIO, EINTR}) {
    for (int call = 1;; ++call) {
      SCOPED_TRACE("errno " + std::to_string(error) + ", call " + std::to_string(call));
      faults.fail_call(call, error);
      const int exit_code = run();
      const bool hit = faults.hit();
      const std::string failed = faults.failed_call();
      faults.reset();
      SCOPED_TRACE("failed: " + failed);
      check(error, failed, exit_code);
      if (!hit || ::testing::Test::HasFatalFailure()) break;
      ASSERT_LT(call, 500) << "the run never ends";
    }
  }
}

// Owner, group and permission bits of a file, as "uid:gid:mode".
std::string owner_and_mode(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return "missing";
  std::ostringstream text;
  text << status.st_uid << ":" << status.st_gid << ":" << std::oct << (status.st_mode & 07777);
  return text.str();
}

class MorveltRun : public HostRun {
 protected:
  // Sweeps morvelt over every call, `arrange` putting the files as before
  // each run: after it every file is as before or as finished, no other file
  // is there, `kept` (owner, group and mode of the overlay files) still
  // holds, and exit code 0 comes only when the work is finished.
  void sweep_morvelt(const std::function<void()>& arrange, const Files& before, const Files& finished,
                     const std::map<std::string, std::string>& kept = {}) {
    sweep(
        [&] {
          arrange();
          return run("MORVELT", morvelt::convert_all_overlays);
        },
        [&](int error, const std::string& failed, int exit_code) {
          const Files now = files();
          for (const auto& [name, bytes] : now) {
            const bool as_before = before.count(name) != 0 && before.at(name) == bytes;
            const bool as_finished = finished.count(name) != 0 && finished.at(name) == bytes;
            EXPECT_TRUE(as_before || as_finished) << name << " is neither as before nor as finished";
          }
          for (const auto& [name, bytes] : before) EXPECT_EQ(now.count(name), 1u) << name << " is gone";
          for (const auto& [name, owner] : kept) EXPECT_EQ(owner_and_mode(name), owner) << name;
          if (exit_code == 0) {
            EXPECT_EQ(now, finished) << "exit code 0 with work not done";
          } else {
            EXPECT_NE(error, EINTR) << "an interrupted call must be made again";
            EXPECT_EQ(exit_code, 255);
            const std::string message = reported("MORVELT");
            EXPECT_TRUE(names_the_fault(error, failed, message)) << "reported: " << terminal_.output;
          }
        });
  }
  // The files after a run without faults.
  Files finished_after(const std::function<void()>& arrange) {
    arrange();
    EXPECT_EQ(run("MORVELT", morvelt::convert_all_overlays), 0) << terminal_.output;
    return files();
  }
};

TEST_F(MorveltRun, UnderAFailingCallEveryFileIsAsBeforeOrAsFinished) {
  // Two old files, one of them naming the record file MINES.REC, and one
  // already converted, which is read through as bytes and left alone.
  put_back({{"FOREST.OVL", read_file(EXAMPLES / "FOREST.OVL")}});
  ASSERT_EQ(run("MORVELT", morvelt::convert_all_overlays), 0);
  const Files before = {{"CASTLE.OVL", read_file(EXAMPLES / "CASTLE.OVL")},
                        {"MINES.OVL", read_file(EXAMPLES / "MINES.OVL")},
                        {"FOREST.OVL", files().at("FOREST.OVL")}};
  const auto arrange = [&] { put_back(before); };
  const Files finished = finished_after(arrange);
  ASSERT_EQ(finished.size(), 4u);
  ASSERT_EQ(finished.at("MINES.REC"), "");
  ASSERT_NE(finished.at("CASTLE.OVL"), before.at("CASTLE.OVL"));
  sweep_morvelt(arrange, before, finished);
}

// A file of two names is rewritten in place: every failure before the old
// bytes are overwritten leaves them, and one after puts them back.
TEST_F(MorveltRun, InPlaceUnderAFailingCallTheFileIsAsBeforeOrAsFinished) {
  const std::string old = read_file(EXAMPLES / "CASTLE.OVL");
  const Files before = {{"CASTLE.OVL", old}, {"SECOND.DAT", old}};
  const auto arrange = [&] {
    put_back({{"CASTLE.OVL", old}});
    ASSERT_EQ(::link("CASTLE.OVL", "SECOND.DAT"), 0);
  };
  const Files finished = finished_after(arrange);
  ASSERT_NE(finished.at("SECOND.DAT"), old) << "not rewritten in place";
  sweep_morvelt(arrange, before, finished);
}

// Root gives the new file beside the old one the old one's owner, group and
// permissions; a fault in doing so leaves the old file.
TEST_F(MorveltRun, GivingTheNewFileItsOwnerUnderAFailingCall) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file away";
  const std::string old = read_file(EXAMPLES / "CASTLE.OVL");
  const auto arrange = [&] {
    put_back({{"CASTLE.OVL", old}});
    ASSERT_EQ(::chown("CASTLE.OVL", 65534, 65534), 0);
    ASSERT_EQ(::chmod("CASTLE.OVL", 0664), 0);
  };
  const Files finished = finished_after(arrange);
  sweep_morvelt(arrange, {{"CASTLE.OVL", old}}, finished, {{"CASTLE.OVL", "65534:65534:664"}});
}

// Another user may write root's file but not give it away: the file is
// rewritten in place and stays root's, with its mode, under every failure.
TEST_F(MorveltRun, AnotherUsersFileKeepsItsOwnerUnderAFailingCall) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root's file and another user";
  const std::string old = read_file(EXAMPLES / "CASTLE.OVL");
  put_back({{"CASTLE.OVL", old}});
  ASSERT_EQ(::chmod("CASTLE.OVL", 0666), 0);
  ASSERT_EQ(::chmod(".", 0777), 0);
  const std::string result = testing_support::as_another_user([&] {
    // The file is root's: only its bytes are put back.
    const auto arrange = [&] {
      for (const auto& entry : fs::directory_iterator(".")) {
        if (entry.path().filename() != "CASTLE.OVL") fs::remove_all(entry.path());
      }
      std::ofstream(std::string("CASTLE.OVL"), std::ios::binary | std::ios::trunc) << old;
    };
    const Files finished = finished_after(arrange);
    sweep_morvelt(arrange, {{"CASTLE.OVL", old}}, finished, {{"CASTLE.OVL", "0:0:666"}});
    return std::string(::testing::Test::HasFailure() ? "failed in the child (see above)" : "");
  });
  EXPECT_EQ(result, "");
  EXPECT_EQ(owner_and_mode("CASTLE.OVL"), "0:0:666");
  EXPECT_NE(read_file("CASTLE.OVL"), old);
  EXPECT_EQ(files().size(), 1u);
}

TEST_F(HostRun, TulvanUnderAFailingCallKeepsTheRecordsWrittenWhole) {
  const std::string answers(testing_support::TWO_TRACK_ANSWERS);
  const std::string finished = testing_support::two_track_cd_file();
  ASSERT_EQ(run("TULVAN", tulvan::make_cd_file, answers), 0) << terminal_.output;
  ASSERT_EQ(files(), (Files{{"CD.DAT", finished}}));

  sweep(
      [&] {
        put_back({});
        return run("TULVAN", tulvan::make_cd_file, answers);
      },
      [&](int error, const std::string& failed, int exit_code) {
        const Files now = files();
        EXPECT_LE(now.size(), 1u) << "nothing but the CD file";
        // The records put before a failure stay, each of them whole.
        const std::string made = now.count("CD.DAT") != 0 ? now.at("CD.DAT") : "";
        EXPECT_EQ(made.size() % 230, 0u);
        EXPECT_EQ(made, finished.substr(0, made.size()));
        if (exit_code == 0) {
          EXPECT_EQ(made, finished) << "exit code 0 with work not done";
        } else {
          EXPECT_NE(error, EINTR) << "an interrupted call must be made again";
          EXPECT_EQ(exit_code, 255);
          const std::string message = reported("TULVAN");
          EXPECT_TRUE(names_the_fault(error, failed, message)) << "reported: " << terminal_.output;
        }
      });
}

// ---- Directories the host will not show -------------------------------------------------

// Runs morvelt in this process as a user who is not root, who may not list
// the directory; what it wrote and its exit code, through a pipe.
TEST_F(HostRun, MorveltInADirectoryItMayNotListReportsIt) {
  const std::string old = read_file(EXAMPLES / "CASTLE.OVL");
  directory_.write("CASTLE.OVL", old);
  ASSERT_EQ(::chmod(directory_.path().c_str(), 0333), 0);
  const std::string result = testing_support::as_another_user([&] {
    const int exit_code = run("MORVELT", morvelt::convert_all_overlays);
    return std::to_string(exit_code) + " " + reported("MORVELT");
  });
  ASSERT_EQ(::chmod(directory_.path().c_str(), 0755), 0);
  EXPECT_EQ(result, "255 Path/File access error");
  EXPECT_EQ(files(), (Files{{"CASTLE.OVL", old}}));
}

}  // namespace
