// A terminal device for tests: a byte pipe with a clock. What the test
// types arrives at its time on the keyboard (or on redirected standard
// input), events arrive at theirs, and what the program writes is kept. The
// clock moves only when the program waits: a read that finds nothing due
// yet moves it to the next arrival, or by its time limit. Once nothing more
// is to come, every read ends: a test never waits.
//
// By default the fake answers the terminal's questions as a terminal of
// the VT420 class would, at once or `answer_delay_ms` later.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>

#include "ports/terminal_device.h"

namespace testing_support {

class FakeTerminal : public conventions::TerminalDevice {
 public:
  // A terminal on both sides unless told otherwise; the controlling
  // terminal is the keyboard when standard input is not.
  bool output_terminal = true;
  bool input_terminal = true;
  bool controlling_terminal = true;
  std::string terminal_name = "xterm";  // TERM
  bool output_closed = false;
  conventions::TerminalSize terminal_size{25, 80};

  // How the fake answers the questions written to it.
  bool answers_questions = true;
  std::pair<int, int> cursor_at{1, 1};
  int terminal_class = 64;                   // -1: the class question goes unanswered
  std::optional<int> terminal_cursor_style;  // none: the terminal knows no style
  std::int64_t answer_delay_ms = 0;

  // Standard output has gone (its reader left), or its next write fails
  // with this error; what is written then is dropped.
  bool output_gone = false;
  conventions::HostError output_error = conventions::HostError::NONE;
  // A read of redirected standard input fails with this error.
  conventions::HostError input_error = conventions::HostError::NONE;
  // Modes as found turned an Enter into a line feed.
  bool enter_as_line_feed = false;
  bool foreground = true;
  // The keyboard can no longer be reached (a job that left the program behind).
  bool keyboard_lost = false;

  std::string output;              // every byte written and flushed
  std::string error_output;        // every byte written to standard error
  std::string given_back;          // keys put back into the keyboard's input
  std::string restore_sequence;    // as last told
  bool started = false;            // events watched
  bool raw = false;                // the keyboard's raw modes on
  bool signal_keys_taken = false;  // the signal keys are the program's
  int signal_keys_changes = 0;     // how often they were taken or left
  bool restored = false;           // the keyboard's modes put back

  // Typing: on the keyboard when standard input is the terminal, else on
  // redirected standard input. `pause` lets time pass before what follows.
  void type(std::string_view bytes) { arrive(input_terminal ? keys_ : input_, bytes); }
  void type_on_keyboard(std::string_view bytes) { arrive(keys_, bytes); }
  void pause(std::int64_t ms) { typing_at_ += ms; }
  void event(unsigned events) { events_.push_back({typing_at_, {}, events}); }
  // Nothing more to come.
  void clear_input() {
    keys_.clear();
    input_.clear();
    events_.clear();
  }
  std::int64_t now() const { return now_; }
  // The program works for `ms` without reading: the clock moves on.
  void work(std::int64_t ms) { now_ += ms; }

  bool output_is_terminal() override { return output_terminal; }
  bool input_is_terminal() override { return input_terminal; }
  bool has_keyboard() override { return input_terminal || (output_terminal && controlling_terminal); }
  std::string_view terminal_type() override { return terminal_name; }
  bool output_closed_at_start() override { return output_closed; }

  void write_output(std::string_view bytes) override { pending_ += bytes; }
  conventions::HostError flush_output() override {
    std::string bytes;
    bytes.swap(pending_);
    if (output_gone) return conventions::HostError::CLOSED;
    if (output_error != conventions::HostError::NONE) return output_error;
    output += bytes;
    if (answers_questions) answer(bytes);
    return conventions::HostError::NONE;
  }
  void write_error_output(std::string_view bytes) override { error_output += bytes; }

