#include "terminal/terminal_conversation.h"

#include <algorithm>

#include "ports/terminal_device.h"

namespace conventions {
namespace {

constexpr unsigned char ESC = 0x1b;

}  // namespace

std::string TerminalConversation::ask_at_start(std::int64_t now) {
  last_asked_at_ = now;
  asked_.push_back(Question::CURSOR_POSITION);
  asked_.push_back(Question::TERMINAL_CLASS);
  return std::string(CURSOR_POSITION_QUESTION) + std::string(TERMINAL_CLASS_QUESTION);
}

std::string TerminalConversation::ask_cursor_style(std::int64_t now) {
  // Asked later, the terminal would tell the program's own shape.
  if (std::exchange(style_asked_, true)) return {};
  if (!terminal_class_ || *terminal_class_ < STATUS_STRING_CLASS) return {};
  // The class asked again behind it: a terminal that lets the status string
  // go unanswered answers that, which settles the question at once.
  last_asked_at_ = now;
  asked_.push_back(Question::CURSOR_STYLE);
  asked_.push_back(Question::TERMINAL_CLASS);
  return std::string(CURSOR_STYLE_QUESTION) + std::string(TERMINAL_CLASS_QUESTION);
}

bool TerminalConversation::waiting_for(Question question) const {
  return std::find(asked_.begin(), asked_.end(), question) != asked_.end();
}

QuestionSet TerminalConversation::waiting() const {
  QuestionSet set;
  for (const Question question : asked_) set.add(question);
  return set;
}

std::optional<std::int64_t> TerminalConversation::deadline() const {
  std::optional<std::int64_t> deadline;
  if (!held_.empty()) deadline = held_at_.back() + HOLD_TIME_MS;
  // An answer on its way has its hold time; anything else waits for the
  // questions no longer than their time.
  if (!asked_.empty() && !held_sure_)
    deadline = std::min(deadline.value_or(questions_due_at()), questions_due_at());
  return deadline;
}

void TerminalConversation::tick(std::int64_t now) {
  if (!held_.empty() && now >= held_at_.back() + HOLD_TIME_MS) release_held();
}

void TerminalConversation::quiet(std::int64_t now) {
  if (asked_.empty() || now < questions_due_at() || held_sure_) return;
  give_up_questions();
}

void TerminalConversation::give_up_questions() {
  asked_.clear();
  if (!held_.empty()) release_held();
}

void TerminalConversation::feed(std::string_view bytes, std::int64_t now) {
  for (const char byte : bytes) feed_byte(static_cast<unsigned char>(byte), now);
}

void TerminalConversation::typed_before_start(std::string_view bytes, bool enter_as_line_feed,
                                              std::int64_t now) {
  for (const char byte : bytes) {
    const auto key = static_cast<unsigned char>(byte);
    add_key(enter_as_line_feed && key == '\n' ? '\r' : key, now);
  }
}

void TerminalConversation::hold(unsigned char byte, std::int64_t now) {
  held_ += static_cast<char>(byte);
  held_at_.push_back(now);
}

void TerminalConversation::feed_byte(unsigned char byte, std::int64_t now) {
  if (held_.empty()) {
    if (byte == ESC && !asked_.empty()) {
      hold(byte, now);
    } else {
      add_key(byte, now);
    }
    return;
  }
  if (dropping_) {
    feed_dropped_answer(byte, now);
    return;
  }
  hold(byte, now);
  const AnswerMatch match = match_answer(held_, waiting());
  switch (match.kind) {
    case AnswerMatch::Kind::PREFIX:
      return;
    case AnswerMatch::Kind::SURE_PREFIX:
      held_sure_ = true;
      // Too long to keep whole: the rest is counted up to its end.
      if (held_.size() >= LONGEST_ANSWER) dropping_ = true;
      return;
    case AnswerMatch::Kind::COMPLETE:
      held_.clear();
      held_at_.clear();
      held_sure_ = false;
      answered(match.answer);
      return;
    case AnswerMatch::Kind::NONE:
      // What came before this byte was keys, or an answer broken off; the
      // byte itself starts afresh.
      held_.pop_back();
      held_at_.pop_back();
      release_held();
      feed_byte(byte, now);
      return;
  }
}

void TerminalConversation::feed_dropped_answer(unsigned char byte, std::int64_t now) {
  held_at_.back() = now;
  if (++dropped_ > LONGEST_DROPPED_ANSWER) {
    // No answer is so long: whatever it was is gone, and this byte starts afresh.
    release_held();
    feed_byte(byte, now);
    return;
  }
  if (held_[1] == 'P') {
    // A status string runs to its terminator, ESC and a backslash.
    if (dropped_escape_ && byte == '\\') {
      release_held();
      if (waiting_for(Question::CURSOR_STYLE))
        answered(Answer{Question::CURSOR_STYLE, 0, 0, 0, std::nullopt});
      return;
    }
    dropped_escape_ = byte == ESC;
    return;
  }
  // A control sequence: parameters and intermediates up to its final byte.
  if (byte >= 0x20 && byte <= 0x3f) return;
  if (byte >= 0x40 && byte <= 0x7e) {
    // Its first part is kept: that is all an answer is read for.
    std::string ended = held_.substr(0, LONGEST_ANSWER - 1);
    ended += static_cast<char>(byte);
    const AnswerMatch match = match_answer(ended, waiting());
    release_held();
    if (match.kind == AnswerMatch::Kind::COMPLETE) answered(match.answer);
    return;
  }
  // Broken off.
  release_held();
  feed_byte(byte, now);
}

void TerminalConversation::release_held() {
  if (!held_sure_) {
    for (std::size_t k = 0; k < held_.size(); ++k) add_key(static_cast<unsigned char>(held_[k]), held_at_[k]);
  }
  held_.clear();
  held_at_.clear();
  held_sure_ = false;
  dropping_ = false;
  dropped_ = 0;
  dropped_escape_ = false;
}

void TerminalConversation::add_key(unsigned char byte, std::int64_t at) {
  keys_.add(std::string_view(reinterpret_cast<const char*>(&byte), 1), at);
  ++keys_seen_;
}

void TerminalConversation::answered(const Answer& answer) {
  // The questions asked before this one went unanswered: the terminal
  // does not know them.
  while (!asked_.empty()) {
    const Question question = asked_.front();
    asked_.pop_front();
    if (question == answer.question) break;
  }
  switch (answer.question) {
    case Question::CURSOR_POSITION:
      cursor_position_ = std::pair{answer.row, answer.column};
      break;
    case Question::TERMINAL_CLASS:
      terminal_class_ = answer.terminal_class;
      break;
    case Question::CURSOR_STYLE:
      cursor_style_ = answer.cursor_style;
      break;
  }
}

void TerminalConversation::events(unsigned events) {
  if ((events & EVENT_BREAK) != 0) {
    ++breaks_;
    break_remembered_ = true;
  }
  if ((events & EVENT_SCREEN_CHANGED) != 0) screen_changed_ = true;
}

bool TerminalConversation::take_break() { return std::exchange(break_remembered_, false); }

bool TerminalConversation::take_screen_change() { return std::exchange(screen_changed_, false); }

void TerminalConversation::begin_wait() {
  wait_keys_ = keys_seen_;
  wait_breaks_ = breaks_;
}

TerminalConversation::WaitState TerminalConversation::wait_state() const {
  if (keys_.contains(QUIT_KEY)) return WaitState::QUIT;
  if (keys_seen_ != wait_keys_) return WaitState::KEY;
  if (breaks_ != wait_breaks_) return WaitState::BREAK;
  return WaitState::WAITING;
}

}  // namespace conventions
