#include "conventions/run_time_error.h"

#include <optional>

namespace conventions {
namespace {

// The message of every error, keyed by the error itself: an error added
// without its message here does not compile, whatever the warning options.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
constexpr std::optional<std::string_view> message_of(ErrorNumber number) {
  switch (number) {
    case ILLEGAL_FUNCTION_CALL:
      return "Illegal function call";
    case OVERFLOW_ERROR:
      return "Overflow";
    case OUT_OF_MEMORY:
      return "Out of memory";
    case DIVISION_BY_ZERO:
      return "Division by zero";
    case TYPE_MISMATCH:
      return "Type mismatch";
    case OUT_OF_STRING_SPACE:
      return "Out of string space";
    case DEVICE_TIMEOUT:
      return "Device timeout";
    case DEVICE_FAULT:
      return "Device fault";
    case OUT_OF_PAPER:
      return "Out of paper";
    case BAD_FILE_NAME_OR_NUMBER:
      return "Bad file name or number";
    case FILE_NOT_FOUND:
      return "File not found";
    case BAD_FILE_MODE:
      return "Bad file mode";
    case FILE_ALREADY_OPEN:
      return "File already open";
    case DEVICE_IO_ERROR:
      return "Device I/O error";
    case BAD_RECORD_LENGTH:
      return "Bad record length";
    case DISK_FULL:
      return "Disk full";
    case INPUT_PAST_END:
      return "Input past end of file";
    case BAD_RECORD_NUMBER:
      return "Bad record number";
    case BAD_FILE_NAME:
      return "Bad file name";
    case TOO_MANY_FILES:
      return "Too many files";
    case DEVICE_UNAVAILABLE:
      return "Device unavailable";
    case PERMISSION_DENIED:
      return "Permission denied";
    case DISK_NOT_READY:
      return "Disk not ready";
    case DISK_MEDIA_ERROR:
      return "Disk-media error";
    case PATH_FILE_ACCESS_ERROR:
      return "Path/File access error";
    case PATH_NOT_FOUND:
      return "Path not found";
  }
  return std::nullopt;  // a value that no error has: made by a cast
}
#pragma GCC diagnostic pop

// FNV-1a over the file name: the same source file always gives the same
// segment, so one call gives one place in every run.
std::uint16_t segment_of(const char* file_name) {
  std::uint32_t hash = 2166136261u;
  for (const char* p = file_name; *p != '\0'; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

CallSite CallSite::from(const std::source_location& where) {
  return CallSite{segment_of(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

const char* RunTimeError::what() const noexcept { return error_message(number_).data(); }

std::string_view error_message(ErrorNumber number) {
  return message_of(number).value_or("Unprintable error");
}

void fail(ErrorNumber number, std::source_location where) {
  throw RunTimeError(number, CallSite::from(where));
}

}  // namespace conventions
