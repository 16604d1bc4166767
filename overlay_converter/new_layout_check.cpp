#include "overlay_converter/new_layout_check.h"

#include <string>

#include "conventions/console.h"
#include "conventions/text_files.h"
#include "overlay_converter/overlay_data_set.h"

namespace morvelt {
namespace {

using conventions::END_OF_FILE_MARK;
using conventions::ZONE_WIDTH;

constexpr int END_OF_DATA = -1;
// A longer line or field cannot be read into a text.
constexpr std::size_t LONGEST_TEXT = 32767;
// What a code line holds after its 2 code bytes and the zone blanks: the
// number 1 in its printed form.
constexpr std::string_view PRINTED_ONE = " 1 ";
// A code line longer than this cannot be one; the rest of it is not kept.
constexpr std::size_t LONGEST_CODE_LINE = CODE_LENGTH + ZONE_WIDTH + PRINTED_ONE.size();

// Takes bytes the way the text-file reader does, and follows its two
// reading operations without computing any value.
class LayoutReader {
 public:
  explicit LayoutReader(const ByteChunks& next_chunk) : next_chunk_(next_chunk) {}

  int take() {
    if (ended_) return END_OF_DATA;
    if (position_ == chunk_.size()) {
      chunk_ = next_chunk_();
      position_ = 0;
      if (chunk_.empty()) {
        ended_ = true;
        return END_OF_DATA;
      }
    }
    const int byte = static_cast<unsigned char>(chunk_[position_]);
    if (byte == END_OF_FILE_MARK) {
      ended_ = true;
      return END_OF_DATA;
    }
    ++position_;
    return byte;
  }

  // Only ever the byte just taken, which is still in the current chunk.
  void put_back() { --position_; }

  // A line feed directly after the carriage return that ended something
  // belongs to that line end.
  void take_line_feed() {
    const int byte = take();
    if (byte != '\n' && byte != END_OF_DATA) put_back();
  }

  // The byte consumption of one numeric field.
  bool number_field() {
    int byte = skip_blanks();
    if (byte == END_OF_DATA) return false;
    bool after_line_feed = false;
    std::size_t length = 0;
    for (;; byte = take()) {
      if (byte == ',') return true;
      if (byte == ' ' || byte == END_OF_DATA) break;
      if (byte == '\r') {
        if (after_line_feed) {
          after_line_feed = false;
          continue;
        }
        take_line_feed();
        return true;
      }
      after_line_feed = byte == '\n';
      if (byte != 0 && ++length > LONGEST_TEXT) return false;
    }
    // Ended by a blank or the end of data: blanks, then one comma or line end.
    byte = skip_blanks();
    if (byte == '\r') {
      take_line_feed();
    } else if (byte != ',' && byte != END_OF_DATA) {
      put_back();
    }
    return true;
  }

  // One whole line; its first `keep` bytes go to `text` when it is given.
  bool text_line(std::string* text = nullptr, std::size_t keep = 0) {
    int byte = take();
    if (byte == END_OF_DATA) return false;
    bool after_line_feed = false;
    std::size_t length = 0;
    for (; byte != END_OF_DATA; byte = take()) {
      if (byte == '\r' && !after_line_feed) {
        take_line_feed();
        return true;
      }
      after_line_feed = byte == '\n';
      if (byte == 0) continue;
      if (++length > LONGEST_TEXT) return false;
      if (text != nullptr && text->size() < keep) text->push_back(static_cast<char>(byte));
    }
    return true;
  }

  bool code_line() {
    std::string line;
    return text_line(&line, LONGEST_CODE_LINE + 1) && is_new_code_line(line);
  }

  bool number_fields(int count) {
    for (int i = 0; i < count; ++i) {
      if (!number_field()) return false;
    }
    return true;
  }

 private:
  int skip_blanks() {
    int byte = take();
    while (byte == ' ') byte = take();
    return byte;
  }

  const ByteChunks& next_chunk_;
  std::string_view chunk_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

}  // namespace

bool is_new_code_line(std::string_view line) {
  if (line.size() < CODE_LENGTH) return false;
  int column = 0;
  for (std::size_t i = 0; i < CODE_LENGTH; ++i) {
    if (static_cast<unsigned char>(line[i]) >= 32) ++column;
  }
  const std::size_t blanks = static_cast<std::size_t>(conventions::zone_blanks(column));
  const std::string_view rest = line.substr(CODE_LENGTH);
  return rest.size() == blanks + PRINTED_ONE.size() &&
         rest.substr(0, blanks).find_first_not_of(' ') == std::string_view::npos &&
         rest.substr(blanks) == PRINTED_ONE;
}

bool reads_as_new_layout(const ByteChunks& next_chunk) {
  LayoutReader reader(next_chunk);
  for (int entry = 0; entry < ENTRY_COUNT; ++entry) {
    if (!reader.number_fields(ENTRY_VALUE_COUNT) || !reader.text_line() || !reader.code_line()) return false;
  }
  for (int group = 0; group < GROUP_COUNT; ++group) {
    for (int line = 0; line < GROUP_LINE_COUNT; ++line) {
      if (!reader.text_line()) return false;
    }
    if (!reader.number_field()) return false;
  }
  if (!reader.number_fields(TRIPLE_ROWS * TRIPLE_COLUMNS + WIDE_ROWS * WIDE_COLUMNS + TRAILER_VALUE_COUNT)) {
    return false;
  }
  if (!reader.text_line() || !reader.number_field()) return false;
  return reader.take() == END_OF_DATA;
}

bool reads_as_new_layout(std::string_view bytes) {
  bool given = false;
  return reads_as_new_layout([&]() -> std::string_view {
    if (given) return {};
    given = true;
    return bytes;
  });
}

}  // namespace morvelt
