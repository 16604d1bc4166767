// Opening files under numbers, record transfers, lengths and closing.
#include "conventions/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dos_files/dos_names.h"
#include "dos_files/dos_paths.h"
#include "dos_files/file_table.h"
#include "dos_files/host_errors.h"
#include "dos_files/open_files.h"
#include "ports/file_system_port.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

constexpr int RANDOM_RECORD_LENGTH = 128;
constexpr int SEQUENTIAL_RECORD_LENGTH = 512;
constexpr int LONGEST_RECORD = 32767;
constexpr std::size_t BINARY_READ_AHEAD = 64 * 1024;
constexpr std::uint32_t NEW_FILE_PERMISSIONS = 0666;
constexpr std::uint32_t STICKY = 01000;
constexpr std::uint32_t UNCHANGED_OWNER = 0xFFFFFFFFu;

bool shares_reading(int mode) { return mode == MODE_INPUT || mode == MODE_RANDOM || mode == MODE_BINARY; }
bool reads_and_writes(int mode) { return mode == MODE_RANDOM || mode == MODE_BINARY; }

Access access_of(int mode) {
  if (mode == MODE_INPUT) return Access::READ;
  if (mode == MODE_OUTPUT) return Access::WRITE;
  return Access::READ_WRITE;
}

// A name the system would take as a device: none is supported here.
bool is_device_name(std::string_view name) {
  static constexpr std::string_view DEVICES[] = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                 "LPT1", "LPT2", "LPT3", "PIPE"};
  if (name.size() < 5 || name[4] != ':') return false;
  const std::string head = dos_upper(name.substr(0, 4));
  for (const std::string_view device : DEVICES) {
    if (head == device) return true;
  }
  return false;
}

// How the host answered an open, in the terms of the opening rules.
enum class Refusal { MISSING, NO_DIRECTORY, NO_HANDLE, ACCESS, SHARING, FAULT, OTHER };

Refusal refusal_of(int reason) {
  switch (reason) {
    case ENOENT:
      return Refusal::MISSING;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return Refusal::NO_DIRECTORY;
    case EMFILE:
    case ENFILE:
      return Refusal::NO_HANDLE;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EINVAL:  // the port's answer for anything that is not a regular file
      return Refusal::ACCESS;
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
      return Refusal::SHARING;
    default:
      return device_fault_error(reason) != 0 ? Refusal::FAULT : Refusal::OTHER;
  }
}

// The error of an open of an existing file that the host refused.
int open_error(int reason, int mode) {
  switch (refusal_of(reason)) {
    case Refusal::MISSING:
      return FILE_NOT_FOUND;
    case Refusal::NO_DIRECTORY:
      return PATH_NOT_FOUND;
    case Refusal::NO_HANDLE:
      return TOO_MANY_FILES;
    case Refusal::ACCESS:
      return PATH_FILE_ACCESS_ERROR;
    case Refusal::SHARING:
      return PERMISSION_DENIED;
    case Refusal::FAULT:
      return device_fault_error(reason);
    case Refusal::OTHER:
      break;
  }
  if (mode == MODE_INPUT) return FILE_NOT_FOUND;
  if (mode == MODE_OUTPUT) return TOO_MANY_FILES;
  return PATH_FILE_ACCESS_ERROR;
}

// The error of creating a file that the host refused.
int create_error(int reason) {
  switch (reason) {
    case ENOSPC:  // no room for one more entry: the full directory
    case EDQUOT:
    case EMLINK:
    case EMFILE:
    case ENFILE:
      return TOO_MANY_FILES;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return PATH_NOT_FOUND;
    default:
      break;
  }
  const int fault = device_fault_error(reason);
  return fault != 0 ? fault : PATH_FILE_ACCESS_ERROR;
}

struct Opened {
  int handle = -1;
  bool read_only = false;
  int write_refusal = 0;
  // The status the host gave with the handle, when it gave one.
  HostStatus status;
  bool status_known = false;
};

// Opens an existing file with the mode's access; MODE_RANDOM and
// MODE_BINARY fall back to write-only, then read-only access. Returns the
// error number, or 0 with `opened` filled in.
int open_existing(const std::string& path, int mode, Opened& opened) {
  FileSystemPort& host = file_system();
  int handle = host.open_existing_with_status(path, access_of(mode), opened.status);
  if (handle >= 0) {
    opened.handle = handle;
    opened.status_known = true;
    return 0;
  }
  int reason = -handle;
  const Refusal first = refusal_of(reason);
  if (!reads_and_writes(mode) || (first != Refusal::ACCESS && first != Refusal::SHARING && reason != EROFS)) {
    return open_error(reason, mode);
  }
  handle = host.open_existing(path, Access::WRITE);
  if (handle >= 0) {
    opened.handle = handle;
    return 0;
  }
  handle = host.open_existing(path, Access::READ);
  if (handle >= 0) {
    opened.handle = handle;
    opened.read_only = true;
    opened.write_refusal = reason == EROFS ? PERMISSION_DENIED : PATH_FILE_ACCESS_ERROR;
    return 0;
  }
  if (reason == EROFS) return PERMISSION_DENIED;
  const int last = -handle;
  return first == Refusal::SHARING || refusal_of(last) == Refusal::SHARING ? PERMISSION_DENIED
                                                                           : PATH_FILE_ACCESS_ERROR;
}

