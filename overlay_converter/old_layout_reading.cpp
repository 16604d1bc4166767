#include "overlay_converter/old_layout_reading.h"

#include <cstdint>
#include <string>

#include "conventions/number_reading.h"
#include "conventions/run_time_error.h"
#include "conventions/text_files.h"
#include "overlay_converter/code_escaping.h"
#include "overlay_converter/new_layout_check.h"
#include "overlay_converter/overlay_layout.h"

namespace morvelt {
namespace {

using conventions::NumberType;
using conventions::Where;

// Numbers by the number-reading rule, texts and codes as whole lines.
class OldLayoutReader {
 public:
  void single(float& value, Where where) {
    value =
        static_cast<float>(conventions::read_number_field(OVERLAY_FILE_NUMBER, NumberType::SINGLE, where));
  }
  void integer(std::int16_t& value, Where where) {
    value = static_cast<std::int16_t>(
        conventions::read_number_field(OVERLAY_FILE_NUMBER, NumberType::INT16, where));
  }
  // Into the text the data set holds, whose room serves again.
  void text(std::string& text, Where where) { conventions::read_text_line(OVERLAY_FILE_NUMBER, text, where); }
  // The code is the line's first CODE_LENGTH bytes, blank-padded.
  void code(std::string& code, Where where) {
    conventions::read_text_line(OVERLAY_FILE_NUMBER, line_, where);
    new_code_lines_ = new_code_lines_ && is_new_code_line(line_);
    code = conventions::store_fixed_text(line_, CODE_LENGTH);
    unescape_code(code);
  }

  bool new_code_lines() const { return new_code_lines_; }

 private:
  std::string line_;
  bool new_code_lines_ = true;
};

}  // namespace

bool read_old_layout(OverlayDataSet& data_set) {
  OldLayoutReader reader;
  walk_overlay_file(data_set, Layout::OLD, reader);
  return reader.new_code_lines();
}

}  // namespace morvelt
