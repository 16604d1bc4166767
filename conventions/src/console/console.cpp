#include "conventions/console.h"

#include <cstdint>
#include <string_view>

#include "console/broken_output.h"
#include "console/console_state.h"
#include "printing/line_fit_rule.h"
#include "printing/print_item.h"
#include "printing/text_file_printing.h"
#include "printing/zone_rule.h"
#include "terminal/terminal.h"

namespace conventions {
namespace {

// `step` on the print target that `target` names, passed as its own kind
// so that the item steps call it directly: the console's target in use, or
// the text file, looked up first (52 when not open, 54 when not open for
// output).
template <typename Step>
decltype(auto) on_target(OutputTarget target, Where where, Step step) {
  if (target.is_console()) {
    // Standard output may have broken: the rule for it, before every operation.
    if (terminal().output_broken()) standard_output_broken(where);
    return console_state().on_output(step);
  }
  TextFileOutput file(output_file(target.file_number, where), where);
  return step(file);
}

// An item on the console, whose standard output may have broken. Out of
// line, so that an item into a file does not carry the console's steps.
[[gnu::noinline]] void print_on_console(std::string_view text, Separator separator, Where where) {
  on_target(CONSOLE, where, [text, separator](auto& output) { print_item(output, text, separator); });
}

}  // namespace

// Flattened: every step of an item into a text file is inline here.
[[gnu::flatten]] void print_text(OutputTarget target, std::string_view text, Separator separator,
                                 Where where) {
  // An item into a text file, the common case, goes straight to the file.
  if (!target.is_console()) {
    print_into_text_file(target.file_number, text, separator, where);
    return;
  }
  print_on_console(text, separator, where);
}

void print_lines(OutputTarget target, std::string_view text, std::size_t width, Where where) {
  if (width == 0) fail(ILLEGAL_FUNCTION_CALL, where);
  on_target(target, where, [text, width](auto& output) { print_lines(output, text, width); });
}

void line_end(OutputTarget target, Where where) {
  on_target(target, where, [](auto& output) {
    output.line_end();
    output.end_item();
  });
}

void next_zone(OutputTarget target, Where where) {
  on_target(target, where, [](auto& output) {
    next_zone(output);
    output.end_item();
  });
}

bool fits_on_line(OutputTarget target, std::size_t item_length, Where where) {
  return on_target(target, where, [item_length](auto& output) { return fits_on_line(output, item_length); });
}

void clear_screen() { console_state().in_use().clear(); }

void set_colour(int foreground, int background, Where where) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
    fail(ILLEGAL_FUNCTION_CALL, where);
  auto attribute =
      static_cast<std::uint8_t>((background % 8) * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0));
  console_state().in_use().set_attribute(attribute);
}

}  // namespace conventions
