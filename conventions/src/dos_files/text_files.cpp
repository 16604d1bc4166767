// Reading sequential text files: the text scanner over the transfer buffer,
// which is refilled from the disk, and the numbered errors of its statuses.
#include "conventions/text_files.h"

#include "conventions/files.h"
#include "conventions/text_scanner.h"
#include "dos_files/dos_error_table.h"
#include "dos_files/file_table.h"
#include "dos_files/open_files.h"
#include "ports/file_system_port.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

OpenFile& input_file(int file_number, Where where) {
  OpenFile& file = open_file_of(file_number, where);
  if (file.mode == MODE_OUTPUT) fail(INPUT_PAST_END, where);
  if (file.mode != MODE_INPUT) fail(BAD_FILE_MODE, where);
  return file;
}

// The transfer buffer filled anew from the disk: its bytes, none at the
// physical end.
std::string_view refill_from_disk(OpenFile& file, Where where) {
  std::size_t count = 0;
  const HostError error =
      file_system().read_at(file.handle, file.disk_offset, file.buffer.get(), file.buffer_size, count);
  if (error != HostError::NONE) fail(dos_error(HostOperation::READ, error), where);
  file.buffer_position = 0;
  file.buffer_fill = count;
  file.disk_offset += static_cast<std::int64_t>(count);
  return {file.buffer.get(), file.buffer_fill};
}

// The bytes of an input file as the scanner asks for them.
class TransferBufferChunks final : public ChunkSource {
 public:
  TransferBufferChunks(OpenFile& file, Where where) : file_(file), where_(where) {}

  std::string_view next_chunk() override {
    // The scanner asks only once the bytes at hand are all taken; so they
    // are, should the refill fail.
    file_.buffer_position = file_.buffer_fill;
    return refill_from_disk(file_, where_);
  }

 private:
  OpenFile& file_;
  Where where_;
};

// One reading step of the scanner on the file, from where the last one
// stopped; the file keeps where this one stops, also when it fails. `use`
// makes the result of the bytes taken.
template <typename Use>
auto scan(int file_number, Where where, ScanStatus (TextScanner::*step)(), Use use) {
  OpenFile& file = input_file(file_number, where);
  TransferBufferChunks chunks(file, where);
  TextScanner scanner(chunks, {file.buffer.get(), file.buffer_fill}, file.buffer_position, file.end_of_data);
  const ScanStatus status = (scanner.*step)();
  file.buffer_position = scanner.position();
  file.end_of_data = scanner.ended();
  if (status == ScanStatus::END_OF_DATA) fail(INPUT_PAST_END, where);
  if (status == ScanStatus::TOO_LONG) fail(OUT_OF_STRING_SPACE, where);
  return use(scanner.text());
}

}  // namespace

double read_number_field(int file_number, NumberType target, Where where) {
  return scan(file_number, where, &TextScanner::number_field,
              [&](std::string_view field) { return parse_number(field, target, where); });
}

std::string read_text_line(int file_number, Where where) {
  return scan(file_number, where, &TextScanner::text_line,
              [](std::string_view line) { return std::string(line); });
}

std::string store_fixed_text(std::string_view text, std::size_t n) {
  std::string fixed(text.substr(0, n));
  fixed.resize(n, ' ');
  return fixed;
}

}  // namespace conventions
