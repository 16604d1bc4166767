// Prompted questions and the line editor on a fake terminal: the items of
// an answer, the redo screens, the screen of a typed line, break and the
// end of redirected input.
#include "conventions/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "conventions/console.h"
#include "conventions/program.h"
#include "input/key_decoder.h"
#include "screen/screen_model.h"
#include "testing/fake_terminal.h"
#include "tests/support/console_on_fake_terminal.h"

namespace {

using namespace conventions;
using testing_support::FakeTerminal;

// A console on a fake 80 by 25 terminal, keys typed ahead into the fake.
class KeyboardTest : public testing_support::ConsoleOnFakeTerminal {
 protected:
  int bells() {
    console_in_use().flush();
    return static_cast<int>(std::count(fake.output.begin(), fake.output.end(), '\a'));
  }

  // Reads one line; the break of Ctrl-C arrives as ProgramExit.
  std::string read(std::string_view keys) {
    fake.type(keys);
    return read_line();
  }

  // The key bytes typed ahead, taken.
  std::string read_line_of_what_is_typed_ahead() {
    std::string keys;
    for (;;) {
      const Terminal::KeyRead read = terminal().read_key(terminal().now());
      if (read.outcome != Terminal::KeyRead::Outcome::BYTE) return keys;
      keys += static_cast<char>(read.byte);
    }
  }
};

// A follow-up answer that every case accepts: a case that asks again takes it.
constexpr std::string_view REDO = "<redo>";

TEST_F(KeyboardTest, TextItems) {
  struct Case {
    std::string_view typed;
    std::string_view text;  // REDO: the line was refused
  };
  const Case cases[] = {
      {"  abc  ", "abc"},
      {"\"  abc  \"", "  abc  "},
      {"\"abc", "abc"},
      {"Smith, John", REDO},
      {"\"Smith, John\"", "Smith, John"},
      {"\"abc\" x", REDO},
      {"\"abc\"   ", "abc"},
      {"ab\"c", "ab\"c"},
      {"", ""},
      {"abc,", REDO},
      {"\"\"", ""},
  };
  start();
  for (const Case& c : cases) {
    std::string text = "unchanged";
    fake.type(c.typed);
    fake.type("\r<redo>\r");
    input_prompted("", true, {InputTarget::of_text(text)});
    EXPECT_EQ(text, c.text) << "typed [" << c.typed << "]";
    if (c.text != REDO) {  // the follow-up was not needed
      fake.clear_input();
      terminal().discard_typeahead();
    }
  }
}

TEST_F(KeyboardTest, NumberItems) {
  struct Case {
    std::string_view typed;
    int value;               // -99999: the line was refused
    std::string_view shown;  // the error message shown before the redo
  };
  constexpr int REFUSED = -99999;
  const Case cases[] = {
      {"", 0, ""},
      {"42", 42, ""},
      {" -7 ", -7, ""},
      {"1 2", 12, ""},
      {"12.5", 12, ""},
      {"13.5", 14, ""},
      {"&HFFFF", -1, ""},
      {"32767", 32767, ""},
      {"-32768", -32768, ""},
      {"32768", REFUSED, "Overflow"},
      {"1.5%", REFUSED, "Type mismatch"},
      {"12abc", REFUSED, ""},
      {"abc", REFUSED, ""},
      {"1,", REFUSED, ""},
  };
  for (const Case& c : cases) {
    start();
    std::int16_t number = 1234;
    fake.type(c.typed);
    fake.type("\r777\r");
    input_prompted("", true, {InputTarget::of_int16(number)});
    if (c.value == REFUSED) {
      EXPECT_EQ(number, 777) << c.typed;
      // The typed row, an empty row, the message if any, "Redo from start".
      int redo_row = c.shown.empty() ? 3 : 4;
      if (!c.shown.empty()) {
        EXPECT_EQ(row(3), c.shown) << c.typed;
      }
      EXPECT_EQ(row(redo_row), "Redo from start") << c.typed;
    } else {
      EXPECT_EQ(number, c.value) << c.typed;
      EXPECT_EQ(row(3), "") << c.typed;
    }
    TearDown();
    fake = FakeTerminal();
    runtime().terminal.discard_typeahead();  // the answer left over when a line was taken
  }
}

TEST_F(KeyboardTest, SeveralTargetsAreAssignedAllAtOnce) {
  start();
  std::string name = "old";
  std::int16_t age = 5;
  std::string city = "old";
  fake.type("Smith, 42 , \"Oslo, N\"\r");
  input_prompted("", true,
                 {InputTarget::of_text(name), InputTarget::of_int16(age), InputTarget::of_text(city)});
  EXPECT_EQ(name, "Smith");
  EXPECT_EQ(age, 42);
  EXPECT_EQ(city, "Oslo, N");

  // Too few items, too many, an overflow: nothing is assigned, then the
  // keyboard goes and the end leaves the targets as they were.
  fake.type("Jones\rJones, 1, a, b\rJones, 99999, x\r");
  EXPECT_THROW(
      input_prompted("", true,
                     {InputTarget::of_text(name), InputTarget::of_int16(age), InputTarget::of_text(city)}),
      ProgramExit);
  EXPECT_EQ(name, "Smith");
  EXPECT_EQ(age, 42);
  EXPECT_EQ(city, "Oslo, N");
}

TEST_F(KeyboardTest, FixedFieldsAreCutOrPadded) {
  start();
  std::string field;
  fake.type(std::string(60, 'a') + "\r");
  input_prompted("", true, {InputTarget::of_fixed_text(field, 50)});
  EXPECT_EQ(field, std::string(50, 'a'));
  fake.type("abc\r");
  input_prompted("", true, {InputTarget::of_fixed_text(field, 50)});
  EXPECT_EQ(field, "abc" + std::string(47, ' '));
}

TEST_F(KeyboardTest, RedoScreens) {
  struct Case {
    std::string_view prompt;
    bool suppress;
    std::string_view typed;
    bool number;                    // a whole-number target, else a text
    std::vector<std::string> rows;  // rows 1 to 5 afterwards
    CursorPosition cursor;          // where the second question waits
  };
  const Case cases[] = {
      {"  Time (seconds) ?",
       true,
       "abc",
       true,
       {"  Time (seconds) ?abc", "", "Redo from start", "  Time (seconds) ?", ""},
       {4, 19}},
      {"Count", false, "32768", true, {"Count? 32768", "", "Overflow", "Redo from start", "Count?"}, {5, 8}},
      {"", true, "x,y", false, {"x,y", "", "Redo from start", "", ""}, {4, 1}},
  };
  for (const Case& c : cases) {
    // A run of its own for each: the keyboard goes at its end.
    FakeTerminal case_fake;
    testing_support::TestRuntime case_runtime(case_fake);
    conventions::console_state().start(conventions::terminal());
    std::int16_t number = 0;
    std::string text;
    case_fake.type(c.typed);
    case_fake.type("\r");  // then the keyboard goes while the second question waits
    try {
      if (c.number) {
        input_prompted(c.prompt, c.suppress, {InputTarget::of_int16(number)});
      } else {
        input_prompted(c.prompt, c.suppress, {InputTarget::of_text(text)});
      }
      ADD_FAILURE() << "the second question should have lost the keyboard";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.exit_code, conventions::LOST_KEYBOARD_EXIT_CODE);
    }
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(row(r), c.rows[r - 1]) << c.prompt << " row " << r;
    EXPECT_EQ(console_in_use().cursor().row, c.cursor.row) << c.prompt;
    EXPECT_EQ(console_in_use().cursor().column, c.cursor.column) << c.prompt;
    conventions::console_state().finish();
  }
}

