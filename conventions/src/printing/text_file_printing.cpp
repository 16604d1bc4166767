// Print items into a text file: the bytes through the file's transfer
// buffer and the column that the print rules count.
#include "printing/text_file_printing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "conventions/console.h"
#include "conventions/files.h"
#include "dos_files/file_table.h"
#include "dos_files/open_files.h"

namespace conventions {

void put_filling(OpenFile& file, std::string_view bytes, Where where) {
  for (const char byte : bytes) file.column = column_after_byte(file.column, byte);
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), file.buffer_size - file.buffer_fill);
    std::memcpy(file.buffer.get() + file.buffer_fill, bytes.data(), count);
    file.buffer_fill += count;
    bytes.remove_prefix(count);
    if (file.buffer_fill == file.buffer_size) {
      if (const auto error = write_out(file)) fail(*error, where);
    }
  }
}

int text_file_column(int file_number, Where where) {
  return TextFileOutput(output_file(file_number, where), where).column();
}

void text_file_write(int file_number, std::string_view bytes, Where where) {
  TextFileOutput(output_file(file_number, where), where).put(bytes);
}

}  // namespace conventions