// Opens the file at `location`, creating it when it is missing and the mode
// allows. Returns the error number or 0.
int open_or_create(const HostLocation& location, int mode, Opened& opened) {
  if (location.exists) {
    const int error = open_existing(location.path(), mode, opened);
    // An entry that went away since it was listed, or a link that leads
    // nowhere: made anew below (a link is never followed in making a file).
    if (error != FILE_NOT_FOUND || mode == MODE_INPUT) return error;
  } else if (mode == MODE_INPUT) {
    return FILE_NOT_FOUND;
  }
  OwnDirectoryChange change(location.directory);
  const int handle = file_system().create_new(location.path(), access_of(mode), NEW_FILE_PERMISSIONS);
  if (handle >= 0) {
    change.finish(location.name);
    opened.handle = handle;
    return 0;
  }
  if (-handle == EEXIST) {
    // Made by someone else just now: open it as it is.
    const int error = open_existing(location.path(), mode, opened);
    return error == FILE_NOT_FOUND ? PATH_FILE_ACCESS_ERROR : error;
  }
  return create_error(-handle);
}

int default_record_length(int mode) {
  if (mode == MODE_RANDOM) return RANDOM_RECORD_LENGTH;
  if (mode == MODE_BINARY) return 1;
  return SEQUENTIAL_RECORD_LENGTH;
}

// Steps 1 to 5 of opening: the checks that need nothing of the host but the
// current directory. Returns the resolved name.
std::string check_open(std::string_view name, int file_number, int& record_length, int mode, Where where) {
  if (file_number > HIGHEST_FILE_NUMBER || file_number < 0 || name.empty())
    fail(BAD_FILE_NAME_OR_NUMBER, where);
  if (mode != MODE_INPUT && mode != MODE_OUTPUT && mode != MODE_RANDOM && mode != MODE_BINARY) {
    fail(ILLEGAL_FUNCTION_CALL, where);
  }
  if (is_device_name(name)) fail(DEVICE_UNAVAILABLE, where);
  const ResolvedName resolved = resolve_file_name(name, where);
  if (resolved.wildcard) fail(BAD_FILE_NAME, where);
  if (file_number == 0) fail(BAD_FILE_NAME_OR_NUMBER, where);
  if (file_table().find(file_number) != nullptr) fail(FILE_ALREADY_OPEN, where);
  if (record_length == DEFAULT_RECORD_LENGTH) {
    record_length = default_record_length(mode);
  } else if (record_length < 1 || record_length > LONGEST_RECORD) {
    fail(ILLEGAL_FUNCTION_CALL, where);
  } else if (mode == MODE_BINARY) {
    record_length = 1;
  }
  bool conflict = false;
  file_table().for_each([&](const OpenFile& other) {
    if (other.resolved_name == resolved.name && !(shares_reading(other.mode) && shares_reading(mode))) {
      conflict = true;
    }
  });
  if (conflict) fail(FILE_ALREADY_OPEN, where);
  return resolved.name;
}

// The host's identity of an opened file. A file already open under another
// name (a link, another spelling of its directory) counts as the same file:
// the handle is closed again and the open is error 55.
HostStatus check_same_file(const Opened& opened, int mode, Where where) {
  HostStatus status = opened.status;
  if (!opened.status_known && file_system().handle_status(opened.handle, status) < 0) return HostStatus{};
  bool conflict = false;
  file_table().for_each([&](const OpenFile& other) {
    if (other.inode != 0 && other.device == status.device && other.inode == status.inode &&
        !(shares_reading(other.mode) && shares_reading(mode))) {
      conflict = true;
    }
  });
  if (conflict) {
    file_system().close(opened.handle);
    fail(FILE_ALREADY_OPEN, where);
  }
  return status;
}