TEST_F(KeyboardTest, SecondQuestionWaitsBehindItsPrompt) {
  start();
  std::string text;
  fake.type("x,y\r");
  fake.type("ok\r");
  input_prompted("  Song? ", true, {InputTarget::of_text(text)});
  EXPECT_EQ(text, "ok");
  EXPECT_EQ(row(4), "  Song? ok");
  EXPECT_EQ(console_in_use().cursor().row, 5);  // the line end after the answer
  EXPECT_EQ(console_in_use().cursor().column, 1);
}

TEST_F(KeyboardTest, The256thCharacterIsRefusedWithABeep) {
  start();
  std::string line = read(std::string(256, 'q') + "\r");
  EXPECT_EQ(line, std::string(255, 'q'));
  EXPECT_EQ(bells(), 1);
}

TEST_F(KeyboardTest, TerminalKeysAreDecoded) {
  struct Case {
    std::vector<std::string_view> typed;  // pieces, with a pause between them
    int pause_ms;
    std::string line;
    int bells;
  };
  constexpr int SHORT = ESCAPE_TIME_MS / 2;
  constexpr int LONG = ESCAPE_TIME_MS * 2;
  const Case cases[] = {
      {{"ab\x1b[D\x1b[DX\r"}, 0, "Xb", 0},
      {{"ab\x1b[H\x1b[2~X\x1b[F!\r"}, 0, "Xab!", 0},
      {{"abc\x7f\x7f\r"}, 0, "a", 0},
      {{"abc\x1b[200~d\r"}, 0, "abcd", 1},  // an unknown sequence beeps, nothing typed
      {{"ab\x1b[A\r"}, 0, "ab", 1},
      {{"one two\x1b[1;5D\x1b[3~\r"}, 0, "one wo", 0},
      {{"abc\x1b", "x\r"}, LONG, "x", 0},               // a lone Esc
      {{"ab\x1b[", "D\x1b", "[DX\r"}, SHORT, "Xb", 0},  // sequences split, each in time
      {{"caf\xc3\xa9\r"}, 0, "caf\x82", 0},
      {{"a\tb\x0a\r"}, 0, "a       b", 0},
  };
  for (const Case& c : cases) {
    for (std::string_view piece : c.typed) {
      fake.type(piece);
      fake.pause(c.pause_ms);
    }
    start();
    EXPECT_EQ(read_line(), c.line);
    EXPECT_EQ(bells(), c.bells) << c.line;
    TearDown();
    fake = FakeTerminal();
  }
}

