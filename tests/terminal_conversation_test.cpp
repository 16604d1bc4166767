// The conversation with the terminal on its own: bytes, events and the time
// in; keys, answers and questions out.
#include "terminal/terminal_conversation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ports/terminal_device.h"

namespace {

using conventions::TerminalConversation;
using WaitState = conventions::TerminalConversation::WaitState;
using Position = std::optional<std::pair<int, int>>;

std::string keys_of(TerminalConversation& conversation) { return conversation.take_all_keys(); }

// The start's questions asked at 0, then `bytes` fed in pieces of `piece`
// bytes (0: whole).
struct Fed {
  std::string keys;
  Position position;
  bool waiting;
};
Fed feed_in_pieces(const std::string& bytes, std::size_t piece) {
  TerminalConversation conversation;
  conversation.ask_at_start(0);
  if (piece == 0) piece = bytes.size() + 1;
  for (std::size_t at = 0; at < bytes.size(); at += piece) conversation.feed(bytes.substr(at, piece), 1);
  return {keys_of(conversation), conversation.cursor_position(), conversation.questions_waiting()};
}

TEST(TerminalConversationTest, AnswersAreTakenOutAndKeysStayInOrderHoweverSplit) {
  struct Case {
    std::string bytes;
    std::string keys;
    Position position;
    bool waiting;  // a question still waits for its answer
  };
  const Case cases[] = {
      {"\x1b[5;1R\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "", std::pair{5, 1}, false},
      // typed while the questions were out: before, between and after
      {"ta.cd\r\x1b[12;40Rx\x1b[?1;2cy", "ta.cd\rxy", std::pair{12, 40}, false},
      // keys with sequences of their own: an arrow, Alt-x, Ctrl-Left, Del
      {"\x1b[A\x1bx\x1b[1;5D\x1b[3~\x1b[7;3R\x1b[?6c", "\x1b[A\x1bx\x1b[1;5D\x1b[3~", std::pair{7, 3}, false},
      // a lone Esc in front of the answer, and one once nothing waits
      {"\x1b\x1b[2;2R\x1b[?6c\x1b", "\x1b\x1b", std::pair{2, 2}, false},
      // a terminal that answers nothing: every byte a key
      {"cd.dat\rArtist\r", "cd.dat\rArtist\r", std::nullopt, true},
      // one that does not know the cursor question answers the next one
      {"a\x1b[?1;2cb", "ab", std::nullopt, false},
      // an answer broken off where no key begins so is dropped, not typed
      {"\x1b[?64;1x\x1b[4;4Rz", "xz", std::pair{4, 4}, true},
      // an Alt-P, then typing
      {"\x1bPab", "\x1bPab", std::nullopt, true},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
      const Fed fed = feed_in_pieces(c.bytes, piece);
      EXPECT_EQ(fed.keys, c.keys) << ::testing::PrintToString(c.bytes) << " in pieces of " << piece;
      EXPECT_EQ(fed.position, c.position) << ::testing::PrintToString(c.bytes);
      EXPECT_EQ(fed.waiting, c.waiting) << ::testing::PrintToString(c.bytes);
    }
  }
}

TEST(TerminalConversationTest, ALateAnswerIsAnAnswerStill) {
  TerminalConversation conversation;
  conversation.ask_at_start(0);
  conversation.feed("la", 100);
  conversation.tick(700);
  // 0.8 s late, and split with half a second between its pieces.
  conversation.feed("\x1b[5", 800);
  conversation.tick(1300);
  conversation.feed(";1R\x1b[?64;1c", 1300);
  conversation.feed(".cd\r", 1400);
  EXPECT_EQ(keys_of(conversation), "la.cd\r");
  EXPECT_EQ(conversation.cursor_position(), (std::pair{5, 1}));
  EXPECT_FALSE(conversation.questions_waiting());
}

TEST(TerminalConversationTest, BytesHeldAsAnAnswersStartAreLetGoInTime) {
  struct Case {
    std::string bytes;
    std::string keys;  // once let go
    bool sure;         // only an answer begins so
  };
  const Case cases[] = {
      {"\x1b", "\x1b", false},          // a lone Esc typed while a question waits
      {"\x1b[12;", "\x1b[12;", false},  // keys may begin so
      {"\x1b[?64;1", "", true},         // dropped
  };
  constexpr std::int64_t HOLD = TerminalConversation::HOLD_TIME_MS;
  for (const Case& c : cases) {
    TerminalConversation conversation;
    conversation.ask_at_start(0);
    conversation.feed(c.bytes, 500);
    // The hold time, or the questions' own time when no answer is sure to come.
    EXPECT_EQ(conversation.deadline(), c.sure ? 500 + HOLD : TerminalConversation::LATEST_ANSWER_MS);
    conversation.tick(500 + HOLD - 1);
    EXPECT_FALSE(conversation.has_key()) << ::testing::PrintToString(c.bytes);
    conversation.tick(500 + HOLD);
    EXPECT_EQ(keys_of(conversation), c.keys) << ::testing::PrintToString(c.bytes);
  }
}

TEST(TerminalConversationTest, QuestionsWaitTheirTimeAndLongerOnlyForAnAnswerOnItsWay) {
  constexpr std::int64_t DUE = TerminalConversation::LATEST_ANSWER_MS;
  // Nothing came: given up once their time is over and nothing more was there.
  TerminalConversation silent;
  silent.ask_at_start(0);
  silent.quiet(DUE - 1);
  EXPECT_TRUE(silent.questions_waiting());
  EXPECT_EQ(silent.deadline(), DUE);
  silent.quiet(DUE);
  EXPECT_FALSE(silent.questions_waiting());
  EXPECT_EQ(silent.deadline(), std::nullopt);

  // A lone Esc held then is a key, with the time it came.
  TerminalConversation esc;
  esc.ask_at_start(0);
  esc.feed("\x1b", DUE - 200);
  esc.quiet(DUE);
  ASSERT_TRUE(esc.has_key());
  EXPECT_EQ(esc.next_key_at(), DUE - 200);
  EXPECT_EQ(keys_of(esc), "\x1b");

  // The start of an answer that only an answer has: its hold time counts.
  TerminalConversation coming;
  coming.ask_at_start(0);
  coming.feed("\x1b[?6", DUE - 10);
  coming.quiet(DUE);
  EXPECT_TRUE(coming.questions_waiting());
  coming.feed("4;1c", DUE + 500);
  EXPECT_FALSE(coming.questions_waiting());
  EXPECT_EQ(keys_of(coming), "");
}

TEST(TerminalConversationTest, AKeyHeldAsAnAnswersStartKeepsTheTimeItCame) {
  TerminalConversation conversation;
  conversation.ask_at_start(0);
  conversation.feed("\x1b", 100);
  conversation.feed("d", 300);
  ASSERT_TRUE(conversation.has_key());
  EXPECT_EQ(conversation.next_key_at(), 100);
  EXPECT_EQ(conversation.take_key(), 0x1b);
  EXPECT_EQ(conversation.next_key_at(), 300);
  EXPECT_EQ(conversation.take_key(), 'd');
}

TEST(TerminalConversationTest, AnAnswerOfAnyLengthIsTakenWholeAndNeverTyped) {
  std::string features;
  for (int feature = 1; features.size() < 200; ++feature) features += ";" + std::to_string(feature);
  struct Case {
    std::string answer;
    std::optional<int> terminal_class;  // after the start's questions
    std::optional<int> style;           // after the cursor style's
  };
  const Case cases[] = {
      {"\x1b[?64" + features.substr(0, 70) + "c", 64, std::nullopt},
      {"\x1b[?65" + features + "c", 65, std::nullopt},
      {"\x1bP1$r" + std::string(90, '0') + "2 q\x1b\\", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, c.answer.size()}) {
      TerminalConversation conversation;
      conversation.ask_at_start(0);
      conversation.feed("\x1b[1;1R", 0);
      const bool about_style = c.answer[1] == 'P';
      if (about_style) {
        conversation.feed("\x1b[?64c", 0);
        conversation.ask_cursor_style(0);
      }
      conversation.feed("a", 1);
      for (std::size_t at = 0; at < c.answer.size(); at += piece)
        conversation.feed(c.answer.substr(at, piece), 2);
      conversation.feed("b", 3);
      EXPECT_EQ(keys_of(conversation), "ab") << c.answer.size() << " in pieces of " << piece;
      EXPECT_EQ(conversation.waiting_for(conventions::Question::TERMINAL_CLASS), about_style);
      if (!about_style) {
        EXPECT_FALSE(conversation.questions_waiting());
        EXPECT_EQ(conversation.ask_cursor_style(4).empty(), c.terminal_class < 62);
      }
      EXPECT_EQ(conversation.cursor_style(), c.style);
    }
  }
}