OpenFile& enter(const std::string& resolved, int file_number, int record_length, int mode,
                const Opened& opened, const HostStatus& status) {
  auto file = std::make_unique<OpenFile>();
  file->file_number = file_number;
  file->mode = mode;
  file->record_length = record_length;
  file->handle = opened.handle;
  file->read_only = opened.read_only;
  file->write_refusal = opened.write_refusal;
  file->resolved_name = resolved;
  file->device = status.device;
  file->inode = status.inode;
  file->pending_emptying = mode == MODE_OUTPUT;
  if (mode == MODE_INPUT || mode == MODE_OUTPUT) {
    file->buffer_size = std::max(static_cast<std::size_t>(record_length), TEXT_TRANSFER_BYTES);
    file->buffer = std::make_unique_for_overwrite<char[]>(file->buffer_size);
  }
  return file_table().add(std::move(file));
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Makes the new file beside the target, with the target's owner (where the
// host allows it) and permissions. Returns 0 with the handle, -1 when the
// directory lets none be made there (the target is then rewritten in place),
// or the error number.
int make_replacing_file(const std::string& target, const HostStatus& status, std::string& made, int& handle) {
  FileSystemPort& host = file_system();
  const std::string directory = directory_of(target);
  HostStatus directory_status;
  if (host.status(directory, directory_status) < 0) return -1;
  const std::uint32_t user = host.user_id();
  // A sticky directory lets only the owner replace a file of another user.
  if ((directory_status.permissions & STICKY) != 0 && user != 0 && status.owner != user &&
      directory_status.owner != user) {
    return -1;
  }
  unsigned& counter = file_table().replacing_files_made;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    made = join_host_path(directory, std::string(REPLACING_FILE_PREFIX) + std::to_string(++counter));
    // The first try starts from the status taken above, a moment ago.
    OwnDirectoryChange change =
        attempt == 0 ? OwnDirectoryChange(directory, directory_status) : OwnDirectoryChange(directory);
    handle = host.create_new(made, Access::WRITE, 0600);
    change.finish();
    if (handle >= 0) break;
    const int reason = -handle;
    if (reason == EEXIST) continue;
    if (reason == ENOSPC || reason == EDQUOT) return DISK_FULL;
    if (reason != EROFS && device_fault_error(reason) != 0) return device_fault_error(reason);
    return -1;
  }
  if (handle < 0) return -1;
  if (host.change_owner(handle, status.owner, status.group) < 0) {
    host.change_owner(handle, UNCHANGED_OWNER, status.group);
  }
  // After the owner, since a change of owner may clear some permission bits.
  host.change_permissions(handle, status.permissions);
  return 0;
}

// The host path that a replacing file takes the place of: the target's own
// path without links, so that a link keeps pointing at the new content. A
// location walked through listed directories only, whose last part is by
// lstat no link but the very file opened, is that path already; any other
// is asked of the host part by part.
int replaced_path(const HostLocation& location, const HostStatus& opened, std::string& target) {
  FileSystemPort& host = file_system();
  const std::string path = location.path();
  HostStatus entry;
  if (location.through_real_directories && host.link_status(path, entry) == 0 &&
      entry.kind == FileKind::REGULAR && entry.device == opened.device && entry.inode == opened.inode) {
    target = path;
    return 0;
  }
  return host.real_path(path, target);
}

void read_binary(OpenFile& file, std::string& text, Where where) {
  // Most reads lie wholly in what was read ahead: one copy.
  const std::int64_t ahead = file.position - file.read_ahead_start;
  if (ahead >= 0 && static_cast<std::uint64_t>(ahead) + text.size() <= file.read_ahead_fill) {
    std::memcpy(text.data(), file.read_ahead.data() + ahead, text.size());
    file.position += static_cast<std::int64_t>(text.size());
    return;
  }
  std::size_t taken = 0;
  while (taken < text.size()) {
    const std::int64_t offset = file.position - file.read_ahead_start;
    if (offset >= 0 && static_cast<std::size_t>(offset) < file.read_ahead_fill) {
      const std::size_t count =
          std::min(file.read_ahead_fill - static_cast<std::size_t>(offset), text.size() - taken);
      std::memcpy(text.data() + taken, file.read_ahead.data() + offset, count);
      taken += count;
      file.position += static_cast<std::int64_t>(count);
      continue;
    }
    if (file.read_ahead.size() < BINARY_READ_AHEAD) file.read_ahead.resize(BINARY_READ_AHEAD);
    const std::int64_t count =
        file_system().read_at(file.handle, file.position, file.read_ahead.data(), file.read_ahead.size());
    if (count < 0) {
      file.read_ahead_fill = 0;
      fail(read_error(static_cast<int>(-count)), where);
    }
    file.read_ahead_start = file.position;
    file.read_ahead_fill = static_cast<std::size_t>(count);
    if (count == 0) break;
  }
  if (taken < text.size()) std::memset(text.data() + taken, 0, text.size() - taken);
}

// Closes the files taken from the table, all of them before the first error
// is raised, so that the others still reach the disk.
void close_numbers(const std::vector<int>& numbers, Where where) {
  int first_error = 0;
  for (const int number : numbers) {
    std::unique_ptr<OpenFile> file = file_table().take(number);
    if (!file) continue;
    const int error = close_open_file(*file, false);
    if (first_error == 0) first_error = error;
  }
  if (first_error != 0) fail(first_error, where);
}

