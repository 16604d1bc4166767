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
namespace {

constexpr char CR = 13;

// The column after writing `bytes`: the printable bytes (32 and above)
// behind the last byte 13, or added to `column` when there is none, counted
// modulo 256.
std::uint8_t column_after(std::uint8_t column, std::string_view bytes) {
  unsigned counted = column;
  for (const char c : bytes) {
    if (c == CR) {
      counted = 0;
    } else if (static_cast<unsigned char>(c) >= 32) {
      ++counted;
    }
  }
  return static_cast<std::uint8_t>(counted);
}

// Puts bytes into an output file's buffer; a buffer that fills goes to the
// disk at once.
[[gnu::noinline]] void put_bytes_filling(OpenFile& file, std::string_view bytes, Where where) {
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), file.buffer_size - file.buffer_fill);
    std::memcpy(file.buffer.get() + file.buffer_fill, bytes.data(), count);
    file.buffer_fill += count;
    bytes.remove_prefix(count);
    if (file.buffer_fill == file.buffer_size) {
      const int error = write_out(file);
      if (error != 0) fail(error, where);
    }
  }
}

void put_bytes(OpenFile& file, std::string_view bytes, Where where) {
  // Bytes that leave the buffer short of full need no write-out.
  if (bytes.size() < file.buffer_size - file.buffer_fill) {
    std::memcpy(file.buffer.get() + file.buffer_fill, bytes.data(), bytes.size());
    file.buffer_fill += bytes.size();
  } else {
    put_bytes_filling(file, bytes, where);
  }
}

}  // namespace

OpenFile& output_file(int file_number, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  if (file.mode != MODE_OUTPUT) fail(BAD_FILE_MODE, where);
  return file;
}

void TextFileOutput::put(std::string_view bytes) {
  file_.column = column_after(file_.column, bytes);
  put_bytes(file_, bytes, where_);
}

int text_file_column(int file_number, Where where) { return TextFileOutput(file_number, where).column(); }

void text_file_write(int file_number, std::string_view bytes, Where where) {
  TextFileOutput(file_number, where).put(bytes);
}

}  // namespace conventions
