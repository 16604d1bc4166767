// Opening files under numbers, record transfers, lengths and closing.
#include "conventions/files.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dos_files/disk_writes.h"
#include "dos_files/dos_error_table.h"
#include "dos_files/dos_names.h"
#include "dos_files/file_name_resolving.h"
#include "dos_files/file_table.h"
#include "dos_files/host_places.h"
#include "dos_files/look_again.h"
#include "dos_files/open_files.h"
#include "dos_files/replacing_file.h"
#include "ports/file_system_port.h"

namespace conventions {
namespace {

constexpr int RANDOM_RECORD_LENGTH = 128;
constexpr int SEQUENTIAL_RECORD_LENGTH = 512;
constexpr int LONGEST_RECORD = 32767;
constexpr std::size_t BINARY_READ_AHEAD = 64 * 1024;
// A record read of at least this many bytes past what was read ahead goes
// straight into the text: no copy, and no read-ahead for it.
constexpr std::size_t BINARY_READ_STRAIGHT = 4 * 1024;
constexpr std::uint32_t NEW_FILE_PERMISSIONS = 0666;

bool shares_reading(int mode) { return mode == MODE_INPUT || mode == MODE_RANDOM || mode == MODE_BINARY; }

// MODE_BINARY files are only ever read (no operation writes one), so they
// are opened for reading: nothing tells the host they were written.
Access access_of(int mode) {
  if (mode == MODE_INPUT || mode == MODE_BINARY) return Access::READ;
  if (mode == MODE_OUTPUT) return Access::WRITE;
  return Access::READ_WRITE;
}

// The kind of open whose refusals the mode's own access meets.
HostOperation open_operation(int mode) {
  if (mode == MODE_INPUT) return HostOperation::OPEN_INPUT;
  if (mode == MODE_OUTPUT) return HostOperation::OPEN_OUTPUT;
  return HostOperation::OPEN_RANDOM;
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

// What an open has of the host until the file is in the table. Closed (and
// a replacing file made for it removed) when the open goes no further: an
// error, or memory that ran out, leaves no handle and no file behind.
struct Opened {
  Opened() = default;
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  ~Opened() {
    if (file.handle >= 0) file_system().close(file.handle);
    if (!replacing_path.empty()) file_system().remove(replacing_path);
  }
  // A file just made: its handle, and nothing known of it yet.
  void take_new_file(int handle) {
    file = OpenedFile{};
    file.handle = handle;
    status_known = false;
    write_refusal.reset();
    no_link_at_end = false;
    readable = false;
    created = true;
  }
  // The handle, for the table entry that holds it from now on.
  int release() {
    replacing_path.clear();
    return std::exchange(file.handle, -1);
  }

  OpenedFile file;             // the handle, and the status the host gave with it
  std::string replacing_path;  // the file made beside the target, if any
  bool status_known = false;
  // Set when opened read-only after write access was refused.
  std::optional<ErrorNumber> write_refusal;
  bool created = false;
  // Opened as the regular file that the listing named, no link at its end.
  bool no_link_at_end = false;
  bool readable = false;  // opened for reading too
};

// The accesses tried after the mode's own was refused: MODE_RANDOM falls
// back to write-only, then read-only access; MODE_BINARY, which is only
// read, to write-only access, so that a file that may only be written still
// opens and fails at its first read.
std::vector<Access> fallbacks_of(int mode) {
  if (mode == MODE_RANDOM) return {Access::WRITE, Access::READ};
  if (mode == MODE_BINARY) return {Access::WRITE};
  return {};
}

// Opens an existing file with the mode's access, then with the fallbacks;
// `read_too`: for reading and writing first, where the host allows it.
// Returns the error, or none with `opened` filled in; `refusal` is the
// host's answer to the first open with the mode's access.
std::optional<ErrorNumber> open_existing(const HostPlace& place, int mode, Opened& opened, HostError& refusal,
                                         bool read_too) {
  FileSystemPort& host = file_system();
  const std::string path = place.path();
  Listed listed = place.kind == FileKind::REGULAR ? Listed::REGULAR : Listed::ANY;
  // Asked first where the caller would read too; where the host will not,
  // the mode's own access decides as always.
  if (read_too && host.open_existing(path, Access::READ_WRITE, listed, opened.file) == HostError::NONE) {
    opened.no_link_at_end = listed == Listed::REGULAR;
    opened.status_known = true;
    opened.readable = true;
    return std::nullopt;
  }
  refusal = host.open_existing(path, access_of(mode), listed, opened.file);
  if (refusal == HostError::LINK_LOOP && listed == Listed::REGULAR) {
    // A link now where the listing named a file: asked of the host.
    listed = Listed::ANY;
    refusal = host.open_existing(path, access_of(mode), listed, opened.file);
  }
  opened.no_link_at_end = listed == Listed::REGULAR;
  opened.status_known = true;
  if (refusal == HostError::NONE) return std::nullopt;
  const std::vector<Access> fallbacks = fallbacks_of(mode);
  if (fallbacks.empty() || !is_access_refusal(refusal)) return dos_error(open_operation(mode), refusal);
  HostError last = refusal;
  for (const Access access : fallbacks) {
    last = host.open_existing(path, access, listed, opened.file);
    if (last == HostError::NONE) {
      if (access == Access::READ) opened.write_refusal = dos_error(HostOperation::READ_ONLY_WRITE, refusal);
      return std::nullopt;
    }
  }
  return dos_error(HostOperation::OPEN_REFUSED, last == HostError::BUSY ? last : refusal);
}

// Finds the path's place and opens the file there, creating it when it is
// missing and the mode allows. Returns the error, if any.
std::optional<ErrorNumber> open_or_create(DosPath& path, int mode, Opened& opened, Where where,
                                          bool read_too = false) {
  using Result = std::optional<ErrorNumber>;
  return trusting_what_was_learnt<Result>([&](const Try& attempt) -> Tried<Result> {
    locate(path, where, attempt.afresh);
    const HostPlace& place = path.place;
    if (place.exists) {
      HostError refusal = HostError::NONE;
      const std::optional<ErrorNumber> error = open_existing(place, mode, opened, refusal, read_too);
      if (!error) return Result{};
      if (attempt.look_again(place.learnt_earlier, refusal)) return LookAgain{};
      // An entry that went away since it was listed, or a link that leads
      // nowhere: made anew below (a link is never followed in making a file).
      if (refusal != HostError::NOT_FOUND || mode == MODE_INPUT) return error;
    } else if (mode == MODE_INPUT) {
      return Result{FILE_NOT_FOUND};
    }
    int handle = -1;
    const HostError made =
        file_system().create_new(place.path(), access_of(mode), NEW_FILE_PERMISSIONS, handle);
    if (made == HostError::NONE) {
      opened.take_new_file(handle);
      remember_new_file(place.directory, place.name);
      return Result{};
    }
    if (made == HostError::EXISTS) {
      // Made by someone else just now: open it as it is.
      HostPlace other = place;
      other.kind = FileKind::UNKNOWN;
      HostError refusal = HostError::NONE;
      const std::optional<ErrorNumber> error = open_existing(other, mode, opened, refusal, read_too);
      return error == FILE_NOT_FOUND ? Result{PATH_FILE_ACCESS_ERROR} : error;
    }
    if (attempt.look_again(place.learnt_earlier, made)) return LookAgain{};
    return Result{dos_error(HostOperation::CREATE, made)};
  });
}

int default_record_length(int mode) {
  if (mode == MODE_RANDOM) return RANDOM_RECORD_LENGTH;
  if (mode == MODE_BINARY) return 1;
  return SEQUENTIAL_RECORD_LENGTH;
}

// The checks of opening that need nothing of the host but the current
// directory, in the order the errors take precedence: the number and the
// name, the record length, a second open of the same file. Returns the name
// resolved; its host place is found after them.
DosPath check_open(std::string_view name, int file_number, int& record_length, int mode, Where where) {
  if (file_number > HIGHEST_FILE_NUMBER || file_number < 0 || name.empty())
    fail(BAD_FILE_NAME_OR_NUMBER, where);
  if (mode != MODE_INPUT && mode != MODE_OUTPUT && mode != MODE_RANDOM && mode != MODE_BINARY) {
    fail(ILLEGAL_FUNCTION_CALL, where);
  }
  if (is_device_name(name)) fail(DEVICE_UNAVAILABLE, where);
  DosPath path = resolve_dos_path(name, where);
  if (path.wildcard) fail(BAD_FILE_NAME, where);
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
    if (other.resolved_name == path.text && !(shares_reading(other.mode()) && shares_reading(mode))) {
      conflict = true;
    }
  });
  if (conflict) fail(FILE_ALREADY_OPEN, where);
  return path;
}

// The host's identity of an opened file. A file already open under another
// name (a link, another spelling of its directory) counts as the same file:
// the open is error 55, and the handle is closed again.
HostStatus check_same_file(const Opened& opened, int mode, Where where) {
  HostStatus status = opened.file.status;
  if (!opened.status_known && file_system().handle_status(opened.file.handle, status) != HostError::NONE) {
    return HostStatus{};
  }
  bool conflict = false;
  file_table().for_each([&](const OpenFile& other) {
    if (other.inode != 0 && other.device == status.device && other.inode == status.inode &&
        !(shares_reading(other.mode()) && shares_reading(mode))) {
      conflict = true;
    }
  });
  if (conflict) fail(FILE_ALREADY_OPEN, where);
  return status;
}

// The table entry of an open file, not yet in the table.
std::unique_ptr<OpenFile> new_entry(const std::string& resolved, int file_number, int record_length, int mode,
                                    const Opened& opened, const HostStatus& status) {
  auto file = std::make_unique<OpenFile>();
  file->file_number = file_number;
  file->record_length = record_length;
  file->resolved_name = resolved;
  file->device = status.device;
  file->inode = status.inode;
  const auto with_buffer = [&](TransferBuffer& transfer) {
    transfer.buffer_size = std::max(static_cast<std::size_t>(record_length), TEXT_TRANSFER_BYTES);
    transfer.buffer = std::make_unique_for_overwrite<char[]>(transfer.buffer_size);
  };
  if (mode == MODE_INPUT) {
    with_buffer(file->part.emplace<InputText>());
  } else if (mode == MODE_OUTPUT) {
    with_buffer(file->part.emplace<OutputText>());
  } else if (mode == MODE_RANDOM) {
    file->part.emplace<RecordFile>().write_refusal = opened.write_refusal;
  } else {
    file->part.emplace<ByteFile>();
  }
  return file;
}

// The entry in the table, holding the open's handle from now on.
void enter(std::unique_ptr<OpenFile> file, Opened& opened) {
  file->handle = opened.release();
  file_table().add(std::move(file));
}

// The host path that a replacing file takes the place of: the target's own
// path without links, so that a link keeps pointing at the new content. A
// place walked through listed directories only, whose last part is no link
// but the very file opened, is that path already; any other is asked of
// the host part by part.
HostError replaced_path(const HostPlace& place, const Opened& opened, const HostStatus& status,
                        std::string& target) {
  FileSystemPort& host = file_system();
  const std::string path = place.path();
  if (place.through_real_directories && opened.no_link_at_end) {
    target = path;
    return HostError::NONE;
  }
  HostStatus entry;
  if (place.through_real_directories && host.link_status(path, entry) == HostError::NONE &&
      entry.kind == FileKind::REGULAR && entry.device == status.device && entry.inode == status.inode) {
    target = path;
    return HostError::NONE;
  }
  return host.real_path(path, target);
}

// The handle that the open for input of the file `path` names kept for
// this save, opened for reading and writing, and what the host told of the
// file then: true, with `opened` and the path's place filled in. A handle
// kept for another file is closed.
bool take_file_to_replace(DosPath& path, Opened& opened) {
  std::optional<FileToReplace> kept = std::exchange(file_table().file_to_replace, std::nullopt);
  if (!kept) return false;
  if (kept->resolved_name != path.text) {
    file_system().close(kept->handle);
    return false;
  }
  opened.file = OpenedFile{kept->handle, kept->found.status};
  opened.status_known = true;
  opened.readable = true;
  opened.no_link_at_end = kept->found.no_link_at_end;
  path.place = std::move(kept->found.place);
  return true;
}

void read_binary(int handle, ByteFile& file, std::string& text, Where where) {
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
    // A read of a regular file that gave less than asked met its end.
    if (file.read_end >= 0 && file.position >= file.read_end) break;
    const std::size_t rest = text.size() - taken;
    const bool straight = rest >= BINARY_READ_STRAIGHT;
    if (!straight && file.read_ahead.size() < BINARY_READ_AHEAD) file.read_ahead.resize(BINARY_READ_AHEAD);
    char* const into = straight ? text.data() + taken : file.read_ahead.data();
    const std::size_t asked = straight ? rest : file.read_ahead.size();
    std::size_t count = 0;
    const HostError error = file_system().read_at(handle, file.position, into, asked, count);
    if (error != HostError::NONE) {
      file.read_ahead_fill = 0;
      fail(dos_error(HostOperation::READ, error), where);
    }
    if (count < asked) file.read_end = file.position + static_cast<std::int64_t>(count);
    if (straight) {
      taken += count;
      file.position += static_cast<std::int64_t>(count);
    } else {
      file.read_ahead_start = file.position;
      file.read_ahead_fill = count;
    }
    if (count == 0) break;
  }
  if (taken < text.size()) std::memset(text.data() + taken, 0, text.size() - taken);
}

