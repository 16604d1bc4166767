// The converter on an in-memory file system with faults: a save that fails
// at any point leaves the file exactly as it was, and nothing beside it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "conventions/program.h"
#include "overlay_converter/convert_all_overlays.h"
#include "ports/terminal_device.h"
#include "testing/fake_file_system.h"
#include "testing/fake_terminal.h"
#include "testing/test_runtime.h"
#include "tests/support/error_report.h"
#include "tests/support/morvelt_overlay_files.h"

namespace {

using conventions::HostError;
using morvelt_test::new_layout;
using morvelt_test::old_layout;
using morvelt_test::OldOverlay;
using morvelt_test::sample_overlay;
using testing_support::FakeFileSystem;
using testing_support::FileOperation;

// Runs the converter over a simulated /work directory, makes chosen host calls or writes fail, and
// compares what is left with two fixed images: the old layout and its finished conversion. A test
// arranges files and faults on the fake, calls run(), then checks the exit code, the end of the
// screen text and the state of the files. Tests that loop lift their faults with clear_faults()
// after each run, before the next round is arranged. SaveFaultTest repeats the work for a table of
// ownership and link situations, where either image is accepted as long as the exit code agrees
// with it.
const std::string OLD = old_layout(sample_overlay());
const std::string NEW = new_layout(sample_overlay());

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_.add_directory("/work");
    // The converter gets no arguments, so it works on this directory, which its screen lines call
    // C:\WORK.
    fake_.set_working_directory("/work");
    terminal_.output_terminal = false;
    terminal_.input_terminal = false;
  }

  int run() {
    // Drops the text of the run before, so that tests calling run() in a loop check only the
    // latest output.
    terminal_.output.clear();
    return use_.run("MORVELT", {}, morvelt::convert_all_overlays);
  }

  bool reported(const std::string& message) {
    // The report has to stand at the very end of the output; screen lines may come before it. The
    // message becomes part of a regular expression, so a caller can pass a pattern instead of
    // fixed words.
    return std::regex_search(terminal_.output,
                             std::regex(testing_support::report_pattern(message, "MORVELT") + "$"));
  }

  FakeFileSystem fake_;
  testing_support::FakeTerminal terminal_;
  // Built from references to the two members above, so it must stay declared after them: members
  // are constructed in declaration order and destroyed in reverse.
  testing_support::TestRuntime use_{terminal_, fake_};
};

TEST_F(FaultTest, ConvertsOnTheFakeAsOnADisk) {
  fake_.add_file("/work/XA.OVL", OLD, 0640);
  EXPECT_EQ(run(), 0) << terminal_.output;
  EXPECT_EQ(terminal_.output, "C:\\WORKXA.OVL\r\n");
  EXPECT_EQ(fake_.contents("/work/XA.OVL"), NEW);
  EXPECT_EQ(fake_.permissions_of("/work/XA.OVL"), 0640u) << "the new file keeps the permissions";
  EXPECT_EQ(fake_.names("/work"), std::vector<std::string>{"XA.OVL"});
  EXPECT_EQ(fake_.open_handles(), 0);
}

TEST_F(FaultTest, AFullDiskAtAnyByteLeavesTheFileAsItWas) {
  fake_.add_file("/work/XA.OVL", OLD);
  // Every offset around the transfer buffer's edges, and a spread between.
  std::vector<std::int64_t> offsets;
  for (std::int64_t at = 0; at < static_cast<std::int64_t>(NEW.size()); at += 211) offsets.push_back(at);
  for (std::int64_t edge : {511, 512, 513, 1023, 1024, 1025}) offsets.push_back(edge);
  // The tightest failing case: one byte of room too few for the new content.
  offsets.push_back(static_cast<std::int64_t>(NEW.size()) - 1);
  for (std::int64_t at : offsets) {
    SCOPED_TRACE(at);
    fake_.fail_writes_after(at);
    EXPECT_EQ(run(), 255);
    EXPECT_TRUE(reported("Disk full")) << terminal_.output;
    fake_.clear_faults();
    // The file is added only once, before the loop, so each round starts from what the last one
    // left. This check also confirms the starting state of the next round.
    EXPECT_EQ(fake_.contents("/work/XA.OVL"), OLD);
    EXPECT_EQ(fake_.names("/work"), std::vector<std::string>{"XA.OVL"}) << "nothing left beside it";
    EXPECT_EQ(fake_.open_handles(), 0);
  }
  // With room for every byte the same run converts the file.
  fake_.fail_writes_after(static_cast<std::int64_t>(NEW.size()));
  EXPECT_EQ(run(), 0) << terminal_.output;
  EXPECT_EQ(fake_.contents("/work/XA.OVL"), NEW);
}

