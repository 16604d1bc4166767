// The terminal driven over a fake byte device with a clock: answers however
// late, the waits and what ends them, the keys given back, the output that
// fails, and a terminal that takes no escape sequences.
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "conventions/console.h"
#include "conventions/keyboard.h"
#include "conventions/run_time_error.h"
#include "ports/terminal_device.h"
#include "testing/fake_terminal.h"
#include "tests/support/console_on_fake_terminal.h"

namespace {

using conventions::EVENT_BREAK;
using conventions::EVENT_SCREEN_CHANGED;
using conventions::HostError;
using conventions::Terminal;
using testing_support::FakeTerminal;
using Outcome = Terminal::KeyRead::Outcome;

// Every key byte read until the keyboard has nothing more to come.
std::string keys_read(Terminal& terminal) {
  std::string keys;
  for (;;) {
    const Terminal::KeyRead read = terminal.read_key(std::nullopt);
    if (read.outcome != Outcome::BYTE) return keys;
    keys += static_cast<char>(read.byte);
  }
}

class Redraws : public conventions::TerminalListener {
 public:
  int redraws = 0;
  void redraw_screen() override { ++redraws; }
  void cursor_style_found() override {}
};

TEST(TerminalTest, AnswersAreNeverKeysHoweverLateTheyCome) {
  struct Case {
    std::int64_t delay_ms;
    bool answers;
  };
  // On time, after the start has stopped waiting, after the first keys at
  // the last moment, and a terminal that answers nothing.
  for (const Case c : {Case{10, true}, Case{800, true}, Case{950, true}, Case{0, false}}) {
    FakeTerminal fake;
    fake.answer_delay_ms = c.delay_ms;
    fake.answers_questions = c.answers;
    fake.cursor_at = {5, 1};
    Terminal terminal(fake);
    fake.pause(100);
    fake.type("la");
    fake.pause(1000);
    fake.type(".cd\r");
    terminal.start();
    const auto place = terminal.ask_cursor_position();
    // The start waits half a second at most.
    EXPECT_LE(fake.now(), Terminal::ANSWER_TIME_MS) << c.delay_ms;
    EXPECT_EQ(place.has_value(), c.answers && c.delay_ms < Terminal::ANSWER_TIME_MS) << c.delay_ms;
    EXPECT_EQ(keys_read(terminal), "la.cd\r") << c.delay_ms;
    terminal.finish();
    EXPECT_EQ(fake.given_back, "") << c.delay_ms;
    EXPECT_TRUE(fake.restored);
  }
}

TEST(TerminalTest, KeysNotTakenAreGivenBackWithoutTheAnswers) {
  FakeTerminal fake;
  fake.answer_delay_ms = 700;  // the answers come after the program's last read
  Terminal terminal(fake);
  fake.type("ab");
  terminal.start();
  terminal.ask_cursor_position();
  fake.pause(600);
  fake.type("q\r");
  EXPECT_EQ(terminal.read_key(std::nullopt).byte, 'a');
  terminal.finish();
  EXPECT_EQ(fake.given_back, "bq\r");
}

TEST(TerminalTest, ACtrlBreakEndsEveryReadThatWaits) {
  enum class Read { KEY, INPUT_BYTE, WAIT };
  for (const Read read : {Read::KEY, Read::INPUT_BYTE, Read::WAIT}) {
    FakeTerminal fake;
    fake.input_terminal = read != Read::INPUT_BYTE;
    Terminal terminal(fake);
    terminal.start();
    fake.pause(300);
    fake.event(EVENT_BREAK);
    fake.pause(300);
    fake.type("x");
    bool ended_by_break = false;
    switch (read) {
      case Read::KEY:
        ended_by_break =
            terminal.read_key(std::nullopt, Terminal::OnBreak::ENDS_READ).outcome == Outcome::BREAK;
        break;
      case Read::INPUT_BYTE:
        ended_by_break =
            terminal.read_input_byte(Terminal::InputWait::UNTIL_IT_COMES).outcome == Outcome::BREAK;
        break;
      case Read::WAIT:
        ended_by_break = terminal.wait_new_key() == Terminal::WaitEnd::BREAK;
        break;
    }
    EXPECT_TRUE(ended_by_break) << static_cast<int>(read);
    EXPECT_EQ(fake.now(), 300) << static_cast<int>(read);
    // The Ctrl-Break is used up by the read it ended.
    EXPECT_FALSE(terminal.take_break()) << static_cast<int>(read);
  }
}

TEST(TerminalTest, AChangedScreenIsRedrawnAtAWaitWhenTheProgramShowsIt) {
  for (const bool foreground : {true, false}) {
    FakeTerminal fake;
    fake.foreground = foreground;
    Terminal terminal(fake);
    Redraws listener;
    terminal.set_listener(&listener);
    terminal.start();
    fake.pause(100);
    fake.event(EVENT_SCREEN_CHANGED);  // a continue, or a new window size
    fake.pause(100);
    fake.type("k");
    EXPECT_EQ(terminal.wait_new_key(), Terminal::WaitEnd::KEY);
    EXPECT_EQ(listener.redraws, foreground ? 1 : 0);
  }
}

TEST(TerminalTest, NoKeyboardNoWait) {
  FakeTerminal fake;
  fake.input_terminal = false;
  fake.controlling_terminal = false;
  fake.type("x");
  Terminal terminal(fake);
  terminal.start();
  EXPECT_FALSE(terminal.waits_for_keys());
  EXPECT_EQ(terminal.wait_new_key(), Terminal::WaitEnd::NO_WAIT);
  EXPECT_EQ(fake.now(), 0);
}

TEST(TerminalTest, AFailingInputIsNoEndOfInput) {
  FakeTerminal fake;
  fake.input_terminal = false;
  fake.input_error = HostError::IS_A_DIRECTORY;
  Terminal terminal(fake);
  const Terminal::KeyRead read = terminal.read_input_byte(Terminal::InputWait::UNTIL_IT_COMES);
  EXPECT_EQ(read.outcome, Outcome::FAILED);
  EXPECT_EQ(read.error, HostError::IS_A_DIRECTORY);
}

TEST(TerminalTest, AnOutputThatHasGoneIsNoFailure) {
  for (const HostError error :
       {HostError::CLOSED, HostError::BAD_HANDLE, HostError::NO_SPACE, HostError::IO_ERROR}) {
    FakeTerminal fake;
    fake.output_error = error;
    Terminal terminal(fake);
    terminal.write("text");
    terminal.flush();
    EXPECT_TRUE(terminal.output_broken());
    const bool gone = error == HostError::CLOSED || error == HostError::BAD_HANDLE;
    EXPECT_EQ(terminal.output_failure(), gone ? HostError::NONE : error);
    fake.output_error = HostError::NONE;
    terminal.write("more");  // dropped: the output stays broken
    terminal.flush();
    EXPECT_EQ(fake.output, "");
  }
}

class DumbTerminal : public testing_support::ConsoleOnFakeTerminal {};

TEST_F(DumbTerminal, GetsNoEscapeSequenceAndStillWaitsForKeys) {
  for (const char* name : {"dumb", ""}) {
    fake.terminal_name = name;
    start();
    conventions::set_colour(14, 1);
    conventions::print_text(conventions::CONSOLE, "line", conventions::SEP_LINE_END);
    conventions::clear_screen();
    fake.pause(400);
    fake.type("k");
    conventions::wait_key();
    EXPECT_EQ(fake.now(), 400) << name;
    fake.type("typed\n");
    // The wait took no key; the line is shown once, as it is typed.
    EXPECT_EQ(conventions::read_line(), "ktyped") << name;
    TearDown();
    EXPECT_EQ(fake.output, "line\r\nktyped") << name;
    EXPECT_EQ(fake.restore_sequence, "") << name;
    fake = FakeTerminal();
  }
}

}  // namespace

