// The conversation with the terminal: the questions asked of it and the
// answers awaited, the keys typed meanwhile, the waits for a key, the
// Ctrl-Breaks. Pure, like the key decoder: it is fed the bytes read from the
// keyboard, the events and the time, and answers with keys and with the
// bytes of questions to write. The loops that read and wait over the host's
// device are Terminal's.
//
// An answer is taken whenever it comes, however late and however split,
// while its question waits: no byte of it ever becomes a key. Answers come
// in the order of their questions, so an answer also settles every question
// asked before it. Bytes that may begin an answer are held until they are
// one, or cannot be one, or until nothing has followed them for
// HOLD_TIME_MS (a lone Esc typed while a question waits); they are then
// keys again, or dropped when they began an answer that no key sequence
// begins like.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/terminal_answers.h"
#include "terminal/type_ahead.h"

namespace conventions {

// Ctrl-\, the terminal's quit key: at a wait for a key it ends the program.
inline constexpr unsigned char QUIT_KEY = 0x1c;

class TerminalConversation {
 public:
  // How long bytes that may begin an answer are held with nothing behind them.
  static constexpr std::int64_t HOLD_TIME_MS = 1000;
  // How long after its question an answer is still awaited at the end.
  static constexpr std::int64_t LATEST_ANSWER_MS = 2000;
  // The class from which a terminal takes status strings (VT220 and later).
  static constexpr int STATUS_STRING_CLASS = 62;

  // The questions of the start: where the cursor is, what the terminal is.
  std::string ask_at_start(std::int64_t now);
  // The questions for the cursor style as the terminal has it, asked once,
  // before the program first changes the cursor's shape; none unless the
  // terminal is known by then to take them.
  std::string ask_cursor_style(std::int64_t now);

  bool waiting_for(Question question) const;
  bool questions_waiting() const { return !asked_.empty(); }
  // Until when an answer still due is worth waiting for at the end.
  std::int64_t answers_due_until() const { return last_asked_at_ + LATEST_ANSWER_MS; }
  // When the bytes held are let go; none when none are held.
  std::optional<std::int64_t> deadline() const;
  // Lets the bytes held go once their time is over.
  void tick(std::int64_t now);
  // Gives up every question: nothing more is read.
  void give_up_questions();

  std::optional<std::pair<int, int>> cursor_position() const { return cursor_position_; }
  std::optional<int> cursor_style() const { return cursor_style_; }

  // Bytes read from the keyboard at `now`.
  void feed(std::string_view bytes, std::int64_t now);
  // Keys typed before the start, which came through the modes the program
  // found: with `enter_as_line_feed` those turned an Enter into a line feed.
  void typed_before_start(std::string_view bytes, bool enter_as_line_feed);

  bool has_key() const { return !keys_.empty(); }
  unsigned char take_key() { return keys_.take(); }
  std::string take_all_keys() { return keys_.take_all(); }
  void discard_keys() { keys_.clear(); }

  // Events from the host (TerminalEvent bits).
  void events(unsigned events);
  bool break_remembered() const { return break_remembered_; }
  // A Ctrl-Break remembered, taken.
  bool take_break();
  // Whether the screen is to be drawn anew since the last call.
  bool take_screen_change();

  // A wait for a key: keys and Ctrl-Breaks so far do not end it; the quit
  // key typed ahead or meanwhile ends the program.
  enum class WaitState { WAITING, KEY, BREAK, QUIT };
  void begin_wait();
  WaitState wait_state() const;

 private:
  void feed_byte(unsigned char byte, std::int64_t now);
  void add_keys(std::string_view bytes);
  void answered(const Answer& answer);
  QuestionSet waiting() const;
  // The bytes held as keys, or dropped when no key sequence begins so.
  void release_held();

  std::deque<Question> asked_;  // in the order asked
  std::string held_;            // the start of an answer, or of keys that begin alike
  bool held_sure_ = false;
  std::int64_t held_at_ = 0;  // when the last byte held came
  std::int64_t last_asked_at_ = 0;
  bool style_asked_ = false;
  std::optional<int> terminal_class_;
  std::optional<std::pair<int, int>> cursor_position_;
  std::optional<int> cursor_style_;

  TypeAhead keys_;
  std::uint64_t keys_seen_ = 0;
  std::uint64_t breaks_ = 0;
  bool break_remembered_ = false;
  bool screen_changed_ = false;
  std::uint64_t wait_keys_ = 0;
  std::uint64_t wait_breaks_ = 0;
};

}  // namespace conventions