// The ways a save goes: beside the file, or in place, where the file has
// a second name or belongs to another user; and as root, who gives the new
// file the owner and the permissions of the old one.
struct Save {
  // Not only a label for the trace: the full-disk test below looks for the prefix "in place" to
  // decide how much room a save needs, so a changed wording changes its limits.
  const char* what;
  std::uint32_t user;
  std::uint32_t owner;
  std::uint32_t permissions;
  // A full path. The checks after a run expect the name second.dat literally, so another name has
  // to be changed there too.
  const char* second_name;  // or null
};
// In the third row user 1000 does not own the file, so the owner's bits do not help; 0666 is what
// lets that user write.
const Save SAVES[] = {
    {"beside", 1000, 1000, 0640, nullptr},
    {"in place, a second name", 1000, 1000, 0640, "/work/second.dat"},
    {"in place, another user's file", 1000, 0, 0666, nullptr},
    {"beside, given to its owner by root", 0, 2000, 0666, nullptr},
};

class SaveFaultTest : public FaultTest {
 protected:
  // Rebuilds /work from nothing, because the round before may have left a converted file. Faults
  // go first, so that they cannot hit the calls made here, and the hard link comes last because it
  // needs the file to exist.
  void arrange(const Save& save) {
    fake_.clear_faults();
    for (const std::string& name : fake_.names("/work")) fake_.remove("/work/" + name);
    fake_.set_user(save.user);
    fake_.add_file("/work/XA.OVL", OLD, save.permissions);
    // Skipped when owner and user agree, which relies on a newly added file belonging to the
    // current user.
    if (save.owner != save.user) fake_.set_owner("/work/XA.OVL", save.owner);
    if (save.second_name != nullptr) fake_.add_hard_link(save.second_name, "/work/XA.OVL");
  }
  // After a run: the file as before or as finished under every name, with
  // its owner and permissions, nothing beside it, and exit code 0 only when
  // finished (a close that fails once the new content is in place is still
  // reported).
  void expect_before_or_finished(const Save& save, int exit_code) {
    const std::string now = fake_.contents("/work/XA.OVL");
    EXPECT_TRUE(now == OLD || now == NEW) << "neither as before nor as finished";
    if (exit_code == 0) {
      EXPECT_EQ(now, NEW) << "exit code 0 with work not done";
    } else {
      EXPECT_EQ(exit_code, 255);
      // Which message appears depends on the call that failed, so any wording made of these
      // characters will do.
      EXPECT_TRUE(reported("[A-Za-z/ -]+")) << terminal_.output;
    }
    EXPECT_EQ(fake_.owner_of("/work/XA.OVL"), save.owner);
    EXPECT_EQ(fake_.permissions_of("/work/XA.OVL"), save.permissions);
    std::vector<std::string> names{"XA.OVL"};
    if (save.second_name != nullptr) {
      names.push_back("second.dat");
      // Both names must still show the same content. A new file renamed over XA.OVL would part
      // them and leave the old text under the second name.
      EXPECT_EQ(fake_.contents(save.second_name), now);
    }
    // The lists are compared in order, with XA.OVL before second.dat.
    EXPECT_EQ(fake_.names("/work"), names) << "nothing left beside it";
    EXPECT_TRUE(fake_.temporary_files().empty());
    EXPECT_EQ(fake_.open_handles(), 0);
  }
};

