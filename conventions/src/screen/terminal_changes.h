// What a program changed in the terminal's own state so far, and the bytes
// that put it back as the program found it. Pure: the terminal writer notes
// each change as it sends it.
#pragma once

#include <optional>
#include <string>

namespace conventions {

class TerminalChanges {
 public:
  // `cursor_style` is the terminal's cursor style as it said at start (the
  // number of its cursor-style sequence, 0 to 6); none when it did not say.
  explicit TerminalChanges(std::optional<int> cursor_style = std::nullopt);

  // Each notes one kind of change; true when it is new, so that the restore
  // sequence has grown.
  bool scroll_region_set();
  bool colours_set();
  bool cursor_shape_set();
  bool cursor_visibility_set();

  // Scroll region, colours, cursor shape and visibility as they were, each
  // only when it was changed; the cursor stays where it is. A cursor shape is
  // put back to the style the terminal said, else to its default style.
  std::string restore_sequence() const;

 private:
  std::optional<int> cursor_style_;
  bool scroll_region_ = false;
  bool colours_ = false;
  bool cursor_shape_ = false;
  bool cursor_visibility_ = false;
};

}  // namespace conventions
