#include "overlay_converter/new_layout_check.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "conventions/console.h"
#include "conventions/number_text.h"
#include "conventions/run_time_error.h"
#include "conventions/text_scanner.h"
#include "overlay_converter/overlay_data_set.h"
#include "overlay_converter/overlay_layout.h"

namespace morvelt {
namespace {

using conventions::ScanStatus;
using conventions::Where;

// The caller's pieces of the file, as the scanner asks for them.
class CallerChunks final : public conventions::ChunkSource {
 public:
  explicit CallerChunks(const ByteChunks& next_chunk) : next_chunk_(next_chunk) {}
  std::string_view next_chunk() override { return next_chunk_(); }

 private:
  const ByteChunks& next_chunk_;
};

// Each value of the new layout taken by the text scanner as the text-file
// readers take it, without computing it; after the first that is not
// there, the rest are not looked at.
class NewLayoutScan {
 public:
  explicit NewLayoutScan(conventions::ChunkSource& chunks) : scanner_(chunks) {}

  void single(const float&, Where) { number_field(); }
  void integer(const std::int16_t&, Where) { number_field(); }
  void text(const std::string&, Where) { text_line(); }
  void code(const std::string&, Where) { found_ = text_line() && is_new_code_line(scanner_.text()); }

  // Whether every value was there and nothing follows the last.
  bool whole() { return found_ && scanner_.at_end_of_data(); }

 private:
  void number_field() { found_ = found_ && scanner_.number_field() == ScanStatus::VALUE; }
  bool text_line() {
    found_ = found_ && scanner_.text_line() == ScanStatus::VALUE;
    return found_;
  }

  conventions::TextScanner scanner_;
  bool found_ = true;
};

// What follows the code on a code line of the new layout, for each column
// that the code can leave (its bytes below 32 take up none): the zone
// blanks and the code line's number as the print items write it.
class CodeLineTails {
 public:
  CodeLineTails() {
    for (std::size_t column = 0; column < tails_.size(); ++column) {
      tails_[column] =
          std::string(static_cast<std::size_t>(conventions::zone_blanks(static_cast<int>(column))), ' ') +
          conventions::number_item_text(CODE_LINE_NUMBER);
    }
  }
  std::string_view after(std::uint8_t column) const { return tails_[column]; }

 private:
  std::array<std::string, CODE_LENGTH + 1> tails_;
};

}  // namespace

bool is_new_code_line(std::string_view line) {
  static const CodeLineTails tails;
  if (line.size() < CODE_LENGTH) return false;
  std::uint8_t column = 0;
  for (const char byte : line.substr(0, CODE_LENGTH)) column = conventions::column_after_byte(column, byte);
  return line.substr(CODE_LENGTH) == tails.after(column);
}

bool reads_as_new_layout(const ByteChunks& next_chunk) {
  CallerChunks chunks(next_chunk);
  NewLayoutScan scan(chunks);
  // The check reads no value: the data set it walks stays as it is made,
  // once for all files.
  static const OverlayDataSet shape;
  walk_overlay_file(shape, Layout::NEW, scan);
  return scan.whole();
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
