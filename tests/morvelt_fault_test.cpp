// The converter on an in-memory file system with faults: a save that fails
// at any point leaves the file exactly as it was, and nothing beside it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "conventions/program.h"
#include "overlay_converter/convert_all_overlays.h"
#include "ports/terminal_port.h"
#include "testing/fake_file_system.h"
#include "testing/fake_terminal.h"
#include "testing/test_runtime.h"
#include "tests/morvelt_overlay_files.h"

namespace {

using conventions::FakeFileSystem;
using conventions::FileOperation;
using morvelt_test::new_layout;
using morvelt_test::old_layout;
using morvelt_test::OldOverlay;
using morvelt_test::sample_overlay;

const std::string OLD = old_layout(sample_overlay());
const std::string NEW = new_layout(sample_overlay());

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_.add_directory("/work");
    fake_.set_working_directory("/work");
    terminal_.output_terminal = false;
    terminal_.input_terminal = false;
  }

  int run() {
    terminal_.output.clear();
    return use_.run("MORVELT", {}, morvelt::convert_all_overlays);
  }

  bool reported(const std::string& message) {
    return std::regex_search(
        terminal_.output,
        std::regex("\r\n" + message + " in module MORVELT  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$"));
  }

  FakeFileSystem fake_;
  testing_support::FakeTerminal terminal_;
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
  offsets.push_back(static_cast<std::int64_t>(NEW.size()) - 1);
  for (std::int64_t at : offsets) {
    SCOPED_TRACE(at);
    fake_.fail_writes_after(at);
    EXPECT_EQ(run(), 255);
    EXPECT_TRUE(reported("Disk full")) << terminal_.output;
    fake_.clear_faults();
    EXPECT_EQ(fake_.contents("/work/XA.OVL"), OLD);
    EXPECT_EQ(fake_.names("/work"), std::vector<std::string>{"XA.OVL"}) << "nothing left beside it";
    EXPECT_EQ(fake_.open_handles(), 0);
  }
  // With room for every byte the same run converts the file.
  fake_.fail_writes_after(static_cast<std::int64_t>(NEW.size()));
  EXPECT_EQ(run(), 0) << terminal_.output;
  EXPECT_EQ(fake_.contents("/work/XA.OVL"), NEW);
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
    fake_.remove("/work/XA.OVL");
  }
}

TEST_F(FaultTest, FilesBeforeAFailureStayConvertedAndLaterOnesUntouched) {
  fake_.add_file("/work/A.OVL", OLD);
  fake_.add_file("/work/B.OVL", OLD);
  fake_.add_file("/work/C.OVL", OLD);
  fake_.fail_writes_after(static_cast<std::int64_t>(NEW.size()) + 700);
  EXPECT_EQ(run(), 255);
  EXPECT_TRUE(reported("Disk full"));
  EXPECT_EQ(terminal_.output.find("C:\\WORKC.OVL"), std::string::npos);
  EXPECT_EQ(fake_.contents("/work/A.OVL"), NEW);
  EXPECT_EQ(fake_.contents("/work/B.OVL"), OLD);
  EXPECT_EQ(fake_.contents("/work/C.OVL"), OLD);
}

TEST_F(FaultTest, RewritesInPlaceWhereNoFileCanBeMadeBesideIt) {
  fake_.add_file("/work/XA.OVL", OLD);
  fake_.set_permissions("/work", 0555);
  fake_.set_owner("/work", 0);
  EXPECT_EQ(run(), 0) << terminal_.output;
  EXPECT_EQ(fake_.contents("/work/XA.OVL"), NEW);
}

TEST_F(FaultTest, AFileTheUserMayNotWriteStaysAsItWas) {
  fake_.add_file("/work/XA.OVL", OLD, 0444);
  EXPECT_EQ(run(), 255);
  EXPECT_TRUE(reported("Path/File access error")) << terminal_.output;
  EXPECT_EQ(fake_.contents("/work/XA.OVL"), OLD);
  EXPECT_EQ(fake_.names("/work"), std::vector<std::string>{"XA.OVL"});
}

TEST_F(FaultTest, ALinkStaysALinkAndItsFileIsConverted) {
  fake_.add_directory("/data");
  fake_.add_file("/data/castle.dat", OLD);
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
    EXPECT_EQ(run(), 255);
    EXPECT_TRUE(reported(c.message)) << terminal_.output;
    fake_.clear_faults();
    EXPECT_EQ(fake_.contents("/work/XA.OVL"), OLD);
  }
}

TEST_F(FaultTest, ASecondRunWritesNothing) {
  fake_.add_file("/work/XA.OVL", NEW);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(terminal_.output, "C:\\WORKXA.OVL\r\n");
  EXPECT_EQ(fake_.calls(FileOperation::WRITE), 0);
  EXPECT_EQ(fake_.calls(FileOperation::CREATE), 0);
  EXPECT_EQ(fake_.calls(FileOperation::RENAME), 0);
  EXPECT_EQ(fake_.contents("/work/XA.OVL"), NEW);
}

}  // namespace
