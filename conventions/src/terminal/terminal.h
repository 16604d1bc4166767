// The terminal, standard input and output as the library uses them: the
// conversation with the terminal driven over the host's byte device. Here
// are the reads with their time limits and the waits; what the bytes mean
// is the conversation's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "ports/host_error.h"
#include "ports/terminal_device.h"
#include "terminal/terminal_conversation.h"

namespace conventions {

// Told by the terminal of what it learnt during a read or a wait.
class TerminalListener {
 public:
  // The screen may no longer show what the program showed: the program was
  // continued after a stop, or the window changed its size.
  virtual void redraw_screen() = 0;
  // The terminal said its cursor style (after the restore sequence was made).
  virtual void cursor_style_found() = 0;

 protected:
  ~TerminalListener() = default;
};

class Terminal {
 public:
  // How long the start waits for the cursor's place.
  static constexpr int ANSWER_TIME_MS = 500;

  explicit Terminal(TerminalDevice& device);

  TerminalDevice& device() { return device_; }

  // What the standard descriptors are, as the device decided them at start.
  bool output_is_terminal() const { return device_.output_is_terminal(); }
  bool input_is_terminal() const { return device_.input_is_terminal(); }
  // The screen is drawn: the output is a terminal that takes escape
  // sequences. A terminal that takes none (TERM dumb or unset) gets what
  // the screen would show as plain text.
  bool shows_screen() const { return output_is_terminal() && takes_escapes(); }
  // A wait for a key waits: the output is a terminal and there is a keyboard.
  bool waits_for_keys() const { return output_is_terminal() && keyboard(); }
  // The keyboard sends no key sequences: its bytes are plain characters.
  bool keys_are_plain() const { return !takes_escapes(); }

  // Standard output, buffered. Once it is broken, what is written is dropped.
  void write(std::string_view bytes);
  void flush();
  // It has gone (closed at start, its reader left) or a write failed.
  bool output_broken() const { return output_ != Output::WORKING; }
  // Why a write failed; NONE while the output works or when it has gone.
  HostError output_failure() const { return failure_; }
  // Standard error, unbuffered: for the report when the output cannot take it.
  void write_error_output(std::string_view bytes) { device_.write_error_output(bytes); }

  // Events watched; the keyboard's raw modes taken, with the keys typed
  // before the start.
  void start();
  std::optional<TerminalSize> size() { return device_.window_size(); }
  // Asks the terminal where its cursor is and what terminal it is, and
  // waits ANSWER_TIME_MS at most for the answers; the place, or none when
  // it is not known. Answers that come later are still taken, up to the
  // conversation's LATEST_ANSWER_MS after the question: with the wait at
  // the end, a terminal that answers nothing costs a run no more than that.
  std::optional<std::pair<int, int>> ask_cursor_position();
  // Before the program first changes the cursor's shape: the style found
  // is asked for, where the terminal takes that question.
  void ask_cursor_style();
  std::optional<int> cursor_style() const { return conversation_.cursor_style(); }

  void set_listener(TerminalListener* listener) { listener_ = listener; }
  // What puts the screen back should a signal end or stop the program.
  void set_restore_sequence(std::string_view bytes);

  struct KeyRead {
    enum class Outcome : std::uint8_t {
      BYTE,
      TIMED_OUT,
      BREAK,
      ENDED,   // redirected standard input has ended; a keyboard never ends, it is LOST
      FAILED,  // redirected standard input failed for `error`
      LOST,    // the keyboard can no longer be read (see keyboard_lost)
    };
    Outcome outcome = Outcome::TIMED_OUT;
    unsigned char byte = 0;
    std::int64_t at = 0;                // BYTE: when the key came, on the clock of now()
    HostError error = HostError::NONE;  // FAILED
  };
  enum class OnBreak : std::uint8_t { GOES_ON, ENDS_READ };
  // A key byte of the keyboard, waiting until `until` at most (none: for
  // ever); a key typed ahead that came after `until` is left for a later
  // read. With OnBreak::ENDS_READ, a Ctrl-Break remembered or made meanwhile
  // ends a read that has to wait.
  KeyRead read_key(std::optional<std::int64_t> until, OnBreak on_break = OnBreak::GOES_ON);
  enum class InputWait : std::uint8_t { IF_THERE, UNTIL_IT_COMES };
  // A byte of redirected standard input: TIMED_OUT when none is there yet,
  // or, UNTIL_IT_COMES, awaited; a Ctrl-Break remembered or made meanwhile
  // then ends the read.
  KeyRead read_input_byte(InputWait wait);
  // The terminal's clock, in milliseconds.
  std::int64_t now() { return device_.now_ms(); }

  enum class WaitEnd : std::uint8_t { KEY, BREAK, QUIT, LOST, NO_WAIT };
  // Returns at the next key typed after the call, taking nothing, or at a
  // Ctrl-Break made meanwhile; QUIT for a Ctrl-\ typed ahead or meanwhile,
  // which is taken with every key typed ahead; LOST once the keyboard is.
  // While it waits, the terminal's signal keys are keys of the program's,
  // whatever standard input is. NO_WAIT at once when keys are not waited for.
  WaitEnd wait_new_key();
  // Throws away the keys typed ahead.
  void discard_typeahead();
  bool take_break() { return conversation_.take_break(); }
  // The keyboard can no longer be read by this program: the terminal hung
  // up, a read failed, or the program's job left it behind in the
  // background. Nothing more is written to the terminal then.
  bool keyboard_lost() const { return keyboard_lost_; }

  // Every byte already waiting read and sorted into answers and keys,
  // however long the program was busy; answers still due awaited for a
  // while; the keys not taken given back; the keyboard's modes as found.
  void finish();

 private:
  enum class Output { WORKING, GONE, FAILED };

  // One read of the keyboard of at most `timeout_ms`, its bytes and the
  // events fed to the conversation. In the background the program first
  // stops until it is in the foreground again: the keys are the
  // foreground's.
  DeviceRead::Outcome read_keyboard(int timeout_ms);
  WaitEnd wait_for_new_key();
  void lose_keyboard();
  // Everything the keyboard holds now, into the conversation.
  void drain_keyboard();
  void take_events();
  void lose_output(HostError error);
  bool keyboard() const { return device_.has_keyboard(); }
  bool takes_escapes() const;

  TerminalDevice& device_;
  TerminalConversation conversation_;
  TerminalListener* listener_ = nullptr;
  bool modes_taken_ = false;
  bool keyboard_lost_ = false;
  Output output_ = Output::WORKING;
  HostError failure_ = HostError::NONE;
  std::size_t buffered_ = 0;
};

// The terminal of the run in use. Set by the runtime that owns it, so that
// asking costs no call.
extern Terminal* terminal_in_use;
inline Terminal& terminal() { return *terminal_in_use; }

}  // namespace conventions
