// The DOS error of every host error in every kind of operation and every
// step of a save, pinned pair by pair in plain numbers.
#include "dos_files/dos_error_table.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/error_of.h"

namespace conventions {
namespace {

constexpr int OPERATIONS = static_cast<int>(HostOperation::DEVICE_READ) + 1;
constexpr int STEPS = static_cast<int>(SaveStep::GIVE_OWNER_AND_PERMISSIONS) + 1;

// The kinds of operation in their order, then the steps of a save.
std::optional<ErrorNumber> error_in(int column, HostError error) {
  if (column < OPERATIONS) return dos_error(static_cast<HostOperation>(column), error);
  return dos_error(static_cast<SaveStep>(column - OPERATIONS), error);
}

struct Row {
  HostError error;
  int numbers[OPERATIONS + STEPS];  // the DOS error numbers; 0 for none (the save's rewrite in place)
};

TEST(DosErrorTableTest, EveryHostErrorInEveryKindOfOperation) {
  // clang-format off
  const Row rows[] = {
      // Open input, output, random, refused; read-only write; create; write; read; query;
      // lookup; working directory; device write, read; replacing file; owner and permissions.
      //                              OI  OO  OR  OF  RW  CR  WR  RD  QU  LO  WD  DW  DR  RF  AT
      {HostError::NONE,              {53, 67, 75, 75, 75, 75, 75, 57, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::NOT_FOUND,         {53, 53, 53, 75, 75, 76, 75, 57, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::NOT_A_DIRECTORY,   {76, 76, 76, 75, 75, 76, 75, 57, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::LINK_LOOP,         {76, 76, 76, 75, 75, 76, 75, 57, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::NO_HANDLE,         {67, 67, 67, 75, 75, 67, 75, 57, 57, 67, 68, 57, 57,  0,  0}},
      {HostError::ACCESS_REFUSED,    {75, 75, 75, 75, 75, 75, 75, 75, 57, 75, 68, 57, 57,  0,  0}},
      {HostError::READ_ONLY,         {70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 57, 57,  0, 70}},
      {HostError::BUSY,              {70, 70, 70, 70, 75, 75, 70, 70, 57, 70, 68, 57, 57,  0,  0}},
      {HostError::EXISTS,            {53, 67, 75, 75, 75, 75, 75, 57, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::NO_SPACE,          {53, 67, 75, 75, 75, 67, 61, 57, 57, 57, 68, 61, 57, 61, 61}},
      {HostError::TOO_LARGE,         {53, 67, 75, 75, 75, 75, 61, 57, 57, 57, 68, 61, 57,  0, 61}},
      {HostError::FULL_DIRECTORY,    {53, 67, 75, 75, 75, 67, 75, 57, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::IO_ERROR,          {57, 57, 57, 75, 75, 57, 57, 57, 57, 57, 57, 57, 57, 57, 57}},
      {HostError::NO_DEVICE,         {68, 68, 68, 75, 75, 68, 68, 68, 68, 68, 68, 57, 57, 68, 68}},
      {HostError::NOT_READY,         {71, 71, 71, 75, 75, 71, 71, 71, 71, 71, 71, 57, 57, 71, 71}},
      {HostError::UNKNOWN_MEDIUM,    {72, 72, 72, 75, 75, 72, 72, 72, 72, 72, 72, 57, 57, 72, 72}},
      {HostError::WRITE_FAULT,       {25, 25, 25, 75, 75, 25, 25, 25, 25, 25, 25, 57, 57, 25, 25}},
      {HostError::OUT_OF_PAPER,      {27, 27, 27, 75, 75, 27, 27, 27, 27, 27, 27, 57, 57, 27, 27}},
      {HostError::DEVICE_TIMEOUT,    {24, 24, 24, 75, 75, 24, 24, 24, 24, 24, 24, 57, 57, 24, 24}},
      {HostError::IS_A_DIRECTORY,    {75, 75, 75, 75, 75, 75, 75, 75, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::NOT_A_REGULAR_FILE,{75, 75, 75, 75, 75, 75, 75, 75, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::INVALID,           {75, 75, 75, 75, 75, 75, 75, 75, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::BAD_HANDLE,        {53, 67, 75, 75, 75, 75, 75, 75, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::CLOSED,            {53, 67, 75, 75, 75, 75, 75, 57, 57, 57, 68, 57, 57,  0,  0}},
      {HostError::OUT_OF_MEMORY,     { 7,  7,  7, 75, 75,  7,  7,  7,  7,  7,  7, 57, 57,  7,  7}},
      {HostError::OTHER,             {53, 67, 75, 75, 75, 75, 75, 57, 57, 57, 68, 57, 57,  0,  0}},
  };
  // clang-format on
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(HostError::OTHER) + 1) << "a host error left out";
  for (const Row& row : rows) {
    ASSERT_EQ(static_cast<std::size_t>(row.error), static_cast<std::size_t>(&row - rows))
        << "rows out of order";
    for (int column = 0; column < OPERATIONS + STEPS; ++column) {
      const std::optional<ErrorNumber> wanted =
          row.numbers[column] == 0 ? std::nullopt
                                   : std::optional{static_cast<ErrorNumber>(row.numbers[column])};
      EXPECT_EQ(error_in(column, row.error), wanted)
          << "host error " << static_cast<int>(row.error) << ", column " << column;
    }
  }
}

}  // namespace
}  // namespace conventions
