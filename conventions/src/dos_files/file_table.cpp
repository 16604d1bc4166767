/*
 * Moves open files into and out of slots indexed by file number, passing ownership along.
 */
#include "dos_files/file_table.h"

#include <utility>

namespace conventions {

// The number must already lie within 0 to 255.
OpenFile& FileTable::add(std::unique_ptr<OpenFile> file) {
  auto& slot = files_[file->file_number];
  slot = std::move(file);
  return *slot;
}

// Taking empties the slot, so a second take gives null.
std::unique_ptr<OpenFile> FileTable::take(int file_number) {
  if (file_number < 0 || file_number > HIGHEST_FILE_NUMBER) return nullptr;
  return std::move(files_[file_number]);
}

}  // namespace conventions
