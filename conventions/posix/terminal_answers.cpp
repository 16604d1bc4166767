/*
 * Sorts a byte stream into keys and terminal answers with a small state machine. From an ESC on,
 * bytes are held in the sequence until it proves to be an answer or not. A recognised answer is
 * stored or dropped; otherwise the held bytes join the keys in their order. The caller has to
 * finish the feed before taking the keys, or an incomplete sequence stays held.
 */
#include "posix/terminal_answers.h"

#include <charconv>

namespace conventions {
namespace {

constexpr unsigned char ESC = 0x1b;
// Longer sequences are no answers of the terminal but keys (an Alt-P, say).
constexpr std::size_t LONGEST_ANSWER = 64;

bool is_digit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// A whole number at the front of `text`, which it then leaves.
std::optional<int> number_at(std::string_view& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for int fails here as well, so a position report holding one ends up among
  // the keys.
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

void TerminalAnswers::feed(unsigned char byte) {
  if (state_ != State::KEYS && sequence_.size() >= LONGEST_ANSWER) {
    not_an_answer(byte);
    return;
  }
  switch (state_) {
    case State::KEYS:
      if (byte == ESC) {
        sequence_.assign(1, static_cast<char>(byte));
        state_ = State::ESCAPE;
      } else {
        keys_ += static_cast<char>(byte);
      }
      return;
    case State::ESCAPE:
      if (byte == '[' || byte == 'P') {
        sequence_ += static_cast<char>(byte);
        state_ = byte == '[' ? State::CONTROL : State::STATUS;
      } else {
        not_an_answer(byte);
      }
      return;
    case State::CONTROL:
      if (is_digit(byte) || byte == ';') {
        sequence_ += static_cast<char>(byte);
      } else {
        control_ended(byte);
      }
      return;
    case State::STATUS:
      sequence_ += static_cast<char>(byte);
      if (byte == ESC) state_ = State::STATUS_ESCAPE;
      return;
    case State::STATUS_ESCAPE:
      if (byte == '\\') {
        status_ended();
      } else {
        not_an_answer(byte);
      }
      return;
  }
}

void TerminalAnswers::finish() {
  if (state_ == State::KEYS) return;
  keys_ += sequence_;
  sequence_.clear();
  state_ = State::KEYS;
}

std::string TerminalAnswers::take_keys() {
  std::string keys;
  keys.swap(keys_);
  return keys;
}

// The bytes so far were keys; `byte` starts afresh.
void TerminalAnswers::not_an_answer(unsigned char byte) {
  // Finishing first returns the state to KEYS, so the nested feed goes one level deep. An ESC can
  // thus open a new sequence: ESC ESC [5;3R yields one ESC key and the position (5, 3).
  finish();
  feed(byte);
}

void TerminalAnswers::control_ended(unsigned char final_byte) {
  std::string_view body(sequence_);
  body.remove_prefix(2);
  const std::optional<int> row = number_at(body);
  const bool separated = !body.empty() && body.front() == ';';
  if (separated) body.remove_prefix(1);
  const std::optional<int> column = separated ? number_at(body) : std::nullopt;
  // With "24;80" and a final R the position is (24, 80). ESC [1;5A fails on its final byte and
  // becomes keys whole, the A included.
  if (final_byte != 'R' || !row || !column || !body.empty() || *row < 1 || *column < 1) {
    not_an_answer(final_byte);
    return;
  }
  positions_.emplace_back(*row, *column);
  sequence_.clear();
  state_ = State::KEYS;
}

void TerminalAnswers::status_ended() {
  // ESC P, then "1$r" (some terminals say "0$r"), the setting, ESC \.
  std::string_view body(sequence_);
  body.remove_prefix(2);
  body.remove_suffix(1);  // the ESC of the ending
  // For "1$r2 q" the prefix goes, 2 is read and " q" remains, so the style is 2.
  if (body.size() > 3 && (body[0] == '0' || body[0] == '1') && body.substr(1, 2) == "$r") {
    body.remove_prefix(3);
    const std::optional<int> style = number_at(body);
    if (style && body == " q") cursor_style_ = style;
  }
  sequence_.clear();
  state_ = State::KEYS;
}

}  // namespace conventions
