// What a program changed in the terminal's own state so far, and the bytes
// that put it back as the program found it. Pure: the terminal writer notes
// each change before it sends it.
#pragma once

#include <optional>
#include <string>

namespace conventions {

class TerminalChanges {
 public:
  // Each notes one kind of change; true when it is new, so that the restore
  // sequence has grown.
  bool scroll_region_set();
  bool colours_set();
  bool cursor_shape_set();
  bool cursor_visibility_set();

  bool cursor_shape_changed() const { return cursor_shape_; }

  // Scroll region, colours, cursor shape and visibility as they were, each
  // only when it was changed; the cursor stays where it is. A cursor shape is
  // put back to `cursor_style`, the terminal's style as it said it (the
  // number of its cursor-style sequence, 0 to 6), else to the terminal's
  // default style.
  std::string restore_sequence(std::optional<int> cursor_style) const;

 private:
  bool scroll_region_ = false;
  bool colours_ = false;
  bool cursor_shape_ = false;
  bool cursor_visibility_ = false;
};

}  // namespace conventions
