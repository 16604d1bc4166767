// The host's terminal, standard input and output, as the library needs
// them. The real one drives a Linux terminal; tests put in a fake.
#pragma once

#include <optional>
#include <string_view>

#include "conventions/run_time_error.h"

namespace conventions {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

inline constexpr int KEY_TIMEOUT = -1;  // read_byte: nothing arrived in time
inline constexpr int INPUT_END = -2;    // read_byte: standard input has ended

// Draws the whole screen anew from what the program showed. A terminal calls
// it from its waits for a key once the screen may no longer show that: the
// program was continued after a stop, or the window changed its size.
class ScreenRedrawer {
 public:
  virtual void redraw_screen() = 0;

 protected:
  ~ScreenRedrawer() = default;
};

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Decided once at program start.
  virtual bool output_is_terminal() = 0;
  virtual bool input_is_terminal() = 0;

  // Standard output, buffered; flush() writes the buffer out. Once the
  // output is broken, what is written is dropped.
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
  // True once standard output could not be written: it has gone (it was
  // closed at start, or its reader left) or a write failed.
  virtual bool output_broken() { return false; }
  // The run-time error of a write that failed ("Disk full", "Device I/O
  // error"); none while the output works or when it has merely gone.
  virtual std::optional<ErrorNumber> output_failure() { return std::nullopt; }
  // Standard error, unbuffered: for the error report when standard output
  // cannot take it.
  virtual void write_error_output(std::string_view /*bytes*/) {}

  // The terminal's size and the cursor's 1-based position, asked at start;
  // nothing when the terminal does not say.
  virtual std::optional<TerminalSize> size() = 0;
  virtual std::optional<std::pair<int, int>> query_cursor() = 0;
  // The terminal's cursor style (the number of its cursor-style sequence)
  // as it said when the cursor was asked for; nothing when it did not say.
  virtual std::optional<int> cursor_style() { return std::nullopt; }

  // One byte of standard input: a byte, KEY_TIMEOUT after timeout_ms
  // (negative: wait for ever) or INPUT_END. Keys typed ahead come first.
  virtual int read_byte(int timeout_ms) = 0;
  // Returns at the next key typed after the call, taking nothing, or at a
  // Ctrl-Break made during the wait; at once when there is no keyboard to
  // wait on or no screen to show what is waited for.
  virtual void wait_new_key() = 0;
  // Throws away the keys typed ahead.
  virtual void discard_typeahead() = 0;

  // A Ctrl-Break (SIGINT) seen since the last call.
  virtual bool take_break() = 0;
  virtual bool break_pending() = 0;

  // Raw key input on; `restore_sequence` is what puts the screen back,
  // should the program be ended or stopped from outside. The screen's
  // writer keeps it up to date with set_restore_sequence as it changes the
  // terminal, and tells who redraws the screen after a stop or a resize.
  virtual void start(std::string_view restore_sequence) = 0;
  virtual void set_restore_sequence(std::string_view /*bytes*/) {}
  virtual void set_screen_redrawer(ScreenRedrawer* /*redrawer*/) {}
  // The terminal's modes as the program found them; keys typed ahead and
  // not taken go back to the system's input queue where it allows that.
  virtual void restore() = 0;
};

}  // namespace conventions
