// A text file open for output as a print target.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <variant>

#include "conventions/console.h"
#include "conventions/files.h"
#include "conventions/run_time_error.h"
#include "dos_files/file_table.h"
#include "dos_files/open_files.h"
#include "printing/print_target.h"

namespace conventions {

// The file open under `file_number` for output: error 52 when it is not
// open, 54 when it is open in another mode. Inline: every item printed
// into a file asks for it.
inline OpenFile& output_file(int file_number, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  if (!std::holds_alternative<OutputText>(file.part)) fail(BAD_FILE_MODE, where);
  return file;
}

// Copies `bytes` to `to`; a short run, which most items are, without a
// call: two overlapping pieces of 8 or 4 bytes, or byte by byte.
inline void copy_bytes(char* to, std::string_view bytes) {
  const char* from = bytes.data();
  const std::size_t size = bytes.size();
  if (size > 16) {
    std::memcpy(to, from, size);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

// Bytes into a file's buffer that fill it: it goes to the disk each time it
// is full. A function of its own, so that no target's address leaves the
// inline steps of an item.
void put_filling(OpenFile& file, std::string_view bytes, Where where);

// The file's transfer buffer and its column: the bytes of code 32 and above
// since the last byte 13, counted modulo 256, and only when asked for
// (OutputText). Its width is unlimited, so every item fits and every comma
// writes its blanks; a line end is 13 10. morvelt writes whole data sets
// through here: the short steps are inline.
class TextFileOutput final : public PrintTarget {
 public:
  // The file that output_file found; looked up first, so that nothing
  // comes between the target's making and its steps.
  TextFileOutput(OpenFile& file, Where where)
      : PrintTarget(UNLIMITED_WIDTH),
        file_(file),
        text_(*std::get_if<OutputText>(&file.part)),
        where_(where) {}

  int column() const override { return text_.column_now(); }
  void put(std::string_view bytes) override {
    // Bytes that leave the buffer short of full need no write-out.
    if (bytes.size() < text_.buffer_size - text_.buffer_fill) {
      copy_bytes(text_.buffer.get() + text_.buffer_fill, bytes);
      text_.buffer_fill += bytes.size();
    } else {
      put_filling(file_, bytes, where_);
    }
  }
  void line_end() override {
    if (text_.buffer_size - text_.buffer_fill > 2) {
      char* to = text_.buffer.get() + text_.buffer_fill;
      to[0] = '\r';
      to[1] = '\n';
      text_.buffer_fill += 2;
    } else {
      put("\r\n");
    }
  }

 private:
  OpenFile& file_;
  OutputText& text_;
  Where where_;
};

// The column and the bytes of a text file, by number, as a text file output.
int text_file_column(int file_number, Where where = CONVENTIONS_HERE);
void text_file_write(int file_number, std::string_view bytes, Where where = CONVENTIONS_HERE);

}  // namespace conventions
