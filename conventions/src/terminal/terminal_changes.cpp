#include "terminal/terminal_changes.h"

namespace conventions {
namespace {

constexpr int LAST_CURSOR_STYLE = 6;

bool note(bool& changed) {
  if (changed) return false;
  changed = true;
  return true;
}

}  // namespace

bool TerminalChanges::scroll_region_set() { return note(scroll_region_); }
bool TerminalChanges::colours_set() { return note(colours_); }
bool TerminalChanges::cursor_shape_set() { return note(cursor_shape_); }
bool TerminalChanges::cursor_visibility_set() { return note(cursor_visibility_); }

std::string TerminalChanges::restore_sequence(std::optional<int> cursor_style) const {
  std::string bytes;
  // Resetting the scroll region homes the cursor, so it is saved around it.
  // (ESC 7 and ESC 8, written in octal so that no digit joins the escape).
  if (scroll_region_) bytes += "\0337\033[r\0338";
  if (colours_) bytes += "\x1b[0m";
  if (cursor_shape_) {
    bytes += "\x1b[";
    const bool known = cursor_style && *cursor_style >= 0 && *cursor_style <= LAST_CURSOR_STYLE;
    bytes += std::to_string(known ? *cursor_style : 0);
    bytes += " q";
  }
  if (cursor_visibility_) bytes += "\x1b[?25h";
  return bytes;
}

}  // namespace conventions
