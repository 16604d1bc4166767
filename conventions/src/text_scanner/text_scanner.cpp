// The field rule and the line rule, once, over chunks of bytes: a fast path
// for a field or line that the chunk at hand holds whole, with what ends it,
// and none of the special bytes, and the rules one byte at a time for
// everything else.
#include "conventions/text_scanner.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace conventions {
namespace {

// What take() gives at the end of the data.
constexpr int END = -1;
constexpr char CR = 13;
constexpr char LF = 10;

// The bytes that the field rule looks at one by one: 10 (a 13 behind it
// ends nothing), 0 (dropped) and 26 (the end of the data), and the bytes
// that end a field. (The line rule's are stops_line.)
constexpr std::array<bool, 256> field_stops() {
  std::array<bool, 256> stops{};
  for (const char c : {',', ' ', CR, LF, '\0', static_cast<char>(END_OF_FILE_MARK)}) {
    stops[static_cast<unsigned char>(c)] = true;
  }
  return stops;
}
constexpr auto FIELD_STOPS = field_stops();

// The length of the run of `bytes` that holds no byte that stops a field.
std::size_t plain_field_run(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && !FIELD_STOPS[static_cast<unsigned char>(bytes[i])]) ++i;
  return i;
}

// Adds a byte to a text; false, with nothing added, when the text is full.
bool append(std::string& text, int byte) {
  if (text.size() == LONGEST_TEXT) return false;
  text += static_cast<char>(byte);
  return true;
}

}  // namespace

// Eight bytes at a time, looking closer only at the bytes below 32, which
// text lines hold few of besides their line end. In a word of eight bytes,
// "x - 32 in each byte" borrows only from a byte below 32, so the first byte
// whose flag it sets is the first byte below 32; a flag above it may be
// false, and stops_line tells. Where the first byte in memory is not the
// lowest of a word, a byte at a time.
std::size_t plain_line_run(std::string_view bytes) {
  constexpr std::uint64_t EACH_BYTE = 0x0101010101010101u;
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, 8);
      for (std::uint64_t low = (word - 32 * EACH_BYTE) & ~word & (0x80 * EACH_BYTE); low != 0;
           low &= low - 1) {
        const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(low)) / 8;
        if (stops_line(data[at])) return at;
      }
    }
  }
  while (i < size && !stops_line(data[i])) ++i;
  return i;
}

// Behind its blanks, a field with none of the special bytes; what ends it
// and what goes with that in the bytes too. A byte 26 behind the field stays
// in front, which the next byte taken then meets.
bool take_plain_field(std::string_view bytes, PlainTake& take) {
  std::size_t start = 0;
  while (start < bytes.size() && bytes[start] == ' ') ++start;
  const std::size_t length = plain_field_run(bytes.substr(start));
  if (length > LONGEST_TEXT) return false;
  const char* const next = plain_field_end(bytes.data() + start + length, bytes.data() + bytes.size());
  if (next == nullptr) return false;
  take = {bytes.substr(start, length), static_cast<std::size_t>(next - bytes.data())};
  return true;
}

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

// What one of the plain rules took from the bytes at hand, as the scanner's
// own text; false when it took nothing.
bool TextScanner::take_plain(bool (*rule)(std::string_view, PlainTake&)) {
  PlainTake take;
  if (!rule(held(), take)) return false;
  text_ = take.text;
  text_in_chunk_ = true;
  position_ += take.taken;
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
  if (take_plain(take_plain_field)) return ScanStatus::VALUE;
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
  if (take_plain(take_plain_line)) return ScanStatus::VALUE;
  return line_by_bytes();
}

bool TextScanner::at_end_of_data() {
  if (take() == END) return true;
  put_back();
  return false;
}

}  // namespace conventions
