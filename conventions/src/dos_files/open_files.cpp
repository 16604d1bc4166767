#include "dos_files/open_files.h"

#include "conventions/files.h"
#include "dos_files/dos_paths.h"
#include "dos_files/host_errors.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

FileTable& file_table() { return runtime().files; }

OpenFile& open_file_of(int file_number, Where where) {
  OpenFile* file = file_table().find(file_number);
  if (file == nullptr) fail(BAD_FILE_NAME_OR_NUMBER, where);
  return *file;
}

int write_out(OpenFile& file) {
  if (!file.pending_emptying && file.buffer_fill == 0) return 0;
  if (file.read_only) return file.write_refusal;
  FileSystemPort& host = file_system();
  if (file.pending_emptying) {
    const int result = host.truncate(file.handle, 0);
    if (result < 0) return write_error(-result);
    file.pending_emptying = false;
    file.disk_offset = 0;
  }
  std::size_t written = 0;
  int error = 0;
  while (written < file.buffer_fill) {
    const std::int64_t count =
        host.write_at(file.handle, file.disk_offset, file.buffer.get() + written, file.buffer_fill - written);
    if (count <= 0) {
      // A write that takes nothing and gives no reason is a full disk too.
      error = count == 0 ? DISK_FULL : write_error(static_cast<int>(-count));
      break;
    }
    written += static_cast<std::size_t>(count);
    file.disk_offset += count;
  }
  // What did not go out is not tried again: the program ends with the error.
  file.buffer_fill = 0;
  file.buffer_position = 0;
  return error;
}

int close_open_file(OpenFile& file, bool dropping) {
  FileSystemPort& host = file_system();
  int error = 0;
  if (file.mode == MODE_OUTPUT && !(dropping && file.replacing)) error = write_out(file);
  const int closed = host.close(file.handle);
  if (closed < 0 && error == 0) error = write_error(-closed);
  if (!file.replacing) return error;
  OwnDirectoryChange change(directory_of(file.target_path));
  if (dropping || error != 0) {
    host.remove(file.replacing_path);
  } else {
    const int renamed = host.rename(file.replacing_path, file.target_path);
    if (renamed < 0) {
      error = write_error(-renamed);
      host.remove(file.replacing_path);
    }
  }
  change.finish();
  return error;
}

}  // namespace conventions
