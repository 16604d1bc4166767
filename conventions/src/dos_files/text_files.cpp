// Reading sequential text files: the text scanner over the transfer buffer,
// which is refilled from the disk, and the numbered errors of its statuses.
#include "conventions/text_files.h"

#include "conventions/files.h"
#include "conventions/text_scanner.h"
#include "dos_files/dos_error_table.h"
#include "dos_files/file_table.h"
#include "dos_files/open_files.h"
#include "numbers/number_reading_paths.h"
#include "ports/file_system_port.h"

namespace conventions {
namespace {

// The file open under `file_number` for input: its handle and its part.
struct Input {
  int handle;
  InputText& text;
};

Input input_file(int file_number, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  if (std::holds_alternative<OutputText>(file.part)) fail(INPUT_PAST_END, where);
  InputText* text = std::get_if<InputText>(&file.part);
  if (text == nullptr) fail(BAD_FILE_MODE, where);
  return {file.handle, *text};
}

// The transfer buffer filled anew from the disk: its bytes, none at the
// physical end.
std::string_view refill_from_disk(const Input& file, Where where) {
  InputText& text = file.text;
  std::size_t count = 0;
  const HostError error =
      file_system().read_at(file.handle, text.disk_offset, text.buffer.get(), text.buffer_size, count);
  if (error != HostError::NONE) fail(dos_error(HostOperation::READ, error), where);
  text.buffer_position = 0;
  text.buffer_fill = count;
  text.disk_offset += static_cast<std::int64_t>(count);
  return {text.buffer.get(), text.buffer_fill};
}

// The bytes of an input file as the scanner asks for them.
class TransferBufferChunks final : public ChunkSource {
 public:
  TransferBufferChunks(const Input& file, Where where) : file_(file), where_(where) {}

  std::string_view next_chunk() override {
    // The scanner asks only once the bytes at hand are all taken; so they
    // are, should the refill fail.
    file_.text.buffer_position = file_.text.buffer_fill;
    return refill_from_disk(file_, where_);
  }

 private:
  Input file_;
  Where where_;
};

// One reading step of the scanner on the file, from where the last one
// stopped; the file keeps where this one stops, also when it fails. `use`
// makes the result of the bytes taken.
template <typename Use>
auto scan(int file_number, Where where, ScanStatus (TextScanner::*step)(), Use use) {
  const Input file = input_file(file_number, where);
  InputText& text = file.text;
  TransferBufferChunks chunks(file, where);
  TextScanner scanner(chunks, {text.buffer.get(), text.buffer_fill}, text.buffer_position, text.end_of_data);
  const ScanStatus status = (scanner.*step)();
  text.buffer_position = scanner.position();
  text.end_of_data = scanner.ended();
  if (status == ScanStatus::END_OF_DATA) fail(INPUT_PAST_END, where);
  if (status == ScanStatus::TOO_LONG) fail(OUT_OF_STRING_SPACE, where);
  return use(scanner.text());
}

// The input part of the file open under `file_number` when it is open for
// input; nullptr for any other number, whose error input_file raises.
// Inline: every value read asks for it.
inline InputText* input_text_of(int file_number) {
  OpenFile* file = file_table().find(file_number);
  return file != nullptr ? std::get_if<InputText>(&file->part) : nullptr;
}

// The bytes at hand not yet read.
inline std::string_view unread(const InputText& input) {
  return {input.buffer.get() + input.buffer_position, input.buffer_fill - input.buffer_position};
}

// A field that the buffer holds whole with what ends it, which is a short
// plain decimal (" 157 ", "-1.98"): the field rule and the number-reading
// rule at once, in one pass. False, with nothing taken, for any other.
inline bool take_plain_number(InputText& input, PlainDecimal& decimal) {
  if (input.end_of_data) return false;
  const char* const buffer = input.buffer.get();
  const char* const end = buffer + input.buffer_fill;
  const char* next = buffer + input.buffer_position;
  while (next != end && *next == ' ') ++next;
  // The digits, point and sign are no byte that ends a field or that the
  // field rule looks at: the field is the decimal when an end follows it.
  if (!read_plain_decimal_front(next, end, decimal)) return false;
  next = plain_field_end(next, end);
  if (next == nullptr) return false;
  input.buffer_position = static_cast<std::size_t>(next - buffer);
  return true;
}

// The readers by the scanner, one byte at a time where it must. Out of
// line, so that the plain readers in front of them stay short.
[[gnu::noinline]] double scan_number_field(int file_number, NumberType target, Where where) {
  return scan(file_number, where, &TextScanner::number_field,
              [&](std::string_view field) { return parse_number(field, target, where); });
}

[[gnu::noinline]] void scan_text_line(int file_number, std::string& line, Where where) {
  scan(file_number, where, &TextScanner::text_line, [&](std::string_view taken) { line.assign(taken); });
}

// A line that holds bytes: a plain one that the buffer holds whole in one
// piece, any other by the scanner.
[[gnu::noinline]] void read_line_with_bytes(int file_number, std::string& line, Where where) {
  if (InputText* input = input_text_of(file_number); input != nullptr && !input->end_of_data) {
    if (PlainTake plain; take_plain_line(unread(*input), plain)) {
      input->buffer_position += plain.taken;
      line.assign(plain.text);
      return;
    }
  }
  scan_text_line(file_number, line, where);
}

}  // namespace

double read_number_field(int file_number, NumberType target, Where where) {
  // Most fields are short plain decimals that lie whole in the buffer.
  if (InputText* input = input_text_of(file_number); input != nullptr) {
    if (PlainDecimal plain; take_plain_number(*input, plain)) {
      return plain_decimal_in_target_type(plain, target, where);
    }
  }
  return scan_number_field(file_number, target, where);
}

void read_text_line(int file_number, std::string& line, Where where) {
  // An empty line, which data sets hold many of, with no call.
  if (InputText* input = input_text_of(file_number); input != nullptr && !input->end_of_data) {
    if (PlainTake plain; take_plain_line_of(unread(*input), 0, plain)) {
      input->buffer_position += plain.taken;
      line.clear();
      return;
    }
  }
  read_line_with_bytes(file_number, line, where);
}

std::string read_text_line(int file_number, Where where) {
  std::string line;
  read_text_line(file_number, line, where);
  return line;
}

std::string store_fixed_text(std::string_view text, std::size_t n) {
  std::string fixed(text.substr(0, n));
  fixed.resize(n, ' ');
  return fixed;
}

}  // namespace conventions
