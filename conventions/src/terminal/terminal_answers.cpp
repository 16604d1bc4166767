#include "terminal/terminal_answers.h"

#include <algorithm>

namespace conventions {
namespace {

using Kind = AnswerMatch::Kind;

constexpr char ESC = '\x1b';
// Numbers in answers beyond this are no answers (and cannot overflow).
constexpr int LARGEST_NUMBER = 99999;

bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

// Reads a whole number at the front of `text`, which it then leaves; none
// when there are no digits or too many.
std::optional<int> number_at(std::string_view& text) {
  int value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && is_digit(text[digits])) {
    value = value * 10 + (text[digits] - '0');
    if (value > LARGEST_NUMBER) return std::nullopt;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  text.remove_prefix(digits);
  return value;
}

AnswerMatch of_kind(Kind kind) { return AnswerMatch{kind, Answer{}}; }

// Digits and semicolons only: the parameters of an answer still coming.
bool only_parameters(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return is_digit(byte) || byte == ';'; });
}

// ESC [ row ; column R. Keys such as Ctrl-Left (ESC [ 1 ; 5 D) begin alike.
AnswerMatch match_position(std::string_view body) {
  // `body` follows the ESC [.
  if (only_parameters(body)) return of_kind(Kind::PREFIX);
  if (body.back() != 'R') return of_kind(Kind::NONE);
  body.remove_suffix(1);
  const std::optional<int> row = number_at(body);
  if (!row || body.empty() || body.front() != ';') return of_kind(Kind::NONE);
  body.remove_prefix(1);
  const std::optional<int> column = number_at(body);
  if (!column || !body.empty() || *row < 1 || *column < 1) return of_kind(Kind::NONE);
  AnswerMatch match = of_kind(Kind::COMPLETE);
  match.answer.question = Question::CURSOR_POSITION;
  match.answer.row = *row;
  match.answer.column = *column;
  return match;
}

// ESC [ ? class ; ... c. No key begins with ESC [ ?.
AnswerMatch match_class(std::string_view body) {
  // `body` follows the ESC [ ?.
  if (only_parameters(body)) return of_kind(Kind::SURE_PREFIX);
  if (body.back() != 'c') return of_kind(Kind::NONE);
  body.remove_suffix(1);
  if (!only_parameters(body)) return of_kind(Kind::NONE);
  AnswerMatch match = of_kind(Kind::COMPLETE);
  match.answer.question = Question::TERMINAL_CLASS;
  match.answer.terminal_class = number_at(body).value_or(0);
  return match;
}

// ESC P 1 $ r style SP q ESC \, or ESC P 0 $ r ... ESC \. An Alt-Shift-P
// begins alike; once the $ is there, no key does.
AnswerMatch match_style(std::string_view body) {
  // `body` follows the ESC P.
  if (body.empty()) return of_kind(Kind::PREFIX);
  if (body[0] != '0' && body[0] != '1') return of_kind(Kind::NONE);
  if (body.size() == 1) return of_kind(Kind::PREFIX);
  if (body[1] != '$') return of_kind(Kind::NONE);
  if (body.size() == 2) return of_kind(Kind::SURE_PREFIX);
  if (body[2] != 'r') return of_kind(Kind::NONE);
  const std::size_t end = body.find(ESC, 3);
  if (end == std::string_view::npos) return of_kind(Kind::SURE_PREFIX);
  if (end + 1 == body.size()) return of_kind(Kind::SURE_PREFIX);
  if (body[end + 1] != '\\' || end + 2 != body.size()) return of_kind(Kind::NONE);
  AnswerMatch match = of_kind(Kind::COMPLETE);
  match.answer.question = Question::CURSOR_STYLE;
  std::string_view setting = body.substr(3, end - 3);
  if (body[0] == '1') {
    const std::optional<int> style = number_at(setting);
    if (style && setting == " q") match.answer.cursor_style = style;
  }
  return match;
}

}  // namespace

AnswerMatch match_answer(std::string_view held, QuestionSet waiting) {
  if (held.empty() || held[0] != ESC || held.size() > LONGEST_ANSWER) return of_kind(Kind::NONE);
  const bool csi_answer = waiting.has(Question::CURSOR_POSITION) || waiting.has(Question::TERMINAL_CLASS);
  const bool style_answer = waiting.has(Question::CURSOR_STYLE);
  if (held.size() == 1) return of_kind(csi_answer || style_answer ? Kind::PREFIX : Kind::NONE);
  const std::string_view body = held.substr(2);
  if (held[1] == 'P') return style_answer ? match_style(body) : of_kind(Kind::NONE);
  if (held[1] != '[' || !csi_answer) return of_kind(Kind::NONE);
  if (body.empty()) return of_kind(Kind::PREFIX);
  if (body[0] == '?')
    return waiting.has(Question::TERMINAL_CLASS) ? match_class(body.substr(1)) : of_kind(Kind::NONE);
  return waiting.has(Question::CURSOR_POSITION) ? match_position(body) : of_kind(Kind::NONE);
}

}  // namespace conventions
