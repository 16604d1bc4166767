#include "overlay_converter/new_layout_check.h"

#include "conventions/console.h"
#include "conventions/text_scanner.h"
// For the layout's constants only: the data set itself is not read here.
#include "overlay_converter/overlay_data_set.h"

namespace morvelt {
namespace {

using conventions::ScanStatus;

// What a code line holds after its 2 code bytes and the zone blanks: the
// number 1 in its printed form.
constexpr std::string_view PRINTED_ONE = " 1 ";

// The caller's pieces of the file, as the scanner asks for them.
class CallerChunks final : public conventions::ChunkSource {
 public:
  explicit CallerChunks(const ByteChunks& next_chunk) : next_chunk_(next_chunk) {}
  std::string_view next_chunk() override { return next_chunk_(); }

 private:
  const ByteChunks& next_chunk_;
};

// The reading calls of a data set in the new layout, taken by the text
// scanner as the text-file readers take them, without computing any value.
class LayoutReader {
 public:
  explicit LayoutReader(conventions::ChunkSource& chunks) : scanner_(chunks) {}

  bool number_fields(int count) {
    for (int i = 0; i < count; ++i) {
      if (scanner_.number_field() != ScanStatus::VALUE) return false;
    }
    return true;
  }
  bool text_line() { return scanner_.text_line() == ScanStatus::VALUE; }
  bool code_line() { return text_line() && is_new_code_line(scanner_.text()); }
  bool at_end_of_data() { return scanner_.at_end_of_data(); }

 private:
  conventions::TextScanner scanner_;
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
  CallerChunks chunks(next_chunk);
  LayoutReader reader(chunks);
  for (int entry = 0; entry < ENTRY_COUNT; ++entry) {
    if (!reader.number_fields(ENTRY_VALUE_COUNT) || !reader.text_line() || !reader.code_line()) return false;
  }
  for (int group = 0; group < GROUP_COUNT; ++group) {
    for (int line = 0; line < GROUP_LINE_COUNT; ++line) {
      if (!reader.text_line()) return false;
    }
    if (!reader.number_fields(1)) return false;
  }
  if (!reader.number_fields(TRIPLE_ROWS * TRIPLE_COLUMNS + WIDE_ROWS * WIDE_COLUMNS + TRAILER_VALUE_COUNT)) {
    return false;
  }
  if (!reader.text_line() || !reader.number_fields(1)) return false;
  return reader.at_end_of_data();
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
