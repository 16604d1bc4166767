// The DOS errors of the host's failures: the cells that the rules of the
// file operations spell out, and what holds of every cell.
#include "dos_files/dos_error_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/printed_errors.h"

namespace conventions {

namespace {

constexpr int HOST_ERRORS = static_cast<int>(HostError::OTHER) + 1;
constexpr int OPERATIONS = static_cast<int>(HostOperation::DEVICE_READ) + 1;

std::vector<HostError> every_host_error() {
  std::vector<HostError> errors;
  for (int k = 0; k < HOST_ERRORS; ++k) errors.push_back(static_cast<HostError>(k));
  return errors;
}

std::vector<HostOperation> every_operation() {
  std::vector<HostOperation> operations;
  for (int k = 0; k < OPERATIONS; ++k) operations.push_back(static_cast<HostOperation>(k));
  return operations;
}

const HostOperation OPENS[] = {HostOperation::OPEN_INPUT, HostOperation::OPEN_OUTPUT,
                               HostOperation::OPEN_RANDOM};

// The operations on a file and the disk, where a device fault is its own
// error; not the accesses tried after a refusal, nor standard input and
// output.
const HostOperation ON_THE_DISK[] = {
    HostOperation::OPEN_INPUT, HostOperation::OPEN_OUTPUT, HostOperation::OPEN_RANDOM,
    HostOperation::CREATE,     HostOperation::WRITE,       HostOperation::READ,
    HostOperation::QUERY,      HostOperation::LOOKUP,      HostOperation::WORKING_DIRECTORY,
};

// The faults that the system reports of a device, with their errors, and
// memory that runs out.
struct Fault {
  HostError host_error;
  ErrorNumber error;
};
const Fault DEVICE_FAULTS[] = {
    {HostError::READ_ONLY, PERMISSION_DENIED},   // a write-protected disk
    {HostError::NO_DEVICE, DEVICE_UNAVAILABLE},  // a unit that the system does not recognise
    {HostError::OUT_OF_PAPER, OUT_OF_PAPER},     // a printer out of paper
    {HostError::WRITE_FAULT, DEVICE_FAULT},      // a write fault
    {HostError::NOT_READY, DISK_NOT_READY},      // a disk drive that is not ready
    {HostError::UNKNOWN_MEDIUM, DISK_MEDIA_ERROR},
    {HostError::DEVICE_TIMEOUT, DEVICE_TIMEOUT},  // a character device that is not ready
    {HostError::IO_ERROR, DEVICE_IO_ERROR},       // any other fault
    {HostError::OUT_OF_MEMORY, OUT_OF_MEMORY},
};

struct Cell {
  HostOperation operation;
  HostError host_error;
  ErrorNumber error;
  const char* rule;
};

TEST(DosErrorTableTest, TheFileOperationsGiveTheErrorsOfTheirRules) {
  std::vector<Cell> cells = {
      {HostOperation::OPEN_INPUT, HostError::NOT_FOUND, FILE_NOT_FOUND, "a missing input file"},
      {HostOperation::CREATE, HostError::NOT_FOUND, PATH_NOT_FOUND, "a missing folder, met by the create"},
      {HostOperation::CREATE, HostError::FULL_DIRECTORY, TOO_MANY_FILES, "a full directory"},
      {HostOperation::CREATE, HostError::ACCESS_REFUSED, PATH_FILE_ACCESS_ERROR, "a create refused"},
      {HostOperation::CREATE, HostError::EXISTS, PATH_FILE_ACCESS_ERROR, "a create refused"},
      {HostOperation::CREATE, HostError::NO_HANDLE, TOO_MANY_FILES, "no handle left"},
      {HostOperation::OPEN_REFUSED, HostError::ACCESS_REFUSED, PATH_FILE_ACCESS_ERROR,
       "read-only access refused too"},
      {HostOperation::OPEN_REFUSED, HostError::BUSY, PERMISSION_DENIED,
       "a sharing violation at the last try"},
      {HostOperation::READ_ONLY_WRITE, HostError::ACCESS_REFUSED, PATH_FILE_ACCESS_ERROR,
       "a write to a file that opened read-only"},
      {HostOperation::WRITE, HostError::NO_SPACE, DISK_FULL, "a write the disk cannot take"},
      {HostOperation::WRITE, HostError::TOO_LARGE, DISK_FULL, "a write beyond the largest file"},
  };
  for (const HostOperation open : OPENS) {
    cells.push_back(
        {open, HostError::NOT_A_DIRECTORY, PATH_NOT_FOUND, "a directory part that does not exist"});
    cells.push_back({open, HostError::NO_HANDLE, TOO_MANY_FILES, "no handle left"});
    cells.push_back({open, HostError::BUSY, PERMISSION_DENIED, "a sharing or lock violation"});
    cells.push_back({open, HostError::ACCESS_REFUSED, PATH_FILE_ACCESS_ERROR, "access refused"});
    cells.push_back({open, HostError::IS_A_DIRECTORY, PATH_FILE_ACCESS_ERROR, "a name that is a directory"});
  }
  // Any other refusal, by the mode.
  for (const HostError other : {HostError::EXISTS, HostError::OTHER}) {
    cells.push_back({HostOperation::OPEN_INPUT, other, FILE_NOT_FOUND, "any other refusal, input"});
    cells.push_back({HostOperation::OPEN_OUTPUT, other, TOO_MANY_FILES, "any other refusal, output"});
    cells.push_back({HostOperation::OPEN_RANDOM, other, PATH_FILE_ACCESS_ERROR, "any other refusal, random"});
  }
  for (const HostError refused : {HostError::NOT_FOUND, HostError::ACCESS_REFUSED, HostError::OTHER}) {
    cells.push_back({HostOperation::WORKING_DIRECTORY, refused, DEVICE_UNAVAILABLE, "a failing query"});
  }
  for (const Cell& cell : cells) {
    EXPECT_EQ(dos_error(cell.operation, cell.host_error), cell.error)
        << cell.rule << ": operation " << static_cast<int>(cell.operation) << ", "
        << testing::PrintToString(cell.host_error);
  }
}

TEST(DosErrorTableTest, ADeviceFaultIsItsOwnErrorWhereverTheDiskIsMet) {
  for (const Fault& fault : DEVICE_FAULTS) {
    for (const HostOperation operation : ON_THE_DISK) {
      EXPECT_EQ(dos_error(operation, fault.host_error), fault.error)
          << "operation " << static_cast<int>(operation) << ", " << testing::PrintToString(fault.host_error);
    }
  }
}

TEST(DosErrorTableTest, StandardOutputIsFullOrFailsAndStandardInputFails) {
  for (const HostError host_error : every_host_error()) {
    const bool full = host_error == HostError::NO_SPACE || host_error == HostError::TOO_LARGE;
    EXPECT_EQ(dos_error(HostOperation::DEVICE_WRITE, host_error), full ? DISK_FULL : DEVICE_IO_ERROR)
        << testing::PrintToString(host_error);
    EXPECT_EQ(dos_error(HostOperation::DEVICE_READ, host_error), DEVICE_IO_ERROR)
        << testing::PrintToString(host_error);
  }
}

TEST(DosErrorTableTest, EveryOperationYieldsAnErrorOfTheFileSide) {
  const std::set<ErrorNumber> file_side = {
      OUT_OF_MEMORY,   DEVICE_TIMEOUT,   DEVICE_FAULT,           OUT_OF_PAPER,       FILE_NOT_FOUND,
      DEVICE_IO_ERROR, DISK_FULL,        TOO_MANY_FILES,         DEVICE_UNAVAILABLE, PERMISSION_DENIED,
      DISK_NOT_READY,  DISK_MEDIA_ERROR, PATH_FILE_ACCESS_ERROR, PATH_NOT_FOUND,
  };
  for (const HostOperation operation : every_operation()) {
    for (const HostError host_error : every_host_error()) {
      EXPECT_EQ(file_side.count(dos_error(operation, host_error)), 1u)
          << "operation " << static_cast<int>(operation) << ", " << testing::PrintToString(host_error);
    }
  }
}

// A save step that the host refuses has another way, the rewrite in place;
// a fault of the disk, a device or the memory has none, and is the error a
// write meets.
TEST(DosErrorTableTest, ASaveStepYieldsNoneOnlyWhereTheRewriteInPlaceIsTheOtherWay) {
  const std::set<HostError> no_other_way = {
      HostError::NO_SPACE,     HostError::IO_ERROR,       HostError::NO_DEVICE,
      HostError::NOT_READY,    HostError::UNKNOWN_MEDIUM, HostError::WRITE_FAULT,
      HostError::OUT_OF_PAPER, HostError::DEVICE_TIMEOUT, HostError::OUT_OF_MEMORY};
  const std::set<HostError> refusals = {HostError::ACCESS_REFUSED, HostError::BUSY, HostError::INVALID,
                                        HostError::FULL_DIRECTORY, HostError::NOT_A_DIRECTORY};
  for (const SaveStep step : {SaveStep::MAKE_REPLACING_FILE, SaveStep::GIVE_OWNER_AND_PERMISSIONS}) {
    for (const HostError host_error : every_host_error()) {
      SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + ", " +
                   testing::PrintToString(host_error));
      const std::optional<ErrorNumber> error = dos_error(step, host_error);
      if (error) {
        EXPECT_EQ(*error, dos_error(HostOperation::WRITE, host_error)) << "not the write's error";
      }
      if (no_other_way.count(host_error) != 0) {
        EXPECT_TRUE(error.has_value()) << "rewritten in place despite a fault";
      }
      if (refusals.count(host_error) != 0) {
        EXPECT_FALSE(error.has_value()) << "an error where the rewrite in place was the way";
      }
    }
  }
  // A write-protected disk refuses the attributes as any write.
  EXPECT_EQ(dos_error(SaveStep::GIVE_OWNER_AND_PERMISSIONS, HostError::READ_ONLY), PERMISSION_DENIED);
}

}  // namespace
}  // namespace conventions
