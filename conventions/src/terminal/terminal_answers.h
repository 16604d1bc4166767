// The terminal's answers to the questions the programs ask it, as bytes:
// which answers a run of bytes from the keyboard is, may still become, or
// cannot be. Pure.
//
// The questions and their answers:
// - the cursor's place, ESC [ 6 n: ESC [ row ; column R
// - the terminal's class (its primary device attributes), ESC [ c:
//   ESC [ ? class ; features... c, the class 62 and above for a terminal of
//   the VT220 kind or later, which takes status strings
// - the cursor style, ESC P $ q SP q ST: ESC P 1 $ r style SP q ST, where
//   ST is ESC and a backslash (ESC P 0 $ r ... ST from a terminal that
//   knows no such setting)
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace conventions {

enum class Question : std::uint8_t { CURSOR_POSITION, TERMINAL_CLASS, CURSOR_STYLE };

inline constexpr std::string_view CURSOR_POSITION_QUESTION = "\x1b[6n";
inline constexpr std::string_view TERMINAL_CLASS_QUESTION = "\x1b[c";
inline constexpr std::string_view CURSOR_STYLE_QUESTION = "\x1bP$q q\x1b\\";

// The questions still waiting for an answer, as a set.
class QuestionSet {
 public:
  void add(Question question) { bits_ |= bit(question); }
  bool has(Question question) const { return (bits_ & bit(question)) != 0; }
  bool empty() const { return bits_ == 0; }

 private:
  static unsigned bit(Question question) { return 1u << static_cast<unsigned>(question); }
  unsigned bits_ = 0;
};

struct Answer {
  Question question = Question::CURSOR_POSITION;
  int row = 0;                      // CURSOR_POSITION
  int column = 0;                   // CURSOR_POSITION
  int terminal_class = 0;           // TERMINAL_CLASS: its first number, 0 when none
  std::optional<int> cursor_style;  // CURSOR_STYLE: none when the terminal knows no style
};

struct AnswerMatch {
  enum class Kind : std::uint8_t {
    NONE,         // no answer to the questions waiting: keys
    PREFIX,       // the start of an answer, or of keys that begin alike
    SURE_PREFIX,  // the start of an answer that no key sequence begins with
    COMPLETE,     // a whole answer
  };
  Kind kind = Kind::NONE;
  Answer answer;
};

// The longest answer matched whole. Longer bytes are keys, or an answer the
// conversation takes to its end and drops.
inline constexpr std::size_t LONGEST_ANSWER = 64;

// What the bytes `held`, which begin with ESC, are to the questions `waiting`.
AnswerMatch match_answer(std::string_view held, QuestionSet waiting);

}  // namespace conventions
