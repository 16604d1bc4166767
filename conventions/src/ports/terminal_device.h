// The host's side of the terminal, standard input, output and error: a
// small device that moves bytes and tells of events. It holds no rule of
// the library: what the bytes mean (keys, the terminal's answers, what
// output that fails is called) is the core's. The real one drives a Linux
// terminal; tests put in a fake, a byte pipe with a clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ports/host_error.h"

namespace conventions {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

// Where bytes are read from: standard input, or the keyboard, which is the
// controlling terminal (standard input itself when that is the terminal).
enum class InputSource : std::uint8_t { STANDARD_INPUT, KEYBOARD };

struct DeviceRead {
  enum class Outcome : std::uint8_t {
    BYTES,        // `count` bytes were read, 1 or more
    TIMED_OUT,    // none came within the time asked
    INTERRUPTED,  // a signal came first: there may be events to take
    ENDED,        // the source has ended (the keyboard: hung up)
    FAILED,       // the read failed for `error`
  };
  Outcome outcome = Outcome::TIMED_OUT;
  std::size_t count = 0;
  HostError error = HostError::NONE;
};

// What happened outside the flow since events were last taken, as bits.
enum TerminalEvent : unsigned {
  EVENT_NONE = 0,
  EVENT_BREAK = 1,           // Ctrl-Break (SIGINT)
  EVENT_SCREEN_CHANGED = 2,  // the window changed its size, or the program was continued after a stop
};

class TerminalDevice {
 public:
  // Buffered standard output goes out once it holds this much: the core
  // flushes at this size, and the device keeps room for it.
  static constexpr std::size_t OUTPUT_BUFFER_SIZE = std::size_t{1} << 16;

  virtual ~TerminalDevice() = default;

  // What the standard descriptors are, decided once at start.
  virtual bool output_is_terminal() = 0;
  virtual bool input_is_terminal() = 0;
  // A keyboard to read keys from: standard input when it is the terminal,
  // else the controlling terminal when standard output shows it.
  virtual bool has_keyboard() = 0;
  // The terminal's type as the environment names it; empty when unnamed.
  virtual std::string_view terminal_type() = 0;
  // Standard output was closed when the program started.
  virtual bool output_closed_at_start() = 0;

  // Standard output, buffered: write_output keeps the bytes, flush_output
  // writes them all out, or says why it could not (the bytes are then
  // dropped).
  virtual void write_output(std::string_view bytes) = 0;
  virtual HostError flush_output() = 0;
  // Standard error, unbuffered.
  virtual void write_error_output(std::string_view bytes) = 0;

  // Up to `size` bytes of `source` into `buffer`, waiting at most
  // `timeout_ms` (negative: for ever, 0: not at all).
  virtual DeviceRead read(InputSource source, char* buffer, std::size_t size, int timeout_ms) = 0;
  // Puts bytes back into the keyboard's input, for whoever reads it next;
  // quietly nothing where the system forbids it.
  virtual void give_back(std::string_view keys) = 0;

  // Raw key input on the keyboard: keys one at a time, unchanged, no echo.
  // When the keyboard is not standard input the terminal's signal keys stay
  // with the terminal, but for take_signal_keys. `keyboard_modes_as_found`
  // puts its modes back.
  virtual void raw_keyboard_modes() = 0;
  virtual void keyboard_modes_as_found() = 0;
  // While `taken`, the terminal's signal keys (Ctrl-C, Ctrl-\, Ctrl-Z) are
  // keys of the program's also when the keyboard is not standard input.
  // False when the keyboard's modes can no longer be set: it is lost.
  virtual bool take_signal_keys(bool taken) = 0;
  // Makes sure the keyboard may be read: a program in the background stops
  // until it is continued in the foreground. False when it can no longer be
  // read: the terminal hung up, or the program's job left it behind in the
  // background.
  virtual bool reach_keyboard() = 0;
  // The modes found turned an Enter typed into a line feed.
  virtual bool found_modes_turn_enter_into_line_feed() = 0;

  virtual std::optional<TerminalSize> window_size() = 0;
  // From now on the events are noticed (and a signal that ends the program
  // puts the terminal back first).
  virtual void watch_events() = 0;
  // The events since the last call, taken.
  virtual unsigned take_events() = 0;
  // False when the terminal says another process group is its foreground.
  virtual bool in_foreground() = 0;
  // What puts the screen back should a signal end or stop the program.
  virtual void set_restore_sequence(std::string_view bytes) = 0;

  // A clock in milliseconds, for the time limits of the conversation.
  virtual std::int64_t now_ms() = 0;
};

}  // namespace conventions