// Closes the files taken from the table, all of them before the first error
// is raised, so that the others still reach the disk.
void close_numbers(const std::vector<int>& numbers, Where where) {
  std::optional<ErrorNumber> first_error;
  for (const int number : numbers) {
    std::unique_ptr<OpenFile> file = file_table().take(number);
    if (!file) continue;
    const std::optional<ErrorNumber> error = close_open_file(*file, false);
    if (!first_error) first_error = error;
  }
  if (first_error) fail(*first_error, where);
}

// A record that the disk took only in part, at the file's end (a full disk,
// a file-size limit), is cut off again: the records before it stay whole and
// no half record follows them. Bytes it wrote over stay as written.
void take_back_part(const OpenFile& file, std::int64_t offset, std::size_t written) {
  if (written == 0) return;
  HostStatus status;
  if (file_system().handle_status(file.handle, status) != HostError::NONE) return;
  if (status.size == offset + static_cast<std::int64_t>(written)) file_system().truncate(file.handle, offset);
}

std::vector<int> every_open_number() {
  std::vector<int> numbers;
  file_table().for_each([&](const OpenFile& file) { numbers.push_back(file.file_number); });
  return numbers;
}

}  // namespace

void open_file(std::string_view name, int file_number, int record_length, int mode, Where where) {
  DosPath path = check_open(name, file_number, record_length, mode, where);
  Opened opened;
  if (const auto error = open_or_create(path, mode, opened, where)) fail(*error, where);
  const HostStatus status = check_same_file(opened, mode, where);
  enter(new_entry(path.text, file_number, record_length, mode, opened, status), opened);
}

