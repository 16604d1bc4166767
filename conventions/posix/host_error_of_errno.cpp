/*
 * Sorts errno values into the fewer reasons the file side tells apart; several codes share one
 * answer, so the caller cannot get the exact code back from it.
 */
#include "posix/host_error_of_errno.h"

#include <cerrno>

namespace conventions {

HostError host_error_of(int error_number) {
  switch (error_number) {
    case 0:
      return HostError::NONE;
    case ENOENT:
      return HostError::NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
      return HostError::NOT_A_DIRECTORY;
    case ELOOP:
      return HostError::LINK_LOOP;
    // The process's own limit on open descriptors, or the whole system's.
    case EMFILE:
    case ENFILE:
      return HostError::NO_HANDLE;
    case EACCES:
    case EPERM:
      return HostError::ACCESS_REFUSED;
    case EROFS:
      return HostError::READ_ONLY;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:  // EWOULDBLOCK too: a lock held, or a wait refused
      return HostError::BUSY;
    case EEXIST:
      return HostError::EXISTS;
    // A used-up quota counts as no space, even where the disk itself has room.
    case ENOSPC:
    case EDQUOT:
      return HostError::NO_SPACE;
    // Among others, a write past the process's file size limit, once SIGXFSZ is ignored.
    case EFBIG:
      return HostError::TOO_LARGE;
    case EMLINK:
      return HostError::FULL_DIRECTORY;
    case EIO:
    // Comes from network file systems when the file behind a handle is gone on the server.
    case ESTALE:
      return HostError::IO_ERROR;
    case ENXIO:
    case ENODEV:
      return HostError::NO_DEVICE;
    case ENOMEDIUM:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case ENOTCONN:
      return HostError::NOT_READY;
    case EMEDIUMTYPE:
    case EUCLEAN:
      return HostError::UNKNOWN_MEDIUM;
    case EISDIR:
      return HostError::IS_A_DIRECTORY;
    case EINVAL:
      return HostError::INVALID;
    case EBADF:
      return HostError::BAD_HANDLE;
    case EPIPE:
      return HostError::CLOSED;
    case ENOMEM:
      return HostError::OUT_OF_MEMORY;
    default:
      return HostError::OTHER;
  }
}

}  // namespace conventions