TEST_F(KeyboardTest, LongLineWrapsAndScrollsTheRowsAbove) {
  start(24, 71);
  console_in_use().write("Name? ");  // to column 77
  std::string typed(100, 'a');
  for (std::size_t i = 0; i < typed.size(); ++i) typed[i] = static_cast<char>('a' + i % 26);
  fake.type(typed);
  fake.type("\x1b[H\x1b[3~");  // Home, Del: the whole line moves left
  fake.type("\r");
  std::string line = read_line();
  EXPECT_EQ(line, typed.substr(1));
  // The prompt's row scrolled up twice; the line continues on the rows below.
  EXPECT_EQ(screen().scroll_count(), 2);
  EXPECT_EQ(row(22).substr(70), "Name? " + line.substr(0, 4));
  EXPECT_EQ(row(23), line.substr(4, 80));
  EXPECT_EQ(row(24), line.substr(84));
  // Enter left the cursor at the start of the line, where Home put it.
  EXPECT_EQ(console_in_use().cursor().row, 22);
  EXPECT_EQ(console_in_use().cursor().column, 77);
}

TEST_F(KeyboardTest, LineThatEndsAtTheRightEdgeLeavesTheWrapPending) {
  start(10, 1);
  fake.type(std::string(80, 'z') + "\r");
  read_line();
  EXPECT_EQ(console_in_use().cursor().row, 10);
  EXPECT_EQ(console_in_use().cursor().column, 81);
  line_end(CONSOLE);  // so the answer fills exactly one row
  EXPECT_EQ(console_in_use().cursor().row, 11);
  EXPECT_EQ(screen().scroll_count(), 0);
}

TEST_F(KeyboardTest, CtrlCPutsBreakBehindTheTypedText) {
  start(5, 1);
  std::string text = "unchanged";
  fake.type("Abc\x1b[D\x1b[D\x03");
  EXPECT_THROW(input_prompted("  Song? ", true, {InputTarget::of_text(text)}), ProgramExit);
  EXPECT_EQ(row(5), "  Song? Abc*Break*");
  EXPECT_EQ(row(6), "Hit any key to return to system");
  EXPECT_EQ(text, "unchanged");
}

TEST_F(KeyboardTest, EarlierBreakActsWhenTheLineWaitsForAKey) {
  start();
  fake.event(EVENT_BREAK);
  fake.type("typed ahead\r");
  fake.pause(1000);
  fake.type("late");  // not there yet: read_line has to wait
  EXPECT_EQ(read_line(), "typed ahead");
  EXPECT_THROW(read_line(), ProgramExit);
  EXPECT_EQ(row(1), "typed ahead*Break*");
}

TEST_F(KeyboardTest, RedirectedInputTakesBytesAsKeys) {
  fake.input_terminal = false;
  start();
  // No escape decoding: Esc clears the line, byte 127 is a character.
  fake.type("ab\x1b[D\tc\x7f\r");
  EXPECT_EQ(read_line(), "[D      c\x7f");
  fake.type("abc");
  try {
    read_line();
    ADD_FAILURE() << "the end of input should be an error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number(), INPUT_PAST_END);
  }
}

TEST_F(KeyboardTest, RedirectedInputThatFailsIsADeviceErrorNotItsEnd) {
  fake.input_terminal = false;
  fake.input_error = HostError::IS_A_DIRECTORY;
  start();
  try {
    read_line();
    ADD_FAILURE() << "a failing input should be an error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number(), DEVICE_IO_ERROR);
  }
}

TEST_F(KeyboardTest, RedirectedInputEndsLinesAtCrLfCrOrLf) {
  struct Case {
    std::string_view bytes;
    std::vector<std::string> lines;  // every line read before the input ends
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"\none\n\ntwo", {"", "one", ""}},
      {"one\r\n\r\ntwo\r\n", {"one", "", "two"}},
      {"one\r\rtwo\r", {"one", "", "two"}},
      {"one\n\rtwo\r\n", {"one", "", "two"}},  // LF CR is two line ends
      {"one\r\ntwo\nthree\r", {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    fake.input_terminal = false;
    start();
    fake.type(c.bytes);
    std::vector<std::string> lines;
    try {
      for (;;) lines.push_back(read_line());
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number(), INPUT_PAST_END);
    }
    EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(std::string(c.bytes));
    TearDown();
    fake = FakeTerminal();
  }
}