void open_file_to_be_replaced(std::string_view name, int file_number, Where where) {
  int record_length = DEFAULT_RECORD_LENGTH;
  DosPath path = check_open(name, file_number, record_length, MODE_INPUT, where);
  Opened opened;
  if (const auto error = open_or_create(path, MODE_INPUT, opened, where, true)) fail(*error, where);
  const HostStatus status = check_same_file(opened, MODE_INPUT, where);
  std::unique_ptr<OpenFile> file =
      new_entry(path.text, file_number, record_length, MODE_INPUT, opened, status);
  // Only a handle that may write too does for the save; one that may only
  // read leaves the save to open the file as ever.
  if (opened.readable) {
    std::get<InputText>(file->part).replaced_next =
        ReplacedNext{std::move(path.place), status, opened.no_link_at_end};
  }
  enter(std::move(file), opened);
}

void open_file_replacing(std::string_view name, int file_number, Where where) {
  int record_length = DEFAULT_RECORD_LENGTH;
  DosPath path = check_open(name, file_number, record_length, MODE_OUTPUT, where);
  // Opening the target for writing refuses exactly what a plain open for
  // output refuses; the handle is kept for the cases where the file has to
  // be rewritten in place, which reads what it overwrites where it may. A
  // missing target is simply made, as any new output file is. The load that
  // read the file may have opened it so already.
  Opened opened;
  if (!take_file_to_replace(path, opened)) {
    if (const auto error = open_or_create(path, MODE_OUTPUT, opened, where, true)) fail(*error, where);
  }
  const HostStatus status = check_same_file(opened, MODE_OUTPUT, where);
  std::string target;
  // A file of several names is rewritten in place, so that all of its names
  // see the new content; so is one the host tells nothing about.
  ReplacingOutcome made = RewriteInPlace{};
  if (!opened.created && status.inode != 0 && status.links == 1 &&
      replaced_path(path.place, opened, status, target) == HostError::NONE) {
    made = make_replacing_file(target, status);
  }
  if (std::holds_alternative<RewriteInPlace>(made)) {
    std::unique_ptr<OpenFile> file =
        new_entry(path.text, file_number, record_length, MODE_OUTPUT, opened, status);
    std::get<OutputText>(file->part).route = HeldUntilClose{{}, opened.readable};
    enter(std::move(file), opened);
    return;
  }
  // The target's handle goes; the replacing file's takes its place.
  file_system().close(opened.release());
  if (const ErrorNumber* error = std::get_if<ErrorNumber>(&made)) fail(*error, where);
  ReplacingFile& replacing = std::get<ReplacingFile>(made);
  opened.file.handle = replacing.handle;
  opened.replacing_path = std::move(replacing.path);
  std::unique_ptr<OpenFile> file =
      new_entry(path.text, file_number, record_length, MODE_OUTPUT, opened, status);
  std::get<OutputText>(file->part).route = WrittenBeside{opened.replacing_path, std::move(target)};
  enter(std::move(file), opened);
}

