// The conversation with the terminal: the questions asked of it and the
// answers awaited, the keys typed meanwhile, the waits for a key, the
// Ctrl-Breaks. Pure, like the key decoder: it is fed the bytes read from the
// keyboard, the events and the time, and answers with keys and with the
// bytes of questions to write. The loops that read and wait over the host's
// device are Terminal's.
//
// An answer is taken whenever it comes, however split, while its question
// waits: no byte of it ever becomes a key. Answers come in the order of
// their questions, so an answer also settles every question asked before it.
// A question waits LATEST_ANSWER_MS at most, and longer only for the bytes
// that were already there to be read by then: a terminal that answers
// nothing costs a run that much and no more. Bytes that may begin an answer
// are held until they are one, or cannot be one, or until nothing has
// followed them for HOLD_TIME_MS, or until the questions are given up; they
// are then keys again, each with the time it came, or dropped when they
// began an answer that no key sequence begins like. An answer longer than
// any the program uses is taken whole all the same, and dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/terminal_answers.h"
#include "terminal/type_ahead.h"

namespace conventions {

// Ctrl-\, the terminal's quit key: at a wait for a key it ends the program.
inline constexpr unsigned char QUIT_KEY = 0x1c;

class TerminalConversation {
 public:
  // How long bytes that may begin an answer are held with nothing behind them.
  static constexpr std::int64_t HOLD_TIME_MS = 1000;
  // How long after its question an answer is awaited.
  static constexpr std::int64_t LATEST_ANSWER_MS = 1000;
  // The most bytes an answer too long to use may have before it is taken
  // for something else.
  static constexpr std::size_t LONGEST_DROPPED_ANSWER = 4096;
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
  // When the bytes held are let go, or the questions given up unless
  // something came; none when nothing is held and nothing waits.
  std::optional<std::int64_t> deadline() const;
  // Lets the bytes held go once their time is over.
  void tick(std::int64_t now);
  // The keyboard had nothing more to give at `now`: questions past their
  // time are given up, unless an answer to them is on its way.
  void quiet(std::int64_t now);
  // Gives up every question: nothing more is awaited.
  void give_up_questions();

  std::optional<std::pair<int, int>> cursor_position() const { return cursor_position_; }
  std::optional<int> cursor_style() const { return cursor_style_; }

  // Bytes read from the keyboard at `now`.
  void feed(std::string_view bytes, std::int64_t now);
  // Keys typed before the start, read at `now`, which came through the
  // modes the program found: with `enter_as_line_feed` those turned an Enter
  // into a line feed.
  void typed_before_start(std::string_view bytes, bool enter_as_line_feed, std::int64_t now);

  bool has_key() const { return !keys_.empty(); }
  // When the oldest key came; there must be one.
  std::int64_t next_key_at() const { return keys_.oldest_at(); }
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
  // A byte behind an answer too long to keep: its end, or more of it.
  void feed_dropped_answer(unsigned char byte, std::int64_t now);
  void hold(unsigned char byte, std::int64_t now);
  void add_key(unsigned char byte, std::int64_t at);
  void answered(const Answer& answer);
  QuestionSet waiting() const;
  std::int64_t questions_due_at() const { return last_asked_at_ + LATEST_ANSWER_MS; }
  // The bytes held as keys, or dropped when no key sequence begins so.
  void release_held();

  std::deque<Question> asked_;         // in the order asked
  std::string held_;                   // the start of an answer, or of keys that begin alike
  std::vector<std::int64_t> held_at_;  // when each byte held came
  bool held_sure_ = false;
  // An answer longer than LONGEST_ANSWER: its first bytes held, the rest
  // counted and dropped until its end.
  bool dropping_ = false;
  std::size_t dropped_ = 0;
  bool dropped_escape_ = false;  // the last byte dropped was an ESC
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
