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

void TextFileOutput::put_filling(std::string_view bytes) {
  for (const char byte : bytes) file_.column = column_after_byte(file_.column, byte);
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), file_.buffer_size - file_.buffer_fill);
    std::memcpy(file_.buffer.get() + file_.buffer_fill, bytes.data(), count);
    file_.buffer_fill += count;
    bytes.remove_prefix(count);
    if (file_.buffer_fill == file_.buffer_size) {
      const int error = write_out(file_);
      if (error != 0) fail(error, where_);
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
