/*
 * Turns a failed host call into a DOS error number, with a separate mapping per kind of operation
 * because the same host failure can mean different things. Most mappings first settle the cases
 * peculiar to their operation, then hand the rest to the shared device fault table, then fall back
 * to a default of their own. The functions keep no state and raise nothing; the caller does that.
 * Call them only after a failure: HostError::NONE is not singled out, so query_error, for one,
 * would turn it into DEVICE_IO_ERROR.
 */
#include "dos_files/host_errors.h"

#include "conventions/files.h"
#include "conventions/run_time_error.h"

namespace conventions {

std::optional<ErrorNumber> device_fault_error(HostError error) {
  switch (error) {
    case HostError::IO_ERROR:
      return DEVICE_IO_ERROR;
    case HostError::READ_ONLY:  // the write-protected disk
      return PERMISSION_DENIED;
    case HostError::NO_DEVICE:
      return DEVICE_UNAVAILABLE;
    case HostError::NOT_READY:
      return DISK_NOT_READY;
    case HostError::UNKNOWN_MEDIUM:
      return DISK_MEDIA_ERROR;
    case HostError::WRITE_FAULT:
      return DEVICE_FAULT;
    case HostError::OUT_OF_PAPER:
      return OUT_OF_PAPER;
    case HostError::DEVICE_TIMEOUT:
      return DEVICE_TIMEOUT;
    case HostError::OUT_OF_MEMORY:
      return OUT_OF_MEMORY;
    default:
      // None leaves the choice to the caller, which supplies its own default or treats it as no
      // error.
      return std::nullopt;
  }
}

ErrorNumber open_error(HostError error, int mode) {
  switch (error) {
    case HostError::NOT_FOUND:
      return FILE_NOT_FOUND;
    case HostError::NOT_A_DIRECTORY:
    case HostError::LINK_LOOP:
      return PATH_NOT_FOUND;
    case HostError::NO_HANDLE:
      return TOO_MANY_FILES;
    case HostError::ACCESS_REFUSED:
    case HostError::IS_A_DIRECTORY:
    case HostError::NOT_A_REGULAR_FILE:
    case HostError::INVALID:
      return PATH_FILE_ACCESS_ERROR;
    case HostError::BUSY:
      return PERMISSION_DENIED;
    default:
      break;
  }
  // The mode counts only once the cases above and the device faults are ruled out. NO_SPACE is
  // neither, so it gives TOO_MANY_FILES in MODE_OUTPUT, as in create_error.
  if (const auto fault = device_fault_error(error)) return *fault;
  // Any other refusal.
  if (mode == MODE_INPUT) return FILE_NOT_FOUND;
  if (mode == MODE_OUTPUT) return TOO_MANY_FILES;
  return PATH_FILE_ACCESS_ERROR;
}

bool is_access_refusal(HostError error) {
  switch (error) {
    case HostError::ACCESS_REFUSED:
    case HostError::IS_A_DIRECTORY:
    case HostError::NOT_A_REGULAR_FILE:
    case HostError::INVALID:
    case HostError::BUSY:
    case HostError::READ_ONLY:
      return true;
    default:
      return false;
  }
}

ErrorNumber read_only_write_error(HostError refusal) {
  return refusal == HostError::READ_ONLY ? PERMISSION_DENIED : PATH_FILE_ACCESS_ERROR;
}

// NO_SPACE is about the directory entry here, whereas write_error makes it DISK_FULL.
ErrorNumber create_error(HostError error) {
  switch (error) {
    case HostError::NO_SPACE:  // no room for one more entry: the full directory
    case HostError::FULL_DIRECTORY:
    case HostError::NO_HANDLE:
      return TOO_MANY_FILES;
    case HostError::NOT_FOUND:
    case HostError::NOT_A_DIRECTORY:
    case HostError::LINK_LOOP:
      return PATH_NOT_FOUND;
    default:
      break;
  }
  return device_fault_error(error).value_or(PATH_FILE_ACCESS_ERROR);
}

std::optional<ErrorNumber> replacing_file_error(HostError error) {
  if (error == HostError::NO_SPACE) return DISK_FULL;
  // A read-only directory lets the file be rewritten in place all the same.
  if (error == HostError::READ_ONLY) return std::nullopt;
  // READ_ONLY has to be tested before this call, which would make it PERMISSION_DENIED and stop
  // the rewrite in place.
  return device_fault_error(error);
}

// Unlike in replacing_file_error, READ_ONLY is an error here: the fault table gives
// PERMISSION_DENIED. ACCESS_REFUSED gives none.
std::optional<ErrorNumber> attribute_error(HostError error) {
  if (error == HostError::NO_SPACE || error == HostError::TOO_LARGE) return DISK_FULL;
  return device_fault_error(error);
}

ErrorNumber write_error(HostError error) {
  switch (error) {
    case HostError::NO_SPACE:
    case HostError::TOO_LARGE:
      return DISK_FULL;
    case HostError::BUSY:
      return PERMISSION_DENIED;
    default:
      break;
  }
  return device_fault_error(error).value_or(PATH_FILE_ACCESS_ERROR);
}

ErrorNumber read_error(HostError error) {
  switch (error) {
    case HostError::BUSY:
      return PERMISSION_DENIED;
    case HostError::BAD_HANDLE:
    case HostError::ACCESS_REFUSED:
    case HostError::IS_A_DIRECTORY:
    case HostError::NOT_A_REGULAR_FILE:
    case HostError::INVALID:
      return PATH_FILE_ACCESS_ERROR;
    default:
      break;
  }
  // What is left counts as a failed transfer, where write_error falls back to
  // PATH_FILE_ACCESS_ERROR.
  return device_fault_error(error).value_or(DEVICE_IO_ERROR);
}

ErrorNumber query_error(HostError error) { return device_fault_error(error).value_or(DEVICE_IO_ERROR); }

// Rule out a missing name with is_missing first: NOT_FOUND has no case here and would end as
// DEVICE_IO_ERROR through query_error.
ErrorNumber lookup_error(HostError error) {
  switch (error) {
    case HostError::ACCESS_REFUSED:
      return PATH_FILE_ACCESS_ERROR;
    case HostError::BUSY:
      return PERMISSION_DENIED;
    case HostError::NO_HANDLE:
      return TOO_MANY_FILES;
    default:
      return query_error(error);
  }
}

// ACCESS_REFUSED, being no device fault, becomes DEVICE_UNAVAILABLE here.
ErrorNumber working_directory_error(HostError error) {
  return device_fault_error(error).value_or(DEVICE_UNAVAILABLE);
}

}  // namespace conventions
