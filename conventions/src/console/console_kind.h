// What the console does, whichever kind it is: the screen, drawn through
// the screen model; a terminal that takes no escape sequences, written what
// the screen would show; or redirected standard output, as bytes. The kind
// is chosen once, when the console starts; the operations below the print
// items go to it and never ask which it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "printing/print_target.h"
#include "screen/cursor.h"

namespace conventions {

class ConsoleKind {
 public:
  virtual ~ConsoleKind() = default;

  virtual PrintTarget& output() = 0;
  virtual CursorPosition cursor() const = 0;
  // Bytes by the rules of the kind's target (on the screen, control codes
  // act and printable codes draw), with no line-fit rule in front: a prompt.
  void write(std::string_view bytes) {
    PrintTarget& target = output();
    target.put(bytes);
    target.end_item();
  }
  // Bytes drawn as symbols, and a line end, by no rule of the print items:
  // the report of a run-time error.
  virtual void write_straight(std::string_view text) = 0;
  virtual void straight_line_end() = 0;
  virtual void set_cursor_shape(CursorShape shape) = 0;
  virtual void clear() = 0;
  virtual void set_attribute(std::uint8_t attribute) = 0;
  // Everything written so far out to standard output.
  virtual void flush() = 0;
  // The terminal as it was found, as far as the console changed it.
  virtual void finish() = 0;

  // The line the line editor edits, from where the cursor is now: shown
  // as it changes, a key refused, the line ended.
  virtual void begin_typed_line() = 0;
  virtual void show_typed_line(const std::string& line, std::size_t cursor) = 0;
  virtual void refuse_key() = 0;
  virtual void end_typed_line(const std::string& line) = 0;

 protected:
  ConsoleKind() = default;
  ConsoleKind(const ConsoleKind&) = delete;
  ConsoleKind& operator=(const ConsoleKind&) = delete;
};

}  // namespace conventions
