// The DOS error of every host error in every kind of operation, pinned
// pair by pair.
#include <gtest/gtest.h>

#include <optional>

#include "conventions/files.h"
#include "dos_files/host_errors.h"
#include "tests/support/error_of.h"

namespace conventions {
namespace {

// The kinds of operation, as the columns below give them.
enum Column {
  OPEN_INPUT,
  OPEN_OUTPUT,
  OPEN_RANDOM,  // MODE_RANDOM and MODE_BINARY
  READ_ONLY_WRITE,
  CREATE,
  REPLACING_FILE,
  ATTRIBUTES,
  WRITE,
  READ,
  QUERY,
  LOOKUP,
  WORKING_DIRECTORY,
  COLUMNS
};

std::optional<ErrorNumber> error_in(Column column, HostError error) {
  switch (column) {
    case OPEN_INPUT:
      return open_error(error, MODE_INPUT);
    case OPEN_OUTPUT:
      return open_error(error, MODE_OUTPUT);
    case OPEN_RANDOM:
      EXPECT_EQ(open_error(error, MODE_RANDOM), open_error(error, MODE_BINARY));
      return open_error(error, MODE_RANDOM);
    case READ_ONLY_WRITE:
      return read_only_write_error(error);
    case CREATE:
      return create_error(error);
    case REPLACING_FILE:
      return replacing_file_error(error);
    case ATTRIBUTES:
      return attribute_error(error);
    case WRITE:
      return write_error(error);
    case READ:
      return read_error(error);
    case QUERY:
      return query_error(error);
    case LOOKUP:
      return lookup_error(error);
    case WORKING_DIRECTORY:
      return working_directory_error(error);
    case COLUMNS:
      break;
  }
  return std::nullopt;
}

struct Row {
  HostError error;
  int numbers[COLUMNS];  // the DOS error numbers; 0 for none (the save's rewrite in place)
};

TEST(DosErrorTableTest, EveryHostErrorInEveryKindOfOperation) {
  // clang-format off
  const Row rows[] = {
      //                              OI  OO  OR  RW  CR  RF  AT  WR  RD  QU  LO  WD
      {HostError::NONE,              {53, 67, 75, 75, 75,  0,  0, 75, 57, 57, 57, 68}},
      {HostError::NOT_FOUND,         {53, 53, 53, 75, 76,  0,  0, 75, 57, 57, 57, 68}},
      {HostError::NOT_A_DIRECTORY,   {76, 76, 76, 75, 76,  0,  0, 75, 57, 57, 57, 68}},
      {HostError::LINK_LOOP,         {76, 76, 76, 75, 76,  0,  0, 75, 57, 57, 57, 68}},
      {HostError::NO_HANDLE,         {67, 67, 67, 75, 67,  0,  0, 75, 57, 57, 67, 68}},
      {HostError::ACCESS_REFUSED,    {75, 75, 75, 75, 75,  0,  0, 75, 75, 57, 75, 68}},
      {HostError::READ_ONLY,         {70, 70, 70, 70, 70,  0, 70, 70, 70, 70, 70, 70}},
      {HostError::BUSY,              {70, 70, 70, 75, 75,  0,  0, 70, 70, 57, 70, 68}},
      {HostError::EXISTS,            {53, 67, 75, 75, 75,  0,  0, 75, 57, 57, 57, 68}},
      {HostError::NO_SPACE,          {53, 67, 75, 75, 67, 61, 61, 61, 57, 57, 57, 68}},
      {HostError::TOO_LARGE,         {53, 67, 75, 75, 75,  0, 61, 61, 57, 57, 57, 68}},
      {HostError::FULL_DIRECTORY,    {53, 67, 75, 75, 67,  0,  0, 75, 57, 57, 57, 68}},
      {HostError::IO_ERROR,          {57, 57, 57, 75, 57, 57, 57, 57, 57, 57, 57, 57}},
      {HostError::NO_DEVICE,         {68, 68, 68, 75, 68, 68, 68, 68, 68, 68, 68, 68}},
      {HostError::NOT_READY,         {71, 71, 71, 75, 71, 71, 71, 71, 71, 71, 71, 71}},
      {HostError::UNKNOWN_MEDIUM,    {72, 72, 72, 75, 72, 72, 72, 72, 72, 72, 72, 72}},
      {HostError::WRITE_FAULT,       {25, 25, 25, 75, 25, 25, 25, 25, 25, 25, 25, 25}},
      {HostError::OUT_OF_PAPER,      {27, 27, 27, 75, 27, 27, 27, 27, 27, 27, 27, 27}},
      {HostError::DEVICE_TIMEOUT,    {24, 24, 24, 75, 24, 24, 24, 24, 24, 24, 24, 24}},
      {HostError::IS_A_DIRECTORY,    {75, 75, 75, 75, 75,  0,  0, 75, 75, 57, 57, 68}},
      {HostError::NOT_A_REGULAR_FILE,{75, 75, 75, 75, 75,  0,  0, 75, 75, 57, 57, 68}},
      {HostError::INVALID,           {75, 75, 75, 75, 75,  0,  0, 75, 75, 57, 57, 68}},
      {HostError::BAD_HANDLE,        {53, 67, 75, 75, 75,  0,  0, 75, 75, 57, 57, 68}},
      {HostError::OUT_OF_MEMORY,     { 7,  7,  7, 75,  7,  7,  7,  7,  7,  7,  7,  7}},
      {HostError::OTHER,             {53, 67, 75, 75, 75,  0,  0, 75, 57, 57, 57, 68}},
  };
  // clang-format on
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(HostError::OTHER) + 1) << "a host error left out";
  for (const Row& row : rows) {
    ASSERT_EQ(static_cast<std::size_t>(row.error), static_cast<std::size_t>(&row - rows))
        << "rows out of order";
    for (int column = 0; column < COLUMNS; ++column) {
      const std::optional<ErrorNumber> wanted =
          row.numbers[column] == 0 ? std::nullopt
                                   : std::optional{static_cast<ErrorNumber>(row.numbers[column])};
      EXPECT_EQ(error_in(static_cast<Column>(column), row.error), wanted)
          << "host error " << static_cast<int>(row.error) << ", column " << column;
    }
  }
}

}  // namespace
}  // namespace conventions
