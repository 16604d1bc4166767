#include "terminal/terminal.h"

#include <algorithm>
#include <string>

namespace conventions {
namespace {

using Outcome = DeviceRead::Outcome;

constexpr std::size_t READ_CHUNK = 512;
// A wait for ever still looks up now and then: a signal that came just
// before the device began to wait is seen all the same.
constexpr int LONGEST_READ_MS = 1000;

}  // namespace

Terminal::Terminal(TerminalDevice& device) : device_(device) {}

// A terminal that is not named, or named dumb, shows escape sequences as text.
bool Terminal::takes_escapes() const {
  const std::string_view type = device_.terminal_type();
  return !type.empty() && type != "dumb";
}

// What the buffer holds goes out before bytes that would overfill it: the
// buffer keeps its size, and each write stays whole (a dump's line with its
// line end goes out together).
void Terminal::write(std::string_view bytes) {
  if (output_ != Output::WORKING) return;
  if (buffered_ != 0 && buffered_ + bytes.size() > TerminalDevice::OUTPUT_BUFFER_SIZE) {
    flush();
    if (output_ != Output::WORKING) return;
  }
  device_.write_output(bytes);
  buffered_ += bytes.size();
}

void Terminal::flush() {
  if (output_ != Output::WORKING) return;
  buffered_ = 0;
  const HostError error = device_.flush_output();
  if (error != HostError::NONE) lose_output(error);
}

// A reader who left, or an output that is no more, has gone; anything else
// is a failure the program reports.
void Terminal::lose_output(HostError error) {
  if (error == HostError::CLOSED || error == HostError::BAD_HANDLE) {
    output_ = Output::GONE;
    return;
  }
  output_ = Output::FAILED;
  failure_ = error;
}

void Terminal::start() {
  if (device_.output_closed_at_start()) output_ = Output::GONE;
  device_.watch_events();
  if (!keyboard()) return;
  device_.raw_keyboard_modes();
  modes_taken_ = true;
  // Keys typed before now came through the modes the program found.
  std::string early;
  char chunk[READ_CHUNK];
  while (early.size() < 2 * TypeAhead::CAPACITY) {
    const DeviceRead read = device_.read(InputSource::KEYBOARD, chunk, sizeof chunk, 0);
    if (read.outcome == Outcome::INTERRUPTED) continue;
    if (read.outcome != Outcome::BYTES) break;
    early.append(chunk, read.count);
  }
  conversation_.typed_before_start(early, device_.found_modes_turn_enter_into_line_feed(), now());
}

std::optional<std::pair<int, int>> Terminal::ask_cursor_position() {
  // The answers come on the keyboard; a terminal that takes no escape
  // sequences is asked nothing.
  if (!shows_screen() || !keyboard() || output_broken()) return std::nullopt;
  write(conversation_.ask_at_start(now()));
  flush();
  // A terminal answers both at once; what it is decides later questions.
  const std::int64_t deadline = now() + ANSWER_TIME_MS;
  while ((conversation_.waiting_for(Question::CURSOR_POSITION) ||
          conversation_.waiting_for(Question::TERMINAL_CLASS)) &&
         !output_broken()) {
    const std::int64_t left = deadline - now();
    if (left <= 0) break;
    const Outcome outcome = read_keyboard(static_cast<int>(left));
    if (outcome == Outcome::ENDED || outcome == Outcome::FAILED) break;
  }
  return conversation_.cursor_position();
}

void Terminal::ask_cursor_style() {
  if (shows_screen() && keyboard()) write(conversation_.ask_cursor_style(now()));
}

void Terminal::set_restore_sequence(std::string_view bytes) {
  device_.set_restore_sequence(shows_screen() ? bytes : std::string_view{});
}

DeviceRead::Outcome Terminal::read_keyboard(int timeout_ms) {
  if (keyboard_lost_) return Outcome::ENDED;
  if (!device_.in_foreground() && !device_.reach_keyboard()) {
    lose_keyboard();
    return Outcome::ENDED;
  }
  int wait = timeout_ms < 0 ? LONGEST_READ_MS : std::min(timeout_ms, LONGEST_READ_MS);
  if (const auto deadline = conversation_.deadline())
    wait = static_cast<int>(std::clamp<std::int64_t>(*deadline - now(), 0, wait));
  const bool style_known = conversation_.cursor_style().has_value();
  char chunk[READ_CHUNK];
  const DeviceRead read = device_.read(InputSource::KEYBOARD, chunk, sizeof chunk, wait);
  if (read.outcome == Outcome::BYTES) conversation_.feed(std::string_view(chunk, read.count), now());
  conversation_.tick(now());
  if (read.outcome == Outcome::TIMED_OUT) conversation_.quiet(now());
  take_events();
  if (!style_known && conversation_.cursor_style() && listener_ != nullptr) listener_->cursor_style_found();
  return read.outcome;
}

void Terminal::drain_keyboard() {
  // Bounded, so that a key held down cannot keep the program here.
  for (std::size_t k = 0; k < 2 * TypeAhead::CAPACITY / READ_CHUNK; ++k) {
    const Outcome outcome = read_keyboard(0);
    if (outcome != Outcome::BYTES && outcome != Outcome::INTERRUPTED) return;
  }
}

void Terminal::take_events() {
  conversation_.events(device_.take_events());
  if (!conversation_.take_screen_change()) return;
  if (listener_ != nullptr && output_ == Output::WORKING && shows_screen() && device_.in_foreground())
    listener_->redraw_screen();
}

void Terminal::lose_keyboard() {
  keyboard_lost_ = true;
  // The terminal is no longer this program's to write to, nor to put back
  // should a signal end it.
  output_ = Output::GONE;
  device_.set_restore_sequence({});
}

Terminal::KeyRead Terminal::read_key(std::optional<std::int64_t> until, OnBreak on_break) {
  // Keys read by this call came in time; one typed ahead may have come later.
  bool read_here = false;
  for (;;) {
    if (conversation_.has_key()) {
      if (until && !read_here && conversation_.next_key_at() > *until) return {KeyRead::Outcome::TIMED_OUT};
      const std::int64_t at = conversation_.next_key_at();
      return {KeyRead::Outcome::BYTE, conversation_.take_key(), at};
    }
    if (on_break == OnBreak::ENDS_READ && conversation_.break_remembered()) {
      // Keys typed before the Ctrl-Break come first: it ends a read that
      // has to wait.
      const Outcome outcome = keyboard() ? read_keyboard(0) : Outcome::ENDED;
      read_here = true;
      if (outcome == Outcome::BYTES || outcome == Outcome::INTERRUPTED) continue;
      conversation_.take_break();
      return {KeyRead::Outcome::BREAK};
    }
    if (!keyboard() || keyboard_lost_) return {KeyRead::Outcome::LOST};
    const std::int64_t left = until ? *until - now() : -1;
    if (until && left <= 0 && read_here) return {KeyRead::Outcome::TIMED_OUT};
    const Outcome outcome = read_keyboard(until ? static_cast<int>(std::max<std::int64_t>(left, 0)) : -1);
    read_here = true;
    // A keyboard that ends or fails has gone.
    if ((outcome == Outcome::ENDED || outcome == Outcome::FAILED) && !conversation_.has_key()) {
      lose_keyboard();
      return {KeyRead::Outcome::LOST};
    }
  }
}

Terminal::KeyRead Terminal::read_input_byte(InputWait wait) {
  const bool waits = wait == InputWait::UNTIL_IT_COMES;
  for (;;) {
    if (waits && conversation_.take_break()) return {KeyRead::Outcome::BREAK};
    char byte = 0;
    const DeviceRead read = device_.read(InputSource::STANDARD_INPUT, &byte, 1, waits ? LONGEST_READ_MS : 0);
    take_events();
    switch (read.outcome) {
      case Outcome::BYTES:
        return {KeyRead::Outcome::BYTE, static_cast<unsigned char>(byte), now()};
      case Outcome::ENDED:
        return {KeyRead::Outcome::ENDED};
      case Outcome::FAILED:
        return {KeyRead::Outcome::FAILED, 0, 0, read.error};
      case Outcome::TIMED_OUT:
      case Outcome::INTERRUPTED:
        if (!waits) return {KeyRead::Outcome::TIMED_OUT};
        break;
    }
  }
}

Terminal::WaitEnd Terminal::wait_new_key() {
  if (!waits_for_keys()) return WaitEnd::NO_WAIT;
  if (keyboard_lost_) return WaitEnd::LOST;
  flush();
  if (output_broken()) return WaitEnd::NO_WAIT;
  // The keys are the program's while it waits, Ctrl-C and Ctrl-\ too: none
  // of them may end another program of the job.
  if (!device_.take_signal_keys(true)) {
    lose_keyboard();
    return WaitEnd::LOST;
  }
  const WaitEnd end = wait_for_new_key();
  if (!keyboard_lost_ && !device_.take_signal_keys(false)) lose_keyboard();
  return keyboard_lost_ ? WaitEnd::LOST : end;
}

Terminal::WaitEnd Terminal::wait_for_new_key() {
  // Keys typed before the call do not end the wait, nor does a Ctrl-Break
  // made before it.
  drain_keyboard();
  conversation_.begin_wait();
  for (;;) {
    if (keyboard_lost_) return WaitEnd::LOST;
    switch (conversation_.wait_state()) {
      case TerminalConversation::WaitState::WAITING:
        break;
      case TerminalConversation::WaitState::KEY:
        return WaitEnd::KEY;
      case TerminalConversation::WaitState::BREAK:
        conversation_.take_break();
        return WaitEnd::BREAK;
      case TerminalConversation::WaitState::QUIT:
        // As the terminal's quit key does: what is typed ahead goes too.
        conversation_.discard_keys();
        return WaitEnd::QUIT;
    }
    const Outcome outcome = read_keyboard(-1);
    if (outcome == Outcome::ENDED || outcome == Outcome::FAILED) {
      lose_keyboard();
      return WaitEnd::LOST;
    }
  }
}

void Terminal::discard_typeahead() {
  // What the system holds is read first, so that an answer on its way is
  // still told apart from the keys.
  if (keyboard() && !keyboard_lost_) drain_keyboard();
  conversation_.discard_keys();
}

void Terminal::finish() {
  flush();
  if (modes_taken_) {
    // A program in the background leaves the keyboard to the foreground,
    // and one that lost it has nothing to give back.
    if (!keyboard_lost_ && device_.in_foreground()) {
      // Whatever waits already is read while the questions still wait: the
      // answers that came while the program was busy are answers. Then
      // those still due are awaited, no longer than their time (or that of
      // an answer on its way); keys that keep coming do not hold the end.
      drain_keyboard();
      const std::int64_t latest =
          now() + TerminalConversation::LATEST_ANSWER_MS + TerminalConversation::HOLD_TIME_MS;
      while (conversation_.questions_waiting() && now() < latest) {
        const Outcome outcome = read_keyboard(static_cast<int>(latest - now()));
        if (outcome == Outcome::ENDED || outcome == Outcome::FAILED) break;
      }
      conversation_.give_up_questions();
      drain_keyboard();
      if (!keyboard_lost_) device_.give_back(conversation_.take_all_keys());
    }
    device_.keyboard_modes_as_found();
    modes_taken_ = false;
  }
  device_.set_restore_sequence({});
}

}  // namespace conventions