  conventions::DeviceRead read(conventions::InputSource source, char* buffer, std::size_t size,
                               int timeout_ms) override {
    using Outcome = conventions::DeviceRead::Outcome;
    const bool keyboard = source == conventions::InputSource::KEYBOARD;
    if (keyboard && !has_keyboard()) return {Outcome::ENDED};
    if (!keyboard && input_error != conventions::HostError::NONE) return {Outcome::FAILED, 0, input_error};
    std::deque<Arrival>& queue = keyboard ? keys_ : input_;
    const std::int64_t next = std::min(first_at(queue), first_at(events_));
    if (next == NEVER) return {Outcome::ENDED};
    if (timeout_ms >= 0 && now_ + timeout_ms < next) {
      now_ += timeout_ms;
      return {Outcome::TIMED_OUT};
    }
    now_ = std::max(now_, next);
    if (first_at(events_) <= now_) {
      events_due_ |= events_.front().events;
      events_.pop_front();
      return {Outcome::INTERRUPTED};
    }
    Arrival& arrival = queue.front();
    const std::size_t count = std::min(size, arrival.bytes.size());
    std::copy_n(arrival.bytes.data(), count, buffer);
    arrival.bytes.erase(0, count);
    if (arrival.bytes.empty()) queue.pop_front();
    return {Outcome::BYTES, count};
  }
  void give_back(std::string_view keys) override { given_back += keys; }

  void raw_keyboard_modes() override { raw = true; }
  void keyboard_modes_as_found() override {
    raw = false;
    restored = true;
  }
  bool found_modes_turn_enter_into_line_feed() override { return enter_as_line_feed; }
  bool take_signal_keys(bool taken) override {
    if (keyboard_lost) return false;
    signal_keys_taken = taken;
    ++signal_keys_changes;
    return true;
  }
  bool reach_keyboard() override { return !keyboard_lost; }

  std::optional<conventions::TerminalSize> window_size() override { return terminal_size; }
  void watch_events() override { started = true; }
  unsigned take_events() override { return std::exchange(events_due_, 0u); }
  bool in_foreground() override { return foreground; }
  void set_restore_sequence(std::string_view bytes) override { restore_sequence = bytes; }
  std::int64_t now_ms() override { return now_; }

 private:
  struct Arrival {
    std::int64_t at;
    std::string bytes;
    unsigned events;
  };
  static constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::max();

  static std::int64_t first_at(const std::deque<Arrival>& queue) {
    return queue.empty() ? NEVER : queue.front().at;
  }

  void arrive(std::deque<Arrival>& queue, std::string_view bytes) {
    if (!bytes.empty()) queue.push_back({typing_at_, std::string(bytes), 0});
  }

  // Each question in the bytes written is answered on the keyboard.
  void answer(std::string_view written) {
    for (std::size_t at = 0; at < written.size(); ++at) {
      std::string_view rest = written.substr(at);
      std::string reply;
      if (rest.starts_with("\x1b[6n")) {
        reply = "\x1b[" + std::to_string(cursor_at.first) + ";" + std::to_string(cursor_at.second) + "R";
      } else if (rest.starts_with("\x1b[c")) {
        if (terminal_class >= 0) reply = "\x1b[?" + std::to_string(terminal_class) + ";1;2c";
      } else if (rest.starts_with("\x1bP$q q\x1b\\")) {
        reply = terminal_cursor_style ? "\x1bP1$r" + std::to_string(*terminal_cursor_style) + " q\x1b\\"
                                      : std::string("\x1bP0$r\x1b\\");
      }
      if (!reply.empty()) {
        keys_.push_back({now_ + answer_delay_ms, reply, 0});
        std::stable_sort(keys_.begin(), keys_.end(),
                         [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
      }
    }
  }

  std::deque<Arrival> keys_;
  std::deque<Arrival> input_;
  std::deque<Arrival> events_;
  std::string pending_;
  std::int64_t now_ = 0;
  std::int64_t typing_at_ = 0;
  unsigned events_due_ = 0;
};

}  // namespace testing_support
