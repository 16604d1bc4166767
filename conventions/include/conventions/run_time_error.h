// Numbered run-time errors: the one way a failure travels through the programs.
#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string_view>

namespace conventions {

// The error numbers that the library and the programs raise. A scoped type:
// no bare number passes for one, and each has its message (checked where
// the messages are written). The numbers define the messages; no report
// shows them.
enum class ErrorNumber : std::uint8_t {
  ILLEGAL_FUNCTION_CALL = 5,
  OVERFLOW_ERROR = 6,
  OUT_OF_MEMORY = 7,
  DIVISION_BY_ZERO = 11,
  TYPE_MISMATCH = 13,
  OUT_OF_STRING_SPACE = 14,
  DEVICE_TIMEOUT = 24,
  DEVICE_FAULT = 25,
  OUT_OF_PAPER = 27,
  BAD_FILE_NAME_OR_NUMBER = 52,
  FILE_NOT_FOUND = 53,
  BAD_FILE_MODE = 54,
  FILE_ALREADY_OPEN = 55,
  DEVICE_IO_ERROR = 57,
  BAD_RECORD_LENGTH = 59,
  DISK_FULL = 61,
  INPUT_PAST_END = 62,
  BAD_RECORD_NUMBER = 63,
  BAD_FILE_NAME = 64,
  TOO_MANY_FILES = 67,
  DEVICE_UNAVAILABLE = 68,
  PERMISSION_DENIED = 70,
  DISK_NOT_READY = 71,
  DISK_MEDIA_ERROR = 72,
  PATH_FILE_ACCESS_ERROR = 75,
  PATH_NOT_FOUND = 76,
};
// The names as the programs and the library write them: DISK_FULL, not
// ErrorNumber::DISK_FULL.
using enum ErrorNumber;

// The place in the program that called the failing operation, shown as
// "SSSS:OOOO" in the error report.
struct CallSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  static CallSite from(const std::source_location& where);
};

// Thrown by `fail`; caught only at a program's top level and in the answer
// conversion of prompted input.
class RunTimeError : public std::exception {
 public:
  RunTimeError(ErrorNumber number, CallSite site) : number_(number), site_(site) {}
  ErrorNumber number() const { return number_; }
  CallSite site() const { return site_; }
  const char* what() const noexcept override;

 private:
  ErrorNumber number_;
  CallSite site_;
};

// The fixed message of an error; "Unprintable error" for a value that names
// none, which only a cast can make.
std::string_view error_message(ErrorNumber number);

// Raises run-time error `number` for the call at `where`.
[[noreturn]] void fail(ErrorNumber number, std::source_location where = std::source_location::current());

// Every public operation that can fail takes the caller's location last, so
// that the report names the program's call and not the library's inside.
using Where = std::source_location;
#define CONVENTIONS_HERE ::std::source_location::current()

}  // namespace conventions