TEST_F(SaveFaultTest, AFailureAtAnyCallLeavesTheFileAsBeforeOrAsFinished) {
  for (const Save& save : SAVES) {
    for (const HostError reason : {HostError::NO_SPACE, HostError::IO_ERROR, HostError::ACCESS_REFUSED}) {
      // Has no upper bound: call 1 fails in the first round, call 2 in the next, and so on. If a
      // run made 40 host calls, rounds 1 to 40 would each break one, and round 41 would meet no
      // failure and end the loop.
      for (int call = 1;; ++call) {
        SCOPED_TRACE(std::string(save.what) + ", reason " + std::to_string(static_cast<int>(reason)) +
                     ", call " + std::to_string(call));
        arrange(save);
        fake_.fail_call(call, reason);
        const int exit_code = run();
        // Asked before clear_faults(), while the answer still belongs to this round.
        const bool failed = fake_.call_failed();
        fake_.clear_faults();
        expect_before_or_finished(save, exit_code);
        // HasFailure() stays true for the rest of the test, so after a failed check each remaining
        // combination runs one round only instead of flooding the log.
        if (!failed || HasFailure()) break;
      }
    }
  }
}

TEST_F(SaveFaultTest, AFullDiskAtAnyByteLeavesTheFileAsBeforeOrAsFinished) {
  // Beside the file the whole new content takes room; in place only what
  // goes beyond the old end.
  const auto growth = static_cast<std::int64_t>(NEW.size() - OLD.size());
  for (const Save& save : SAVES) {
    const bool in_place = std::string(save.what).starts_with("in place");
    const std::int64_t room = in_place ? growth : static_cast<std::int64_t>(NEW.size());
    // In place the range is just the growth, so every byte count is tried; beside the file the
    // range is the whole new content, sampled every 97 bytes.
    for (std::int64_t at = 0; at <= room; at += in_place ? 1 : 97) {
      SCOPED_TRACE(std::string(save.what) + ", room for " + std::to_string(at));
      arrange(save);
      fake_.fail_writes_after(at);
      const int exit_code = run();
      fake_.clear_faults();
      expect_before_or_finished(save, exit_code);
      // With exactly enough room the save may succeed, so the message is required only below that.
      if (at < room) {
        EXPECT_TRUE(reported("Disk full")) << terminal_.output;
      }
      if (HasFailure()) break;
    }
    // Steps of 97 can jump over the exact limit, so it gets a run of its own that must succeed.
    arrange(save);
    fake_.fail_writes_after(room);
    EXPECT_EQ(run(), 0) << save.what << terminal_.output;
    EXPECT_EQ(fake_.contents("/work/XA.OVL"), NEW) << save.what;
  }
}

TEST_F(FaultTest, FailingHostCallsOfTheSaveLeaveTheFileAsItWas) {
  const FileOperation operations[] = {FileOperation::CREATE, FileOperation::WRITE, FileOperation::CLOSE,
                                      FileOperation::RENAME, FileOperation::CHANGE_PERMISSIONS};
  for (FileOperation operation : operations) {
    SCOPED_TRACE(static_cast<int>(operation));
    fake_.add_file("/work/XA.OVL", OLD);
    fake_.refuse(operation, "", conventions::HostError::IO_ERROR);
    const int exit_code = run();
    fake_.clear_faults();
    if (exit_code == 0) {
      // The library found another way (a rewrite in place, say): then whole.
      EXPECT_EQ(fake_.contents("/work/XA.OVL"), NEW);
    } else {
      EXPECT_EQ(exit_code, 255);
      EXPECT_EQ(fake_.contents("/work/XA.OVL"), OLD);
    }
    EXPECT_EQ(fake_.names("/work"), std::vector<std::string>{"XA.OVL"});
    // A round that got through leaves the converted text, so the file is removed and the next
    // round adds the old one again.
    fake_.remove("/work/XA.OVL");
  }
}

TEST_F(FaultTest, FilesBeforeAFailureStayConvertedAndLaterOnesUntouched) {
  fake_.add_file("/work/A.OVL", OLD);
  fake_.add_file("/work/B.OVL", OLD);
  fake_.add_file("/work/C.OVL", OLD);
  // The allowance is used up across files: A.OVL takes all of NEW.size(), B.OVL gets 700 bytes and
  // runs out, and C.OVL is not reached. This needs the files to be handled in the order A, B, C.
  fake_.fail_writes_after(static_cast<std::int64_t>(NEW.size()) + 700);
  EXPECT_EQ(run(), 255);
  EXPECT_TRUE(reported("Disk full"));
  // The run ends before C.OVL even gets its screen line.
  EXPECT_EQ(terminal_.output.find("C:\\WORKC.OVL"), std::string::npos);
  EXPECT_EQ(fake_.contents("/work/A.OVL"), NEW);
  EXPECT_EQ(fake_.contents("/work/B.OVL"), OLD);
  EXPECT_EQ(fake_.contents("/work/C.OVL"), OLD);
}