TEST_F(KeyboardTest, RedirectedOutputGetsEachAnswerOnce) {
  fake.output_terminal = false;
  start();
  std::string text;
  std::int16_t number = 0;
  const std::string long_prompt(70, '-');
  fake.type(
      "abc\x7f"
      "d\r12x\r12\r");
  fake.type(std::string(20, 'L') + "\r");
  input_prompted("Name", false, {InputTarget::of_text(text)});
  input_prompted("  Time (seconds) ?", true, {InputTarget::of_int16(number)});
  input_prompted(long_prompt, true, {InputTarget::of_text(text)});
  console_in_use().flush();
  EXPECT_EQ(number, 12);
  // The answer follows its prompt on the same line, however long the two.
  EXPECT_EQ(fake.output,
            "Name? abd\r\n"
            "  Time (seconds) ?12x\r\n\r\nRedo from start\r\n"
            "  Time (seconds) ?12\r\n" +
                long_prompt + std::string(20, 'L') + "\r\n");
}

TEST_F(KeyboardTest, WaitKeyWaitsForANewKeyAndTakesNothing) {
  start();
  fake.type("a");  // typed before the wait: it does not end it
  fake.pause(700);
  fake.type("x");
  wait_key();
  EXPECT_EQ(fake.now(), 700);
  EXPECT_EQ(read_line_of_what_is_typed_ahead(), "ax");
}

TEST_F(KeyboardTest, WaitKeyEndsAtACtrlBreakMadeDuringIt) {
  start();
  fake.event(EVENT_BREAK);  // before the wait: it does not end it
  fake.pause(300);
  fake.event(EVENT_BREAK);
  fake.pause(300);
  fake.type("x");
  wait_key();
  EXPECT_EQ(fake.now(), 300);
}

TEST_F(KeyboardTest, TheQuitKeyAtAWaitEndsTheProgram) {
  for (const bool typed_ahead : {false, true}) {
    start();
    fake.type("ab");
    if (!typed_ahead) fake.pause(500);
    fake.type("\x1c");
    fake.pause(500);
    fake.type("later");
    try {
      wait_key();
      ADD_FAILURE() << "the quit key should end the program";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.exit_code, 131);
    }
    EXPECT_EQ(fake.now(), typed_ahead ? 0 : 500);
    // The keys typed ahead go with it.
    EXPECT_FALSE(terminal().read_key(terminal().now()).outcome == Terminal::KeyRead::Outcome::BYTE);
    TearDown();
    fake = FakeTerminal();
  }
}

}  // namespace

// On a terminal that answers nothing, an Esc is held while it might begin an
// answer; what it means still depends on when it came, not on when it was let
// go: Esc and then a key are two keys, Esc and a key together one Alt-key.
TEST_F(KeyboardTest, AnEscHeldForAnAnswerMeansWhatItsOwnTimingSays) {
  struct Case {
    std::int64_t gap_ms;  // from the Esc to the key behind it
    std::string line;
  };
  for (const Case& c : {Case{200, "d.cd"}, Case{0, "abc.cd"}}) {
    FakeTerminal silent;
    silent.answers_questions = false;
    testing_support::TestRuntime run(silent);
    conventions::console_state().start(conventions::terminal());
    silent.type("abc");
    silent.pause(100);
    silent.type("\x1b");
    silent.pause(c.gap_ms);
    silent.type("d");
    silent.pause(100);
    silent.type(".cd\r");
    EXPECT_EQ(read_line(), c.line) << c.gap_ms;
    conventions::console_state().finish();
  }
}

// A wait takes the terminal's signal keys for the program's while it waits,
// and ends the program once the keyboard can no longer be reached.
TEST_F(KeyboardTest, AWaitHoldsTheSignalKeysAndEndsWhenTheKeyboardIsLost) {
  start();
  fake.pause(100);
  fake.type("x");
  wait_key();
  EXPECT_EQ(fake.signal_keys_changes, 2);
  EXPECT_FALSE(fake.signal_keys_taken);

  fake.keyboard_lost = true;
  try {
    wait_key();
    ADD_FAILURE() << "a lost keyboard should end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.exit_code, LOST_KEYBOARD_EXIT_CODE);
  }
  EXPECT_TRUE(terminal().keyboard_lost());
  const std::size_t written = fake.output.size();
  print_text(CONSOLE, "nobody sees this", SEP_LINE_END);
  console_in_use().flush();
  EXPECT_EQ(fake.output.size(), written);
}
