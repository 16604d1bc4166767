// The terminal's answers to the start-up questions, told apart from keys
// typed meanwhile. Pure and byte-fed: every byte that is no answer is a key,
// kept in the order it came.
//
// Answers understood: the cursor position, ESC [ row ; column R, and the
// status string ESC P 1 $ r ... ESC \, of which the cursor style ("n SP q")
// is kept; any other status string is dropped.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace conventions {

class TerminalAnswers {
 public:
  void feed(unsigned char byte);
  // No more bytes come: those of a sequence not finished are keys.
  void finish();

  // The cursor positions reported (row, column), in order.
  const std::vector<std::pair<int, int>>& positions() const { return positions_; }
  std::optional<int> cursor_style() const { return cursor_style_; }
  // The keys seen so far, taken out.
  std::string take_keys();

 private:
  enum class State { KEYS, ESCAPE, CONTROL, STATUS, STATUS_ESCAPE };

  void not_an_answer(unsigned char byte);
  void control_ended(unsigned char final_byte);
  void status_ended();

  State state_ = State::KEYS;
  std::string sequence_;  // the bytes of the sequence begun, ESC included
  std::string keys_;
  std::vector<std::pair<int, int>> positions_;
  std::optional<int> cursor_style_;
};

}  // namespace conventions
