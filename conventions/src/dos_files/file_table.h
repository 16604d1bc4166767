// The table of open files and what each open file holds between calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "conventions/run_time_error.h"

namespace conventions {

inline constexpr int HIGHEST_FILE_NUMBER = 255;
// The transfer buffer of a text file at least: one host transfer for a
// whole overlay file instead of one per 512-byte record.
inline constexpr std::size_t TEXT_TRANSFER_BYTES = 32 * 1024;

struct OpenFile {
  int file_number = 0;
  int mode = 0;
  int record_length = 0;
  // The next record's index (MODE_RANDOM) or byte's offset (MODE_BINARY).
  std::int64_t position = 0;
  int handle = -1;
  // Set when the file opened read-only after write access was refused: a
  // write fails with it (75, or 70 on a write-protected disk).
  std::optional<ErrorNumber> write_refusal;
  std::string resolved_name;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool pending_emptying = false;  // MODE_OUTPUT: length 0 at the first write-out

  // Sequential text files: the transfer buffer of `buffer_size` bytes. It
  // may be larger than `record_length`: bytes still reach the file in their
  // order, all of them by the close, and a write that fails still fails the
  // print or the close that writes the buffer out.
  std::unique_ptr<char[]> buffer;
  std::size_t buffer_size = 0;
  std::size_t buffer_position = 0;
  std::size_t buffer_fill = 0;
  std::int64_t disk_offset = 0;  // where the next transfer goes or comes from
  std::uint8_t column = 0;
  bool end_of_data = false;

  // MODE_BINARY: bytes read ahead from `read_ahead_start` on.
  std::string read_ahead;
  std::int64_t read_ahead_start = 0;
  std::size_t read_ahead_fill = 0;
  std::int64_t read_end = -1;  // where a short read found the end, -1 while unknown

  // Opened replacing: the new content goes to `replacing_path`, which takes
  // the place of `target_path` when the file is closed.
  bool replacing = false;
  std::string replacing_path;
  std::string target_path;

  // Opened replacing, but rewritten in place: the new content is held here
  // until the close, which writes it so that a failure leaves the old
  // content. `readable`: the handle may read what it overwrites.
  bool held_in_place = false;
  bool readable = false;
  std::string held;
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

 private:
  std::array<std::unique_ptr<OpenFile>, HIGHEST_FILE_NUMBER + 1> files_;
};

}  // namespace conventions
