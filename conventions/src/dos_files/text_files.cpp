// Reading sequential text files: bytes through the transfer buffer, and the
// two readers.
#include "conventions/text_files.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "conventions/files.h"
#include "dos_files/file_table.h"
#include "dos_files/host_errors.h"
#include "dos_files/open_files.h"
#include "ports/file_system_port.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

constexpr int END_OF_DATA = -1;
constexpr std::size_t LONGEST_TEXT = 32767;
constexpr char CR = 13;
constexpr char LF = 10;

OpenFile& input_file(int file_number, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  if (file.mode == MODE_OUTPUT) fail(INPUT_PAST_END, where);
  if (file.mode != MODE_INPUT) fail(BAD_FILE_MODE, where);
  return file;
}

// The bytes of one input file, taken one at a time.
class ByteSource {
 public:
  ByteSource(OpenFile& file, Where where) : file_(file), where_(where) {}

  // The next byte, or END_OF_DATA at the physical end or at a byte 26,
  // which stays in front of the read position for good.
  int take() {
    if (file_.end_of_data) return END_OF_DATA;
    if (file_.buffer_position == file_.buffer_fill && !refill()) return END_OF_DATA;
    const auto byte = static_cast<unsigned char>(file_.buffer[file_.buffer_position]);
    if (byte == END_OF_FILE_MARK) {
      file_.end_of_data = true;
      return END_OF_DATA;
    }
    ++file_.buffer_position;
    return byte;
  }

  // Gives back the byte that take() returned last.
  void put_back() { --file_.buffer_position; }

  // The bytes read from the disk and not yet taken; none once the end of
  // the data was met.
  std::string_view held() const {
    if (file_.end_of_data) return {};
    return {file_.buffer.get() + file_.buffer_position, file_.buffer_fill - file_.buffer_position};
  }
  // Takes `count` of the bytes that held() gave.
  void skip(std::size_t count) { file_.buffer_position += count; }

  bool at_end() const { return file_.end_of_data; }

 private:
  bool refill() {
    std::size_t count = 0;
    const HostError error =
        file_system().read_at(file_.handle, file_.disk_offset, file_.buffer.get(), file_.buffer_size, count);
    if (error != HostError::NONE) fail(read_error(error), where_);
    file_.buffer_position = 0;
    file_.buffer_fill = count;
    file_.disk_offset += static_cast<std::int64_t>(count);
    if (count == 0) file_.end_of_data = true;
    return count > 0;
  }

  OpenFile& file_;
  Where where_;
};

void append(std::string& text, int byte, Where where) {
  if (text.size() == LONGEST_TEXT) fail(OUT_OF_STRING_SPACE, where);
  text += static_cast<char>(byte);
}

// The bytes that the reading rules look at one by one: 10 (a 13 behind it
// does not end the line), 0 (dropped) and 26 (the end of the data), and the
// bytes that end a field or a line.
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

// A numeric field that the buffer holds whole, behind its blanks, with no
// byte of the special ones in it: taken in one piece, with the byte that
// ends it (",", " " or 13) in `end`. False, with nothing taken, when the
// bytes need the rules one byte at a time.
bool take_plain_field(ByteSource& source, std::string& field, int& end) {
  const std::string_view held = source.held();
  std::size_t start = 0;
  while (start < held.size() && held[start] == ' ') ++start;
  const std::size_t length = plain_run(held.substr(start), FIELD_STOPS);
  const std::size_t stop = start + length;
  if (stop == held.size() || length > LONGEST_TEXT) return false;
  const char c = held[stop];
  if (c != ',' && c != ' ' && c != CR) return false;
  field.assign(held.substr(start, length));
  source.skip(stop + 1);
  end = c;
  return true;
}

// A numeric field by the rules one byte at a time: blanks in front skipped,
// NULs dropped, a 13 behind 10s dropped; `byte` is what ended it.
void read_field_by_bytes(ByteSource& source, std::string& field, int& byte, Where where) {
  byte = source.take();
  while (byte == ' ') byte = source.take();
  if (byte == END_OF_DATA) fail(INPUT_PAST_END, where);
  bool after_line_feed = false;
  for (;; byte = source.take()) {
    if (byte == END_OF_DATA || byte == ',' || byte == ' ') break;
    if (byte == CR) {
      if (!after_line_feed) break;
      after_line_feed = false;  // a 13 behind 10s is dropped and ends nothing
      continue;
    }
    after_line_feed = byte == LF;
    if (byte != 0) append(field, byte, where);
  }
}

// Takes the byte 10 that follows a line's byte 13, and gives back any other.
void take_line_feed(ByteSource& source) {
  const int next = source.take();
  if (next != LF && next != END_OF_DATA) source.put_back();
}

}  // namespace

double read_number_field(int file_number, NumberType target, Where where) {
  ByteSource source(input_file(file_number, where), where);
  std::string field;
  int byte = 0;
  if (!take_plain_field(source, field, byte)) read_field_by_bytes(source, field, byte, where);

  if (byte == CR) {
    take_line_feed(source);
  } else if (byte != ',') {
    int next = source.take();
    while (next == ' ') next = source.take();
    if (next == CR) {
      take_line_feed(source);
    } else if (next != ',' && next != END_OF_DATA) {
      source.put_back();
    }
  }
  return parse_number(field, target, where);
}

std::string read_text_line(int file_number, Where where) {
  ByteSource source(input_file(file_number, where), where);
  // A line that the buffer holds whole, with none of the special bytes.
  const std::string_view held = source.held();
  const std::size_t length = plain_run(held, LINE_STOPS);
  if (length < held.size() && held[length] == CR && length <= LONGEST_TEXT) {
    std::string line(held.substr(0, length));
    source.skip(length + 1);
    take_line_feed(source);
    return line;
  }

  int byte = source.take();
  if (byte == END_OF_DATA) fail(INPUT_PAST_END, where);
  std::string line;
  bool after_line_feed = false;
  for (; byte != END_OF_DATA; byte = source.take()) {
    if (byte == CR && !after_line_feed) {
      take_line_feed(source);
      break;
    }
    // A 13 behind 10s belongs to the line, which goes on behind it.
    after_line_feed = byte == LF;
    if (byte != 0) append(line, byte, where);
  }
  return line;
}

std::string store_fixed_text(std::string_view text, std::size_t n) {
  std::string fixed(text.substr(0, n));
  fixed.resize(n, ' ');
  return fixed;
}

}  // namespace conventions
