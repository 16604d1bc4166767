#include "dos_files/open_files.h"

#include "conventions/files.h"
#include "dos_files/dos_error_table.h"
#include "dos_files/in_place_rewrite.h"
#include "runtime/runtime.h"

namespace conventions {

std::optional<ErrorNumber> write_out(OpenFile& file) {
  if (file.held_in_place) return hold_output(file);
  if (!file.pending_emptying && file.buffer_fill == 0) return std::nullopt;
  if (file.write_refusal) return file.write_refusal;
  FileSystemPort& host = file_system();
  if (file.pending_emptying) {
    const HostError refused = host.truncate(file.handle, 0);
    if (refused != HostError::NONE) return dos_error(HostOperation::WRITE, refused);
    file.pending_emptying = false;
    file.disk_offset = 0;
  }
  std::size_t written = 0;
  std::optional<ErrorNumber> error;
  while (written < file.buffer_fill) {
    std::size_t count = 0;
    const HostError refused = host.write_at(file.handle, file.disk_offset, file.buffer.get() + written,
                                            file.buffer_fill - written, count);
    if (refused != HostError::NONE || count == 0) {
      // A write that takes nothing and gives no reason is a full disk too.
      error = refused != HostError::NONE ? dos_error(HostOperation::WRITE, refused) : DISK_FULL;
      break;
    }
    written += count;
    file.disk_offset += static_cast<std::int64_t>(count);
  }
  // What did not go out is not tried again: the program ends with the error.
  file.buffer_fill = 0;
  file.buffer_position = 0;
  return error;
}

std::optional<ErrorNumber> close_open_file(OpenFile& file, bool dropping) {
  FileSystemPort& host = file_system();
  std::optional<ErrorNumber> error;
  if (file.held_in_place) {
    // Dropped, the file was never touched.
    if (!dropping) error = rewrite_in_place(file);
  } else if (file.mode == MODE_OUTPUT && !(dropping && file.replacing)) {
    error = write_out(file);
  }
  const HostError closed = host.close(file.handle);
  if (closed != HostError::NONE && !error) error = dos_error(HostOperation::WRITE, closed);
  if (!file.replacing) return error;
  // The target keeps its host name, so no DOS name changes.
  if (dropping || error) {
    host.remove(file.replacing_path);
  } else {
    const HostError renamed = host.rename(file.replacing_path, file.target_path);
    if (renamed != HostError::NONE) {
      error = dos_error(HostOperation::WRITE, renamed);
      host.remove(file.replacing_path);
    }
  }
  return error;
}

}  // namespace conventions