TEST(TerminalConversationTest, TheCursorStyleIsAskedOnlyOfATerminalThatTakesStatusStrings) {
  struct Case {
    std::string class_answer;  // empty: none came
    bool asked;
  };
  const Case cases[] = {
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true},  // the VT420 class
      {"\x1b[?62;c", true},                              // the VT220 class
      {"\x1b[?1;2c", false},                             // a VT100 with its options
      {"\x1b[?6c", false},                               // a VT102
      {"", false},
  };
  for (const Case& c : cases) {
    TerminalConversation conversation;
    conversation.ask_at_start(0);
    conversation.feed("\x1b[1;1R" + c.class_answer, 5);
    const std::string asked = conversation.ask_cursor_style(10);
    EXPECT_EQ(asked, c.asked ? "\x1bP$q q\x1b\\\x1b[c" : "") << c.class_answer;
    // Asked once at most: later the terminal would tell the program's own shape.
    EXPECT_EQ(conversation.ask_cursor_style(20), "");
  }
}

TEST(TerminalConversationTest, TheCursorStyleAnswered) {
  struct Case {
    std::string answers;
    std::optional<int> style;
  };
  const Case cases[] = {
      {"\x1bP1$r2 q\x1b\\\x1b[?64c", 2},
      {"\x1bP0$r4 q\x1b\\\x1b[?64c", std::nullopt},    // a refusal
      {"\x1bP1$r1;24r\x1b\\\x1b[?64c", std::nullopt},  // a status string of something else
      {"\x1b[?64c", std::nullopt},                     // no status string at all
  };
  for (const Case& c : cases) {
    TerminalConversation conversation;
    conversation.ask_at_start(0);
    conversation.feed("\x1b[1;1R\x1b[?64c", 5);
    conversation.ask_cursor_style(10);
    conversation.feed("a" + c.answers + "b", 20);
    EXPECT_EQ(conversation.cursor_style(), c.style) << ::testing::PrintToString(c.answers);
    EXPECT_EQ(keys_of(conversation), "ab");
    EXPECT_FALSE(conversation.questions_waiting());
  }
}

