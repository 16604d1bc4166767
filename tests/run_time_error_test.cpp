// The numbered errors and their messages.
#include "conventions/run_time_error.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "tests/support/error_of.h"

namespace {

using namespace conventions;

// Every error with its number and its message, as the programs show them.
const std::map<int, std::pair<ErrorNumber, std::string_view>> ERRORS = {
    {5, {ILLEGAL_FUNCTION_CALL, "Illegal function call"}},
    {6, {OVERFLOW_ERROR, "Overflow"}},
    {7, {OUT_OF_MEMORY, "Out of memory"}},
    {11, {DIVISION_BY_ZERO, "Division by zero"}},
    {13, {TYPE_MISMATCH, "Type mismatch"}},
    {14, {OUT_OF_STRING_SPACE, "Out of string space"}},
    {24, {DEVICE_TIMEOUT, "Device timeout"}},
    {25, {DEVICE_FAULT, "Device fault"}},
    {27, {OUT_OF_PAPER, "Out of paper"}},
    {52, {BAD_FILE_NAME_OR_NUMBER, "Bad file name or number"}},
    {53, {FILE_NOT_FOUND, "File not found"}},
    {54, {BAD_FILE_MODE, "Bad file mode"}},
    {55, {FILE_ALREADY_OPEN, "File already open"}},
    {57, {DEVICE_IO_ERROR, "Device I/O error"}},
    {59, {BAD_RECORD_LENGTH, "Bad record length"}},
    {61, {DISK_FULL, "Disk full"}},
    {62, {INPUT_PAST_END, "Input past end of file"}},
    {63, {BAD_RECORD_NUMBER, "Bad record number"}},
    {64, {BAD_FILE_NAME, "Bad file name"}},
    {67, {TOO_MANY_FILES, "Too many files"}},
    {68, {DEVICE_UNAVAILABLE, "Device unavailable"}},
    {70, {PERMISSION_DENIED, "Permission denied"}},
    {71, {DISK_NOT_READY, "Disk not ready"}},
    {72, {DISK_MEDIA_ERROR, "Disk-media error"}},
    {75, {PATH_FILE_ACCESS_ERROR, "Path/File access error"}},
    {76, {PATH_NOT_FOUND, "Path not found"}},
};

// Over every value the type can hold: each error has its own number and
// message, and a value that names no error (only a cast makes one) is
// "Unprintable error". An error added to the type without its message does
// not compile; one added with a message fails here until it is listed above.
TEST(RunTimeErrorTest, EveryValueHasItsMessage) {
  for (int value = 0; value <= 255; ++value) {
    const auto number = static_cast<ErrorNumber>(value);
    const auto listed = ERRORS.find(value);
    if (listed == ERRORS.end()) {
      EXPECT_EQ(error_message(number), "Unprintable error") << value;
      continue;
    }
    EXPECT_EQ(number, listed->second.first) << value;
    EXPECT_EQ(error_message(number), listed->second.second) << value;
  }
}

}  // namespace
