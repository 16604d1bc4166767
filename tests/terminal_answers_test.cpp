// The terminal's answers to the start-up questions, told apart from keys.
#include "posix/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using conventions::TerminalAnswers;

TEST(TerminalAnswersTest, KeysAroundTheAnswersStayInOrder) {
  struct Case {
    std::string bytes;
    std::string keys;
    std::vector<std::pair<int, int>> positions;
    std::optional<int> style;
  };
  const Case cases[] = {
      {"\x1b[5;1R\x1bP1$r2 q\x1b\\\x1b[5;1R", "", {{5, 1}, {5, 1}}, 2},
      // typed while the questions were out, before, between and after
      {"ta.cd\r\x1b[12;40Rx\x1bP1$r0 q\x1b\\y\x1b[12;40Rz", "ta.cd\rxyz", {{12, 40}, {12, 40}}, 0},
      // keys with escape sequences of their own: an arrow, Alt-x, a lone Esc
      {"\x1b[A\x1bx\x1b[7;3R\x1b", "\x1b[A\x1bx\x1b", {{7, 3}}, std::nullopt},
      // a terminal that answers nothing: every byte a key
      {"cd.dat\rArtist\r", "cd.dat\rArtist\r", {}, std::nullopt},
      // a status answer for something else, or a refusal, is no key either
      {"\x1bP0$r\x1b\\a\x1bP1$r1;24r\x1b\\", "a", {}, std::nullopt},
      // the older form of the answer
      {"\x1bP0$r4 q\x1b\\", "", {}, 4},
      // Esc [ with digits that end otherwise: keys (Del is Esc [ 3 ~)
      {"\x1b[3~\x1b[1;5D", "\x1b[3~\x1b[1;5D", {}, std::nullopt},
      // an Alt-P, then typing: keys once too long to be an answer
      {"\x1bP" + std::string(70, 'k'), "\x1bP" + std::string(70, 'k'), {}, std::nullopt},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    for (char byte : c.bytes) answers.feed(static_cast<unsigned char>(byte));
    answers.finish();
    EXPECT_EQ(answers.take_keys(), c.keys) << c.bytes;
    EXPECT_EQ(answers.positions(), c.positions) << c.bytes;
    EXPECT_EQ(answers.cursor_style(), c.style) << c.bytes;
  }
}

}  // namespace
