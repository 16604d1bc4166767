// The host's terminal, standard input and standard output, as the library
// needs them. The real one drives a Linux terminal; tests put in a fake.
#pragma once

#include <optional>
#include <string_view>

namespace conventions {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

inline constexpr int KEY_TIMEOUT = -1;  // read_byte: nothing arrived in time
inline constexpr int INPUT_END = -2;    // read_byte: standard input has ended

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Decided once at program start.
  virtual bool output_is_terminal() = 0;
  virtual bool input_is_terminal() = 0;

  // Standard output, buffered; flush() writes the buffer out. A closed
  // output or a reader that went away is ignored.
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
  // True once standard output could not be written (closed, or its reader
  // went away).
  virtual bool output_broken() { return false; }

  // The terminal's size and the cursor's 1-based position, asked at start;
  // nothing when the terminal does not say.
  virtual std::optional<TerminalSize> size() = 0;
  virtual std::optional<std::pair<int, int>> query_cursor() = 0;

  // One byte of standard input: a byte, KEY_TIMEOUT after timeout_ms
  // (negative: wait for ever) or INPUT_END.
  virtual int read_byte(int timeout_ms) = 0;
  // Returns at the next key typed after the call, taking nothing; at once
  // when there is no keyboard to wait on. Also returns on a break.
  virtual void wait_new_key() = 0;
  // Throws away the keys typed ahead.
  virtual void discard_typeahead() = 0;

  // A Ctrl-Break (SIGINT) seen since the last call.
  virtual bool take_break() = 0;
  virtual bool break_pending() = 0;

  // Raw key input on; `restore_sequence` is what puts the screen back,
  // should the program be ended from outside.
  virtual void start(std::string_view restore_sequence) = 0;
  virtual void restore() = 0;
};

}  // namespace conventions