namespace {

// A terminal that answers nothing, or only some of the questions: the start
// and the end together wait no more than the questions' own time.
TEST(TerminalTest, ATerminalThatAnswersLittleCostsARunASecondAtMost) {
  for (const bool answers_place : {false, true}) {
    FakeTerminal fake;
    fake.answers_questions = answers_place;
    fake.terminal_class = -1;  // no class answer
    Terminal terminal(fake);
    terminal.start();
    terminal.ask_cursor_position();
    EXPECT_LE(fake.now(), Terminal::ANSWER_TIME_MS);
    terminal.finish();
    EXPECT_LE(fake.now(), conventions::TerminalConversation::LATEST_ANSWER_MS) << answers_place;
    EXPECT_EQ(fake.given_back, "");
  }
}

// However long the program was busy, what the keyboard holds at the end is
// sorted into answers and keys before the keys are given back.
TEST(TerminalTest, AnswersWaitingAtTheEndAreAnswersHoweverLongTheProgramWasBusy) {
  FakeTerminal fake;
  fake.answer_delay_ms = 700;
  Terminal terminal(fake);
  terminal.start();
  terminal.ask_cursor_position();
  fake.pause(900);
  fake.type("q");
  fake.work(3000);  // busy, reading nothing
  terminal.finish();
  EXPECT_EQ(fake.given_back, "q");
}

}  // namespace