TEST_F(FaultTest, RewritesInPlaceWhereNoFileCanBeMadeBesideIt) {
  fake_.add_file("/work/XA.OVL", OLD);
  // 0555 has no write bit and the directory goes to user 0, so no new file can be made in it,
  // while XA.OVL can still be written.
  fake_.set_permissions("/work", 0555);
  fake_.set_owner("/work", 0);
  EXPECT_EQ(run(), 0) << terminal_.output;
  EXPECT_EQ(fake_.contents("/work/XA.OVL"), NEW);
  // Writing in place destroys the old text as it goes, so an interruption between two writes would
  // leave a mix of both layouts.
  EXPECT_EQ(fake_.writes_with_signals_free("/work/XA.OVL"), 0) << "a signal could land between two writes";
}

TEST_F(FaultTest, AFileTheUserMayNotWriteStaysAsItWas) {
  fake_.add_file("/work/XA.OVL", OLD, 0444);
  // On POSIX, renaming a new file over this one would need write permission on the directory only.
  // The test demands that the file's own 0444 decides.
  EXPECT_EQ(run(), 255);
  EXPECT_TRUE(reported("Path/File access error")) << terminal_.output;
  EXPECT_EQ(fake_.contents("/work/XA.OVL"), OLD);
  EXPECT_EQ(fake_.names("/work"), std::vector<std::string>{"XA.OVL"});
}

TEST_F(FaultTest, ALinkStaysALinkAndItsFileIsConverted) {
  fake_.add_directory("/data");
  fake_.add_file("/data/castle.dat", OLD);
  // Only the link's name ends in .OVL; the target is reached through it. Renaming a new file onto
  // the link's path would turn the link into a plain file.
  fake_.add_link("/work/XA.OVL", "/data/castle.dat");
  EXPECT_EQ(run(), 0) << terminal_.output;
  EXPECT_EQ(fake_.contents("/data/castle.dat"), NEW);
  conventions::HostStatus status;
  ASSERT_EQ(fake_.link_status("/work/XA.OVL", status), conventions::HostError::NONE);
  EXPECT_EQ(status.kind, conventions::FileKind::SYMLINK);
  EXPECT_EQ(fake_.names("/data"), std::vector<std::string>{"castle.dat"});
}

TEST_F(FaultTest, ADirectoryTheHostWillNotShowIsAnErrorNotAnEmptyOne) {
  struct Case {
    const char* directory;
    conventions::HostError reason;
    const char* message;
  };
  const Case cases[] = {
      {"/work", conventions::HostError::ACCESS_REFUSED, "Path/File access error"},
      {"/work", conventions::HostError::IO_ERROR, "Device I/O error"},
      {"/", conventions::HostError::IO_ERROR, "Device I/O error"},  // one above it
  };
  fake_.add_file("/work/XA.OVL", OLD);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    // Every query of the directory: its listing and its status.
    fake_.refuse(FileOperation::LIST, c.directory, c.reason);
    fake_.refuse(FileOperation::STATUS, c.directory, c.reason);
    // An empty directory ends with exit code 0 and no output, so 255 and a message are what tell
    // the two apart.
    EXPECT_EQ(run(), 255);
    EXPECT_TRUE(reported(c.message)) << terminal_.output;
    fake_.clear_faults();
    EXPECT_EQ(fake_.contents("/work/XA.OVL"), OLD);
  }
}

TEST_F(FaultTest, ASecondRunWritesNothing) {
  // Starts from converted content rather than running twice, so the call counts below cover just
  // the run that should change nothing.
  fake_.add_file("/work/XA.OVL", NEW);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(terminal_.output, "C:\\WORKXA.OVL\r\n");
  EXPECT_EQ(fake_.calls(FileOperation::WRITE), 0);
  EXPECT_EQ(fake_.calls(FileOperation::CREATE), 0);
  EXPECT_EQ(fake_.calls(FileOperation::RENAME), 0);
  EXPECT_EQ(fake_.contents("/work/XA.OVL"), NEW);
}

}  // namespace
