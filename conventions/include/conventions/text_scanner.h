// The reading rules of text files over bytes that come in chunks: where a
// numeric field or a whole line begins and ends and which bytes it holds.
// Pure: the scanner reads from no file and raises no error; it answers with
// a status, and its caller decides what that status means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace conventions {

// Byte 26 ends the data as the physical end does; it is never taken.
inline constexpr std::uint8_t END_OF_FILE_MARK = 26;
// The longest text there is: a field or line that holds more cannot be read.
inline constexpr std::size_t LONGEST_TEXT = 32767;

// Where the scanner's bytes come from.
class ChunkSource {
 public:
  // The data's next bytes, valid until the next call; an empty view at the
  // physical end of the data.
  virtual std::string_view next_chunk() = 0;

 protected:
  ~ChunkSource() = default;
};

enum class ScanStatus {
  VALUE,        // a field or a line was taken
  END_OF_DATA,  // the end of the data came before its first byte
  TOO_LONG,     // it holds more than LONGEST_TEXT bytes; taken up to the first byte too many
};

// A field or a line that the bytes at hand hold whole, together with what
// ends it: its bytes, a view into them, and how many bytes it takes with
// what goes with it.
struct PlainTake {
  std::string_view text;
  std::size_t taken = 0;
};

// What ends a plain field at `next`, with the bytes at hand ending at
// `end`, and what goes with that: a comma or a 13 with a line feed behind
// it, or blanks and then one comma or line end (any other byte behind the
// blanks stays). The first byte behind them; nullptr when the bytes end
// first or the field's end is none of these (a special byte), and the rule
// must go one byte at a time. Inline: every numeric field of a text file
// ends through it.
inline const char* plain_field_end(const char* next, const char* end) {
  // A printed number's end: its blank and the line end.
  if (end - next >= 3 && next[0] == ' ' && next[1] == '\r' && next[2] == '\n') return next + 3;
  if (next == end) return nullptr;
  char ender = *next++;
  if (ender == ' ') {
    while (next != end && *next == ' ') ++next;
    if (next == end) return nullptr;
    ender = *next;
    if (ender != ',' && ender != '\r') return next;
    ++next;
  } else if (ender != ',' && ender != '\r') {
    return nullptr;
  }
  if (ender == '\r') {
    // A line feed behind the 13 goes with it.
    if (next == end) return nullptr;
    if (*next == '\n') ++next;
  }
  return next;
}

// The number_field() and text_line() of a TextScanner at `bytes` (the bytes
// at hand, none once the end of the data was met), taken in one piece when
// the bytes hold the field or line whole with what goes with it, and none
// of the bytes 0, 10 and 26 in it: true, with what TextScanner would take.
// False, with nothing taken, when the rules must go one byte at a time.
bool take_plain_field(std::string_view bytes, PlainTake& take);

// Whether the line rule looks at `byte` one by one: 0 (dropped), 10 (a 13
// behind it ends nothing), 13 (the line end) and 26 (the end of the data).
constexpr bool stops_line(char byte) {
  constexpr std::uint32_t STOPS = 1u << 0 | 1u << 10 | 1u << 13 | 1u << END_OF_FILE_MARK;
  const auto code = static_cast<unsigned char>(byte);
  return code < 32 && ((STOPS >> code) & 1) != 0;
}

// The length of the front of `bytes` that holds no byte that stops a line.
std::size_t plain_line_run(std::string_view bytes);

// The line at the front of `bytes` whose first `length` bytes stop no line,
// when a 13 ends it there: taken with its 13, a line feed behind the 13 too.
// False when the bytes end first or another byte stops the line there.
inline bool take_plain_line_of(std::string_view bytes, std::size_t length, PlainTake& take) {
  if (length + 1 >= bytes.size() || bytes[length] != '\r' || length > LONGEST_TEXT) return false;
  take = {std::string_view(bytes.data(), length), length + (bytes[length + 1] == '\n' ? 2 : 1)};
  return true;
}

// A line with none of the special bytes, its 13 and what follows it in the
// bytes too.
inline bool take_plain_line(std::string_view bytes, PlainTake& take) {
  return take_plain_line_of(bytes, plain_line_run(bytes), take);
}

class TextScanner {
 public:
  // Goes on from `position` in `chunk`, the bytes at hand; `ended` when the
  // end of the data was met before, which then stays.
  explicit TextScanner(ChunkSource& source, std::string_view chunk = {}, std::size_t position = 0,
                       bool ended = false)
      : source_(source), chunk_(chunk), position_(position), ended_(ended) {}
  // text() may lie in the scanner itself.
  TextScanner(const TextScanner&) = delete;
  TextScanner& operator=(const TextScanner&) = delete;

  // The next numeric field: blanks in front skipped; ended by a comma, a
  // blank, a 13 or the end of the data; bytes 0 dropped, and a 13 behind 10s
  // dropped without ending it. What ends it is taken, with a line feed
  // behind a 13, and after a blank the blanks and one comma or line end
  // that follow.
  ScanStatus number_field();
  // The rest of the current line: up to a 13 or the end of the data, bytes
  // 0 dropped, a 13 behind 10s kept in the line. Its line end is taken, with
  // a line feed behind the 13.
  ScanStatus text_line();
  // The field's or line's bytes after VALUE; valid until the next call.
  std::string_view text() const { return text_; }

  // Whether the end of the data comes next; takes nothing else.
  bool at_end_of_data();

  // Where the scanner stands: the next byte in the chunk at hand, and
  // whether the end of the data was met.
  std::size_t position() const { return position_; }
  bool ended() const { return ended_; }

 private:
  bool next_chunk();
  int take();
  void put_back();
  void take_line_feed();
  int skip_blanks();
  std::string_view held() const;
  bool take_plain(bool (*rule)(std::string_view, PlainTake&));
  ScanStatus field_by_bytes(int& end);
  ScanStatus line_by_bytes();

  ChunkSource& source_;
  std::string_view chunk_;
  std::size_t position_;
  bool ended_;
  // The last field or line: a view into the chunk at hand when it lay there
  // whole (copied to `own_` before that chunk goes), else `own_`.
  std::string_view text_;
  bool text_in_chunk_ = false;
  std::string own_;
};

}  // namespace conventions
