// The table of open files, and what each holds between calls: what every
// open file has, and one part for its mode, so that no file holds what
// another mode needs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "conventions/console.h"
#include "conventions/files.h"
#include "conventions/run_time_error.h"
#include "dos_files/dos_path.h"
#include "ports/file_system_port.h"

namespace conventions {

inline constexpr int HIGHEST_FILE_NUMBER = 255;
// The transfer buffer of a text file at least: one host transfer for a
// whole overlay file instead of one per 512-byte record.
inline constexpr std::size_t TEXT_TRANSFER_BYTES = 32 * 1024;

// The transfer buffer of a sequential text file, of `buffer_size` bytes. It
// may be larger than the record length: bytes still reach the file in their
// order, all of them by the close, and a write that fails still fails the
// print or the close that writes the buffer out.
struct TransferBuffer {
  std::unique_ptr<char[]> buffer;
  std::size_t buffer_size = 0;
  std::size_t buffer_fill = 0;
  std::int64_t disk_offset = 0;  // where the next transfer goes or comes from
};

// What the host told of a file that a save replaces next, found by the
// open for input that reads it first (open_file_to_be_replaced): where it
// lies, its status and whether its last part is no link.
struct ReplacedNext {
  HostPlace place;
  HostStatus status;
  bool no_link_at_end = false;
};

// MODE_INPUT: read through the buffer, from `buffer_position` on.
struct InputText : TransferBuffer {
  std::size_t buffer_position = 0;
  bool end_of_data = false;
  // Set when the handle was opened for reading and writing for the save
  // that replaces the file next: the close keeps the handle for it.
  std::optional<ReplacedNext> replaced_next;
};

// The handle of such an input file after its close, open for reading and
// writing, with what the host told of the file, until the save of the same
// resolved name takes it (or another open for replacing, or the end, closes
// it): the save then opens nothing again.
struct FileToReplace {
  int handle = -1;
  std::string resolved_name;
  ReplacedNext found;
};

// How the bytes of an output file reach the disk.
// Into the file itself, which is emptied at the first write-out.
struct WrittenStraight {
  bool pending_emptying = true;
};
// Into a new file beside the target, which takes the target's place at the
// close.
struct WrittenBeside {
  std::string replacing_path;
  std::string target_path;
};
// Held until the close, which writes them over the target so that a
// failure leaves the old content; `readable`: the handle may read what it
// overwrites.
struct HeldUntilClose {
  std::string held;
  bool readable = false;
};

// MODE_OUTPUT: printed through the buffer, whose column the print rules count.
struct OutputText : TransferBuffer {
  // The column as of the buffer's first `counted` bytes. The bytes behind
  // them are counted only when the column is asked for or they leave the
  // buffer, and then only those behind the last 13, which sets it to 0: an
  // item with a line end behind it is never counted at all.
  std::uint8_t column = 0;
  std::size_t counted = 0;
  std::variant<WrittenStraight, WrittenBeside, HeldUntilClose> route;

  // The column behind the last byte in the buffer.
  std::uint8_t column_now() {
    const char* const from = buffer.get() + counted;
    const char* const end = buffer.get() + buffer_fill;
    const char* byte = end;
    while (byte != from && byte[-1] != '\r') --byte;
    if (byte != from) column = 0;
    for (; byte != end; ++byte) column = column_after_byte(column, *byte);
    counted = buffer_fill;
    return column;
  }
  // The buffer emptied, its bytes gone to the disk or held: the column
  // counted first.
  void empty_buffer() {
    column_now();
    buffer_fill = 0;
    counted = 0;
  }
};

// MODE_RANDOM: records written at their numbers.
struct RecordFile {
  std::int64_t position = 0;  // the next record's index
  // Set when the file opened read-only after write access was refused: a
  // write fails with it (75, or 70 on a write-protected disk).
  std::optional<ErrorNumber> write_refusal;
};

// MODE_BINARY: bytes read from `position` on, through what was read ahead
// from `read_ahead_start` on.
struct ByteFile {
  std::int64_t position = 0;
  std::string read_ahead;
  std::int64_t read_ahead_start = 0;
  std::size_t read_ahead_fill = 0;
  std::int64_t read_end = -1;  // where a short read found the end, -1 while unknown
};

// An open file: what every one has, and the part of its mode.
struct OpenFile {
  int file_number = 0;
  int record_length = 0;
  int handle = -1;
  std::string resolved_name;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::variant<InputText, OutputText, RecordFile, ByteFile> part;

  // The open mode, as the part says it.
  int mode() const {
    static constexpr int MODES[] = {MODE_INPUT, MODE_OUTPUT, MODE_RANDOM, MODE_BINARY};
    return MODES[part.index()];
  }
};

// Who owns the files this process makes, asked of the host once a run.
struct FileMaker {
  bool known = false;
  std::uint32_t user = 0;
  std::uint32_t group = 0;
};

class FileTable {
 public:
  OpenFile* find(int file_number) {
    if (file_number < 0 || file_number > HIGHEST_FILE_NUMBER) return nullptr;
    return files_[static_cast<std::size_t>(file_number)].get();
  }
  OpenFile& add(std::unique_ptr<OpenFile> file);
  std::unique_ptr<OpenFile> take(int file_number);
  template <typename Visit>
  void for_each(Visit visit) {
    for (auto& file : files_) {
      if (file) visit(*file);
    }
  }

  // Numbers the files made beside a file being replaced, so that each try
  // takes a new name.
  std::uint64_t replacing_files_made = 0;
  FileMaker maker;
  std::optional<FileToReplace> file_to_replace;

 private:
  std::array<std::unique_ptr<OpenFile>, HIGHEST_FILE_NUMBER + 1> files_;
};

// The file table of the run in use. Set by the runtime that owns it, so that
// asking costs no call.
extern FileTable* file_table_in_use;
inline FileTable& file_table() { return *file_table_in_use; }

}  // namespace conventions
