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
  if (held_.empty()) return std::nullopt;
  return held_at_ + HOLD_TIME_MS;
}

void TerminalConversation::tick(std::int64_t now) {
  if (!held_.empty() && now >= held_at_ + HOLD_TIME_MS) release_held();
}

void TerminalConversation::give_up_questions() {
  asked_.clear();
  if (!held_.empty()) release_held();
}

void TerminalConversation::feed(std::string_view bytes, std::int64_t now) {
  for (const char byte : bytes) feed_byte(static_cast<unsigned char>(byte), now);
}

void TerminalConversation::typed_before_start(std::string_view bytes, bool enter_as_line_feed) {
  std::string keys(bytes);
  if (enter_as_line_feed) std::replace(keys.begin(), keys.end(), '\n', '\r');
  add_keys(keys);
}

void TerminalConversation::feed_byte(unsigned char byte, std::int64_t now) {
  held_at_ = now;
  if (held_.empty()) {
    if (byte == ESC && !asked_.empty()) {
      held_.assign(1, static_cast<char>(byte));
      held_sure_ = false;
    } else {
      add_keys(std::string_view(reinterpret_cast<const char*>(&byte), 1));
    }
    return;
  }
  held_ += static_cast<char>(byte);
  const AnswerMatch match = match_answer(held_, waiting());
  switch (match.kind) {
    case AnswerMatch::Kind::PREFIX:
      return;
    case AnswerMatch::Kind::SURE_PREFIX:
      held_sure_ = true;
      return;
    case AnswerMatch::Kind::COMPLETE:
      held_.clear();
      answered(match.answer);
      return;
    case AnswerMatch::Kind::NONE:
      // What came before this byte was keys, or an answer broken off; the
      // byte itself starts afresh.
      held_.pop_back();
      release_held();
      feed_byte(byte, now);
      return;
  }
}

void TerminalConversation::release_held() {
  if (!held_sure_) add_keys(held_);
  held_.clear();
  held_sure_ = false;
}

void TerminalConversation::add_keys(std::string_view bytes) {
  keys_.add(bytes);
  keys_seen_ += bytes.size();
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
