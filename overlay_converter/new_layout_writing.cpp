#include "overlay_converter/new_layout_writing.h"

#include <cstdint>
#include <string>

#include "conventions/console.h"
#include "conventions/number_text.h"
#include "conventions/run_time_error.h"
#include "overlay_converter/code_escaping.h"
#include "overlay_converter/overlay_layout.h"

namespace morvelt {
namespace {

using conventions::SEP_LINE_END;
using conventions::SEP_ZONE;
using conventions::Where;

// Each value an item of its own line, in the number text form for numbers.
class NewLayoutWriter {
 public:
  void single(float value, Where where) { conventions::print_single(file_, value, SEP_LINE_END, where); }
  void integer(std::int16_t value, Where where) {
    conventions::print_integer(file_, value, SEP_LINE_END, where);
  }
  void text(const std::string& text, Where where) {
    conventions::print_text(file_, text, SEP_LINE_END, where);
  }
  // The escaped code, blanks to the next print zone, the code line's number.
  void code(std::string& code, Where where) {
    escape_code(code);
    conventions::print_text(file_, code, SEP_ZONE, where);
    conventions::print_integer(file_, CODE_LINE_NUMBER, SEP_LINE_END, where);
  }

 private:
  const conventions::OutputTarget file_ = conventions::text_file(OVERLAY_FILE_NUMBER);
};

}  // namespace

void write_new_layout(OverlayDataSet& data_set) {
  NewLayoutWriter writer;
  walk_overlay_file(data_set, Layout::NEW, writer);
}

}  // namespace morvelt
