// The field rule and the line rule, once, over chunks of bytes: a fast path
// for a field or line that the chunk at hand holds whole, with what ends it,
// and none of the special bytes, and the rules one byte at a time for
// everything else.
#include "conventions/text_scanner.h"

#include <array>

namespace conventions {
namespace {

// What take() gives at the end of the data.
constexpr int END = -1;
constexpr char CR = 13;
constexpr char LF = 10;

// The bytes that the rules look at one by one: 10 (a 13 behind it ends
// nothing), 0 (dropped) and 26 (the end of the data), and the bytes that end
// a field or a line.
constexpr std::array<bool, 256> stops_of(std::string_view enders) {
  std::array<bool, 256> stops{};
  for (const char c : enders) stops[static_cast<unsigned char>(c)] = true;
  stops[LF] = stops[0] = stops[END_OF_FILE_MARK] = true;
  return stops;
}
constexpr auto FIELD_STOPS = stops_of(", \r");
constexpr auto LINE_STOPS = stops_of("\r");

// The length of the run of `bytes` that holds no stop.
std::size_t plain_run(std::string_view bytes, const std::array<bool, 256>& stops) {
  std::size_t i = 0;
  while (i < bytes.size() && !stops[static_cast<unsigned char>(bytes[i])]) ++i;
  return i;
}

// Adds a byte to a text; false, with nothing added, when the text is full.
bool append(std::string& text, int byte) {
  if (text.size() == LONGEST_TEXT) return false;
  text += static_cast<char>(byte);
  return true;
}

}  // namespace

// The next chunk, once the one at hand is all taken; false at the physical
// end. A text that lay in the chunk at hand is kept first.
bool TextScanner::next_chunk() {
  if (text_in_chunk_) {
    own_.assign(text_);
    text_ = own_;
    text_in_chunk_ = false;
  }
  chunk_ = source_.next_chunk();
  position_ = 0;
  if (chunk_.empty()) ended_ = true;
  return !ended_;
}

// The next byte, or END at the physical end or at a byte 26, which stays in
// front of the position for good.
inline int TextScanner::take() {
  if (ended_ || (position_ == chunk_.size() && !next_chunk())) return END;
  const auto byte = static_cast<unsigned char>(chunk_[position_]);
  if (byte == END_OF_FILE_MARK) {
    ended_ = true;
    return END;
  }
  ++position_;
  return byte;
}

// Gives back the byte that take() gave last, which is always still in the
// chunk at hand.
void TextScanner::put_back() { --position_; }

// A byte 10 behind the 13 that ended something belongs to that line end.
void TextScanner::take_line_feed() {
  const int next = take();
  if (next != LF && next != END) put_back();
}

int TextScanner::skip_blanks() {
  int byte = take();
  while (byte == ' ') byte = take();
  return byte;
}

// The bytes at hand not yet taken; none once the end of the data was met.
std::string_view TextScanner::held() const {
  if (ended_) return {};
  return {chunk_.data() + position_, chunk_.size() - position_};
}

// A field that the chunk at hand holds whole, behind its blanks, with none
// of the special bytes in it, together with what ends it and what goes with
// that: taken in one piece. False, with nothing taken, when the bytes need
// the rule one byte at a time. A byte that does not go with the field stays
// in front, a byte 26 too, which the next byte taken then meets.
inline bool TextScanner::take_plain_field() {
  const std::string_view bytes = held();
  const std::size_t size = bytes.size();
  std::size_t start = 0;
  while (start < size && bytes[start] == ' ') ++start;
  const std::size_t length = plain_run(bytes.substr(start), FIELD_STOPS);
  std::size_t next = start + length;
  if (next == size || length > LONGEST_TEXT) return false;
  char end = bytes[next++];
  if (end != ',' && end != ' ' && end != CR) return false;
  if (end == ' ') {
    // Blanks, then one comma or line end go with the field; any other
    // byte stays.
    while (next < size && bytes[next] == ' ') ++next;
    if (next == size) return false;
    end = bytes[next];
    if (end == ',' || end == CR) ++next;
  }
  if (end == CR) {
    // A line feed behind the 13 goes with it.
    if (next == size) return false;
    if (bytes[next] == LF) ++next;
  }
  text_ = bytes.substr(start, length);
  text_in_chunk_ = true;
  position_ += next;
  return true;
}

ScanStatus TextScanner::field_by_bytes(int& end) {
  own_.clear();
  int byte = skip_blanks();
  if (byte == END) return ScanStatus::END_OF_DATA;
  bool after_line_feed = false;
  for (;; byte = take()) {
    if (byte == END || byte == ',' || byte == ' ') break;
    if (byte == CR) {
      if (!after_line_feed) break;
      after_line_feed = false;  // a 13 behind 10s is dropped and ends nothing
      continue;
    }
    after_line_feed = byte == LF;
    if (byte != 0 && !append(own_, byte)) return ScanStatus::TOO_LONG;
  }
  text_ = own_;
  end = byte;
  return ScanStatus::VALUE;
}

ScanStatus TextScanner::number_field() {
  text_ = {};
  text_in_chunk_ = false;
  if (take_plain_field()) return ScanStatus::VALUE;
  int end = 0;
  const ScanStatus status = field_by_bytes(end);
  if (status != ScanStatus::VALUE) return status;
  if (end == CR) {
    take_line_feed();
  } else if (end != ',') {
    // Ended by a blank or the end of the data: blanks, then one comma or
    // line end go with the field.
    const int next = skip_blanks();
    if (next == CR) {
      take_line_feed();
    } else if (next != ',' && next != END) {
      put_back();
    }
  }
  return ScanStatus::VALUE;
}

ScanStatus TextScanner::line_by_bytes() {
  own_.clear();
  int byte = take();
  if (byte == END) return ScanStatus::END_OF_DATA;
  bool after_line_feed = false;
  for (; byte != END; byte = take()) {
    if (byte == CR && !after_line_feed) {
      take_line_feed();
      break;
    }
    // A 13 behind 10s belongs to the line, which goes on behind it.
    after_line_feed = byte == LF;
    if (byte != 0 && !append(own_, byte)) return ScanStatus::TOO_LONG;
  }
  text_ = own_;
  return ScanStatus::VALUE;
}

ScanStatus TextScanner::text_line() {
  text_ = {};
  text_in_chunk_ = false;
  // A line that the chunk at hand holds whole, with none of the special bytes.
  const std::string_view bytes = held();
  const std::size_t length = plain_run(bytes, LINE_STOPS);
  if (length < bytes.size() && bytes[length] == CR && length <= LONGEST_TEXT) {
    text_ = bytes.substr(0, length);
    text_in_chunk_ = true;
    position_ += length + 1;
    take_line_feed();
    return ScanStatus::VALUE;
  }
  return line_by_bytes();
}

bool TextScanner::at_end_of_data() {
  if (take() == END) return true;
  put_back();
  return false;
}

}  // namespace conventions