std::vector<int> every_open_number() {
  std::vector<int> numbers;
  file_table().for_each([&](const OpenFile& file) { numbers.push_back(file.file_number); });
  return numbers;
}

}  // namespace

void open_file(std::string_view name, int file_number, int record_length, int mode, Where where) {
  const std::string resolved = check_open(name, file_number, record_length, mode, where);
  const HostLocation location = locate(resolved, where);
  Opened opened;
  const int error = open_or_create(location, mode, opened);
  if (error != 0) fail(error, where);
  const HostStatus status = check_same_file(opened, mode, where);
  enter(resolved, file_number, record_length, mode, opened, status);
}

void open_file_replacing(std::string_view name, int file_number, Where where) {
  int record_length = DEFAULT_RECORD_LENGTH;
  const std::string resolved = check_open(name, file_number, record_length, MODE_OUTPUT, where);
  const HostLocation location = locate(resolved, where);
  // Opening the target for writing refuses exactly what a plain open for
  // output refuses; the handle is kept for the cases where the file has to
  // be rewritten in place. A missing target is simply made, as any new
  // output file is.
  Opened opened;
  const int error = open_or_create(location, MODE_OUTPUT, opened);
  if (error != 0) fail(error, where);
  const HostStatus status = check_same_file(opened, MODE_OUTPUT, where);
  FileSystemPort& host = file_system();
  std::string target;
  // A file of several names is rewritten in place, so that all of its names
  // see the new content; so is one the host tells nothing about.
  if (!location.exists || status.inode == 0 || status.links > 1 ||
      replaced_path(location, status, target) < 0) {
    enter(resolved, file_number, record_length, MODE_OUTPUT, opened, status);
    return;
  }
  std::string made;
  int handle = -1;
  const int made_error = make_replacing_file(target, status, made, handle);
  if (made_error > 0) {
    host.close(opened.handle);
    fail(made_error, where);
  }
  if (made_error < 0) {
    enter(resolved, file_number, record_length, MODE_OUTPUT, opened, status);
    return;
  }
  host.close(opened.handle);
  opened.handle = handle;
  OpenFile& file = enter(resolved, file_number, record_length, MODE_OUTPUT, opened, status);
  file.pending_emptying = false;
  file.replacing = true;
  file.replacing_path = made;
  file.target_path = target;
}

void put_record(int file_number, std::int32_t record_number, std::string_view bytes, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  if (file.mode != MODE_RANDOM) fail(BAD_FILE_MODE, where);
  if (record_number < 1) fail(BAD_RECORD_NUMBER, where);
  if (bytes.size() > static_cast<std::size_t>(file.record_length)) fail(BAD_RECORD_LENGTH, where);
  if (file.read_only) fail(file.write_refusal, where);
  // Another number may read the same file in MODE_BINARY: what it read
  // ahead may be old now.
  file_table().for_each([](OpenFile& other) { other.read_ahead_fill = 0; });
  const std::int64_t offset = static_cast<std::int64_t>(record_number - 1) * file.record_length;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const std::int64_t count =
        file_system().write_at(file.handle, offset + static_cast<std::int64_t>(written),
                               bytes.data() + written, bytes.size() - written);
    if (count == 0) fail(DISK_FULL, where);
    if (count < 0) fail(write_error(static_cast<int>(-count)), where);
    written += static_cast<std::size_t>(count);
  }
  file.position = record_number;
}

void get_record(int file_number, std::string& text, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  if (file.mode != MODE_BINARY) fail(BAD_FILE_MODE, where);
  if (text.empty()) return;
  read_binary(file, text, where);
}

std::int64_t file_length_64(int file_number, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  if (file.mode == MODE_OUTPUT) {
    const int error = write_out(file);
    if (error != 0) fail(error, where);
  }
  HostStatus status;
  const int result = file_system().handle_status(file.handle, status);
  if (result < 0) fail(query_error(-result), where);
  return status.size;
}

std::int32_t file_length(int file_number, Where where) {
  const std::int64_t length = file_length_64(file_number, where);
  if (length > std::numeric_limits<std::int32_t>::max()) fail(OVERFLOW_ERROR, where);
  return static_cast<std::int32_t>(length);
}

void close_files(std::initializer_list<int> file_numbers, Where where) {
  if (file_numbers.size() == 0) {
    close_all_files(where);
    return;
  }
  close_numbers(std::vector<int>(file_numbers), where);
}

void close_all_files(Where where) { close_numbers(every_open_number(), where); }

void close_all_files_after_error() noexcept {
  for (const int number : every_open_number()) {
    std::unique_ptr<OpenFile> file = file_table().take(number);
    if (file) close_open_file(*file, true);
  }
}

}  // namespace conventions
