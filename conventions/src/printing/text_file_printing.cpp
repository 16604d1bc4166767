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

// Bytes longer than the free room go in pieces: with 10 of 512 bytes free, 600 are copied as 10,
// 512 and 78.
void put_filling(OpenFile& file, std::string_view bytes, Where where) {
  // The file must be open for output: for any other mode get_if gives null.
  OutputText& text = *std::get_if<OutputText>(&file.part);
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), text.buffer_size - text.buffer_fill);
    std::memcpy(text.buffer.get() + text.buffer_fill, bytes.data(), count);
    text.buffer_fill += count;
    bytes.remove_prefix(count);
    // Tested after the last piece too, so that a buffer filled exactly is written out now and the
    // next copy finds room.
    if (text.buffer_fill == text.buffer_size) {
      if (const auto error = write_out(file)) fail(*error, where);
    }
  }
}

void print_into_text_file_filling(OpenFile& file, std::string_view text, Separator separator, Where where) {
  // The room stays UNKNOWN, so each step tests it and can fall back to put_filling.
  TextFileOutput output(file, where);
  print_item(output, text, separator);
}

int text_file_column(int file_number, Where where) {
  return TextFileOutput(output_file(file_number, where), where).column();
}

void text_file_write(int file_number, std::string_view bytes, Where where) {
  TextFileOutput(output_file(file_number, where), where).put(bytes);
}

}  // namespace conventions
