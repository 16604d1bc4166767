#include "dos_files/host_errors.h"

#include <cerrno>

#include "conventions/run_time_error.h"

namespace conventions {

int device_fault_error(int reason) {
  switch (reason) {
    case EIO:
    case ESTALE:
      return DEVICE_IO_ERROR;
    case EROFS:  // the write-protected disk
      return PERMISSION_DENIED;
    case ENXIO:
    case ENODEV:
      return DEVICE_UNAVAILABLE;
    case ENOMEDIUM:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case ENOTCONN:
      return DISK_NOT_READY;
    case EMEDIUMTYPE:
    case EUCLEAN:
      return DISK_MEDIA_ERROR;
    case ENOMEM:
      return OUT_OF_MEMORY;
    default:
      return 0;
  }
}

int write_error(int reason) {
  switch (reason) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DISK_FULL;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
      return PERMISSION_DENIED;
    default:
      break;
  }
  const int fault = device_fault_error(reason);
  return fault != 0 ? fault : PATH_FILE_ACCESS_ERROR;
}

int read_error(int reason) {
  switch (reason) {
    case EAGAIN:
    case EBUSY:
      return PERMISSION_DENIED;
    case EBADF:
    case EACCES:
    case EPERM:
    case EISDIR:
    case EINVAL:
      return PATH_FILE_ACCESS_ERROR;
    default:
      break;
  }
  const int fault = device_fault_error(reason);
  return fault != 0 ? fault : DEVICE_IO_ERROR;
}

int query_error(int reason) {
  const int fault = device_fault_error(reason);
  return fault != 0 ? fault : DEVICE_IO_ERROR;
}

}  // namespace conventions