TEST(TerminalConversationTest, AWaitEndsAtANewKeyOrBreakAndNeverAtAnAnswer) {
  TerminalConversation conversation;
  conversation.feed("typed before", 0);
  conversation.events(conventions::EVENT_BREAK);  // before the wait too
  conversation.ask_at_start(0);
  conversation.begin_wait();
  EXPECT_EQ(conversation.wait_state(), WaitState::WAITING);
  conversation.feed("\x1b[5;1R\x1b[?64c", 800);
  EXPECT_EQ(conversation.wait_state(), WaitState::WAITING);
  conversation.events(conventions::EVENT_SCREEN_CHANGED);
  EXPECT_EQ(conversation.wait_state(), WaitState::WAITING);
  EXPECT_TRUE(conversation.take_screen_change());
  conversation.feed("x", 900);
  EXPECT_EQ(conversation.wait_state(), WaitState::KEY);
  EXPECT_EQ(keys_of(conversation), "typed beforex");  // nothing taken

  conversation.begin_wait();
  conversation.events(conventions::EVENT_BREAK);
  EXPECT_EQ(conversation.wait_state(), WaitState::BREAK);
  EXPECT_TRUE(conversation.take_break());  // remembered for a line read too
  EXPECT_FALSE(conversation.take_break());
}

TEST(TerminalConversationTest, TheQuitKeyEndsAWaitWhetherTypedAheadOrMeanwhile) {
  for (const bool typed_ahead : {true, false}) {
    TerminalConversation conversation;
    conversation.feed("ab", 0);
    if (typed_ahead) conversation.feed("\x1c", 0);
    conversation.begin_wait();
    if (!typed_ahead) conversation.feed("c\x1c", 10);
    EXPECT_EQ(conversation.wait_state(), WaitState::QUIT);
  }
}

TEST(TerminalConversationTest, AnEnterTypedBeforeTheStartCameAsALineFeed) {
  TerminalConversation through_line_modes;
  through_line_modes.typed_before_start("ta.cd\nA\n", true, 0);
  EXPECT_EQ(keys_of(through_line_modes), "ta.cd\rA\r");
  TerminalConversation raw;
  raw.typed_before_start("a\nb", false, 0);
  EXPECT_EQ(keys_of(raw), "a\nb");
}

TEST(TerminalConversationTest, GivingUpLetsGoWhatIsHeld) {
  TerminalConversation conversation;
  conversation.ask_at_start(0);
  conversation.feed("ls\x1b", 10);
  conversation.give_up_questions();
  EXPECT_FALSE(conversation.questions_waiting());
  EXPECT_EQ(keys_of(conversation), "ls\x1b");
  // Nothing waits now: an answer's bytes are keys like any.
  conversation.feed("\x1b[1;1R", 20);
  EXPECT_EQ(keys_of(conversation), "\x1b[1;1R");
}

}  // namespace