void put_record(int file_number, std::int32_t record_number, std::string_view bytes, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  RecordFile* records = std::get_if<RecordFile>(&file.part);
  if (records == nullptr) fail(BAD_FILE_MODE, where);
  if (record_number < 1) fail(BAD_RECORD_NUMBER, where);
  if (bytes.size() > static_cast<std::size_t>(file.record_length)) fail(BAD_RECORD_LENGTH, where);
  if (records->write_refusal) fail(*records->write_refusal, where);
  // Another number may read the same file in MODE_BINARY: what it read
  // ahead, and where it found the end, may be old now.
  file_table().for_each([](OpenFile& other) {
    if (ByteFile* reader = std::get_if<ByteFile>(&other.part)) {
      reader->read_ahead_fill = 0;
      reader->read_end = -1;
    }
  });
  const std::int64_t offset = static_cast<std::int64_t>(record_number - 1) * file.record_length;
  std::size_t written = 0;
  if (const auto error = write_all(file.handle, offset, bytes, written)) {
    take_back_part(file, offset, written);
    fail(*error, where);
  }
  records->position = record_number;
}

void get_record(int file_number, std::string& text, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  ByteFile* bytes = std::get_if<ByteFile>(&file.part);
  if (bytes == nullptr) fail(BAD_FILE_MODE, where);
  if (text.empty()) return;
  read_binary(file.handle, *bytes, text, where);
}

std::int64_t file_length_64(int file_number, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  if (const OutputText* output = std::get_if<OutputText>(&file.part)) {
    if (const auto error = write_out(file)) fail(*error, where);
    if (const auto* held = std::get_if<HeldUntilClose>(&output->route)) {
      return static_cast<std::int64_t>(held->held.size());
    }
  }
  HostStatus status;
  const HostError error = file_system().handle_status(file.handle, status);
  if (error != HostError::NONE) fail(dos_error(HostOperation::QUERY, error), where);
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

void close_all_files(Where where) {
  close_numbers(every_open_number(), where);
  close_file_to_replace();
}

void close_all_files_after_error() noexcept {
  // Asks for no memory: the error may be that there is none.
  for (int number = 0; number <= HIGHEST_FILE_NUMBER; ++number) {
    std::unique_ptr<OpenFile> file = file_table().take(number);
    if (file) close_open_file(*file, true);
  }
  close_file_to_replace();
}

}  // namespace conventions
