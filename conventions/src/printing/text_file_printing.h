// A text file open for output as a print target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <variant>

#include "conventions/console.h"
#include "conventions/files.h"
#include "conventions/run_time_error.h"
#include "dos_files/file_table.h"
#include "dos_files/open_files.h"
#include "printing/print_item.h"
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

// The most bytes that copy_bytes copies without a call.
inline constexpr std::size_t SHORT_COPY = 16;

// Copies `bytes` to `to`; a short run, which most items are, without a
// call: byte by byte, or two overlapping pieces of 4 or 8 bytes. The
// shortest first: most texts of a data set are empty or a code's 2 bytes.
[[gnu::always_inline]] inline void copy_bytes(char* to, std::string_view bytes) {
  const char* from = bytes.data();
  const std::size_t size = bytes.size();
  if (size < 4) {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  } else if (size < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size <= SHORT_COPY) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else {
    std::memcpy(to, from, size);
  }
}

// Bytes into a file's buffer that fill it: it goes to the disk each time it
// is full. A function of its own, so that no target's address leaves the
// inline steps of an item.
void put_filling(OpenFile& file, std::string_view bytes, Where where);

// Whether the buffer holds an item of `size` bytes whole, with whatever its
// separator writes behind it (a zone's blanks at most), short of full: the
// steps of such an item write nothing out.
inline bool holds_item(const OutputText& text, std::size_t size) {
  return size + ZONE_WIDTH < text.buffer_size - text.buffer_fill;
}

// What the steps of an item into a file know of the buffer's room.
enum class ItemRoom {
  UNKNOWN,  // each step looks, and writes the buffer out when it fills
  HELD,     // holds_item: no step writes out
};

// The file's transfer buffer and its column: the bytes of code 32 and above
// since the last byte 13, counted modulo 256, and only when asked for
// (OutputText). Its width is unlimited, so every item fits and every comma
// writes its blanks; a line end is 13 10. morvelt writes whole data sets
// through here: the short steps are always inline, so that an item's steps
// keep the target in registers, and make no call where the item is held.
class TextFileOutput final : public PrintTarget {
 public:
  // The file that output_file found; looked up first, so that nothing
  // comes between the target's making and its steps.
  TextFileOutput(OpenFile& file, Where where, ItemRoom room = ItemRoom::UNKNOWN)
      : PrintTarget(UNLIMITED_WIDTH),
        file_(file),
        text_(*std::get_if<OutputText>(&file.part)),
        where_(where),
        held_(room == ItemRoom::HELD) {}

  [[gnu::always_inline]] int column() const override { return text_.column_now(); }

  // Behind the buffer's bytes: where an item held whole may be formed in
  // place. Bytes formed there and then put are only counted in.
  char* end_of_bytes() const { return text_.buffer.get() + text_.buffer_fill; }

  [[gnu::always_inline]] void put(std::string_view bytes) override {
    char* const to = end_of_bytes();
    // Bytes that leave the buffer short of full need no write-out.
    if (held_ || bytes.size() < text_.buffer_size - text_.buffer_fill) {
      if (bytes.data() != to) copy_bytes(to, bytes);
      text_.buffer_fill += bytes.size();
    } else {
      put_filling(file_, bytes, where_);
    }
  }
  // Most items into a file are a text and its line end: one room test, one
  // copy, the line end behind it.
  [[gnu::always_inline]] void put_line(std::string_view text) override {
    char* const to = end_of_bytes();
    if (held_ || text.size() + 2 < text_.buffer_size - text_.buffer_fill) {
      if (text.data() != to) copy_bytes(to, text);
      to[text.size()] = '\r';
      to[text.size() + 1] = '\n';
      text_.buffer_fill += text.size() + 2;
    } else {
      put(text);
      line_end();
    }
  }
  [[gnu::always_inline]] void line_end() override {
    if (held_ || text_.buffer_size - text_.buffer_fill > 2) {
      char* to = end_of_bytes();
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
  bool held_;
};

// An item into the file whose buffer may not hold it, each step looking.
// Out of line, so that an item the buffer holds makes no call.
void print_into_text_file_filling(OpenFile& file, std::string_view text, Separator separator, Where where);

// One item into the text file open under `file_number` for output: the
// item steps over the file as its own kind. Inline, so that print_text
// takes it with no call between the item and its bytes.
[[gnu::always_inline]] inline void print_into_text_file(int file_number, std::string_view text,
                                                        Separator separator, Where where) {
  OpenFile& file = output_file(file_number, where);
  if (text.size() <= SHORT_COPY && holds_item(*std::get_if<OutputText>(&file.part), text.size())) {
    TextFileOutput output(file, where, ItemRoom::HELD);
    print_item(output, text, separator);
  } else {
    print_into_text_file_filling(file, text, separator, where);
  }
}

// An item of up to LONGEST bytes formed aside, where the buffer may not
// hold it; out of line, with the room it takes.
template <std::size_t LONGEST, typename Form>
[[gnu::noinline]] void print_formed_aside(OpenFile& file, Form form, Separator separator, Where where) {
  char item[LONGEST];
  print_into_text_file_filling(file, std::string_view(item, form(item)), separator, where);
}

// An item into the text file open under `file_number` for output, whose
// text `form` writes into the bytes it is given (at most LONGEST of them)
// and whose length it returns: formed straight into the buffer where that
// holds it, then taken by the item steps as any other.
template <std::size_t LONGEST, typename Form>
[[gnu::always_inline]] inline void print_formed_into_text_file(int file_number, Form form,
                                                               Separator separator, Where where) {
  OpenFile& file = output_file(file_number, where);
  if (holds_item(*std::get_if<OutputText>(&file.part), LONGEST)) {
    TextFileOutput output(file, where, ItemRoom::HELD);
    char* const item = output.end_of_bytes();
    print_item(output, std::string_view(item, form(item)), separator);
  } else {
    print_formed_aside<LONGEST>(file, form, separator, where);
  }
}

// The column and the bytes of a text file, by number, as a text file output.
int text_file_column(int file_number, Where where = CONVENTIONS_HERE);
void text_file_write(int file_number, std::string_view bytes, Where where = CONVENTIONS_HERE);

}  // namespace conventions
