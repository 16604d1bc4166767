// Why the host refused or failed an operation, in the reasons that the file
// side and standard input and output tell apart. The real port maps the system's own codes onto these in
// one place; the DOS error numbers are made of them in another.
#pragma once

#include <cstdint>

namespace conventions {

enum class HostError : std::uint8_t {
  NONE,
  NOT_FOUND,           // no entry of that name
  NOT_A_DIRECTORY,     // a directory part is no directory, or a name is too long
  LINK_LOOP,           // too many links, or a link where none was expected
  NO_HANDLE,           // no handle left, in the process or the system
  ACCESS_REFUSED,      // the permissions refuse it
  READ_ONLY,           // a file system mounted read-only: the write-protected disk
  BUSY,                // in use, locked, or would have to wait: a sharing violation
  EXISTS,              // the name is taken
  NO_SPACE,            // no room left on the disk or in the user's quota
  TOO_LARGE,           // a file larger than the host allows
  FULL_DIRECTORY,      // no room for one more entry
  IO_ERROR,            // a disk fault: the device fault not named below
  NO_DEVICE,           // a unit that the host does not recognise
  NOT_READY,           // no medium, or a drive that does not answer
  UNKNOWN_MEDIUM,      // a medium whose format the host does not recognise
  WRITE_FAULT,         // a device that reports a write fault
  OUT_OF_PAPER,        // a printer out of paper
  DEVICE_TIMEOUT,      // a character device that is not ready
  IS_A_DIRECTORY,      // a directory where a file was asked for
  NOT_A_REGULAR_FILE,  // a device, a pipe or a socket where a file was asked for
  INVALID,             // a request or a name that the host cannot take
  BAD_HANDLE,          // a handle not open, or not open for that transfer
  CLOSED,              // the other end has gone: a pipe whose reader left
  OUT_OF_MEMORY,
  OTHER,
};

}  // namespace conventions
