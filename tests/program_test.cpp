// Program start, the error report, the end pause and the three ends.
#include "conventions/program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <source_location>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "conventions/console.h"
#include "runtime/program_start.h"
#include "testing/fake_terminal.h"
#include "testing/test_runtime.h"

namespace {

using namespace conventions;
using testing_support::FakeTerminal;

// Runs small routines as whole programs against a fake terminal, then checks the exit code and
// what reached standard output and standard error. run_with builds the arguments, puts a
// TestRuntime in use and passes the routine on as a plain function pointer. Such a routine can
// capture nothing, so it talks to its test through the globals seen_tail, routine_ran and
// breaking. These outlive a run, so a test that depends on an earlier value being gone resets it
// first. The FakeTerminal is set up before the run and read after it.
std::string seen_tail;
bool routine_ran = false;

constexpr ProgramAbout ABOUT{"Usage: kestrin FILE [WIDTH]\n", "9.8.7"};

// Returns the exit code of one complete run. The arguments come in by value, so argv can point
// into strings that are writable and live until the call returns. The TestRuntime is made before
// run_program_on and goes after it, so the fake stays in use for the whole run.
int run_with(FakeTerminal& fake, std::vector<std::string> arguments, void (*routine)()) {
  std::vector<char*> argv;
  static std::string name = "program";
  argv.push_back(name.data());
  for (auto& argument : arguments) argv.push_back(argument.data());
  testing_support::TestRuntime use(fake);
  return conventions::run_program_on(use.runtime(), "KESTRIN", static_cast<int>(argv.size()), argv.data(),
                                     routine, ABOUT);
}

TEST(ProgramTest, CommandTailIsCleaned) {
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  };
  // Arguments are joined by one blank; leading blanks go, while those inside or at the end stay. A
  // carriage return ends the tail, so "ab\rcd" gives only "AB".
  const Case cases[] = {
      {{"  data.bin   16  "}, "DATA.BIN   16  "},
      {{"data.bin", "16"}, "DATA.BIN 16"},
      {{"   "}, ""},
      {{}, ""},
      {{"\tx"}, "\tX"},  // tabs are not removed
      {{"ab\rcd"}, "AB"},
      {{"\xe4x"}, "\xe4X"},                              // only a to z change
      {{std::string(200, 'y')}, std::string(125, 'Y')},  // the system passes at most 126 characters
  };
  for (const auto& c : cases) {
    FakeTerminal fake;
    fake.output_terminal = false;
    EXPECT_EQ(run_with(fake, c.arguments, [] { seen_tail = command_tail(); }), 0);
    EXPECT_EQ(seen_tail, c.tail);
  }
}

TEST(ProgramTest, HelpAndVersionAloneAreAnsweredBeforeAnythingStarts) {
  struct Case {
    std::vector<std::string> arguments;
    std::string standard_output;  // empty: the program runs as always
  };
  // An option is answered only when it is the sole argument and spelled exactly so: a second
  // argument, capitals or a leading blank let the program run.
  const Case cases[] = {
      {{"--help"}, "Usage: kestrin FILE [WIDTH]\n"},
      {{"--version"},
       "kestrin (dos-console-tools) 9.8.7\nCopyright (C) 2026 the dos-console-tools developers.\n"
       "No licence has been granted for this work yet: all rights are reserved.\n"},
      {{"--help", "x"}, ""},
      {{"x", "--version"}, ""},
      {{"--HELP"}, ""},
      {{" --help"}, ""},
      {{"-h"}, ""},
  };
  for (const Case& c : cases) {
    FakeTerminal fake;
    // Cleared for each case, or an answered option would still see the true left by an earlier
    // run.
    routine_ran = false;
    int code = run_with(fake, c.arguments, [] { routine_ran = true; });
    EXPECT_EQ(code, 0);
    bool answered = !c.standard_output.empty();
    EXPECT_EQ(routine_ran, !answered) << c.arguments[0];
    EXPECT_EQ(fake.started, !answered) << c.arguments[0];
    if (answered) {
      EXPECT_EQ(fake.output, c.standard_output) << c.arguments[0];
    }
  }
}

TEST(ProgramTest, ErrorReportRedirectedEndsAtOnce) {
  FakeTerminal fake;
  fake.output_terminal = false;
  // The text is left without a line end, so the report has to begin with its own CR LF. The
  // address depends on where fail is called, hence a pattern that takes any hex digits.
  int code = run_with(fake, {}, [] {
    print_text(CONSOLE, "before", SEP_NONE);
    fail(BAD_FILE_NAME);
  });
  EXPECT_EQ(code, 255);
  EXPECT_TRUE(
      std::regex_match(fake.output, std::regex("before\r\nBad file name in module KESTRIN  at address "
                                               "[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << fake.output;
  EXPECT_EQ(fake.output.find("Hit any key"), std::string::npos);  // no pause
  EXPECT_TRUE(fake.restored);
}

TEST(ProgramTest, SameCallGivesSamePlace) {
  std::string first;
  for (int run = 0; run < 2; ++run) {
    FakeTerminal fake;
    fake.output_terminal = false;
    // 99 names no error, so the message is the general one. Both runs fail at this same call, so
    // even the address must agree.
    run_with(fake, {}, [] { fail(static_cast<ErrorNumber>(99)); });
    // CR LF is 2 characters and "Unprintable error " is 18, which makes the 20 compared.
    EXPECT_EQ(fake.output.substr(0, 20), "\r\nUnprintable error ");
    if (run == 0) first = fake.output;
    // The first run compares with itself; the second makes the real check.
    EXPECT_EQ(fake.output, first);
  }
}

TEST(ProgramTest, EndPauseOnTheConsole) {
  FakeTerminal fake;
  fake.cursor_at = {5, 1};
  fake.type("k");  // typed ahead: thrown away, it does not end the pause
  fake.pause(500);
  fake.type("jl");
  int code = run_with(fake, {}, [] { fail(OVERFLOW_ERROR); });
  EXPECT_EQ(code, 255);
  // The clock reaches 500 only if the pause outlasted the "k" typed ahead and waited for the "j".
  EXPECT_EQ(fake.now(), 500);
  EXPECT_EQ(fake.given_back, "");  // the key that ended it is read, the rest thrown away
  EXPECT_NE(fake.output.find("Overflow"), std::string::npos);
  EXPECT_NE(fake.output.find("Hit any key to return to system"), std::string::npos);
}

TEST(ProgramTest, BreakWritesBreakAndEndsWithZero) {
  FakeTerminal fake;
  fake.output_terminal = false;
  fake.input_terminal = false;
  int code = run_with(fake, {}, [] {
    print_text(CONSOLE, "  Song? Abc", SEP_NONE);
    break_program();
  });
  EXPECT_EQ(code, 0);
  // The mark follows the text directly, with no line end between them, and a break counts as
  // success: exit code 0.
  EXPECT_EQ(fake.output, "  Song? Abc*Break*");
}

TEST(ProgramTest, NormalEndWritesNothing) {
  FakeTerminal fake;
  fake.output_terminal = false;
  EXPECT_EQ(run_with(fake, {}, [] {}), 0);
  EXPECT_EQ(fake.output, "");
}

// The report line of error `message` at `site`, as the report writes it.
std::string report_of(std::string_view message, CallSite site) {
  // Four digits, a colon, four digits and the closing zero fill exactly 10 bytes.
  char place[10];
  std::snprintf(place, sizeof place, "%04X:%04X", site.segment, site.offset);
  return "\r\n" + std::string(message) + " in module KESTRIN  at address " + place + "\r\n";
}

// The console operation that meets the broken output: each applies the same
// rule.
enum class Operation { PRINT_TEXT, LINE_END, NEXT_ZONE, FITS_ON_LINE };

// The caller's location is handed on explicitly. Without it a failure would be reported at a line
// of this switch, and not at the place the test noted.
void operate(Operation operation, std::source_location where) {
  switch (operation) {
    case Operation::PRINT_TEXT:
      print_text(CONSOLE, "two", SEP_LINE_END, where);
      break;
    case Operation::LINE_END:
      line_end(CONSOLE, where);
      break;
    case Operation::NEXT_ZONE:
      next_zone(CONSOLE, where);
      break;
    case Operation::FITS_ON_LINE:
      // Only the call's effect on a broken output matters here, so its answer is dropped.
      static_cast<void>(fits_on_line(CONSOLE, 3, where));
      break;
  }
}

// What the routines of the next test do: break the fake's output between two
// console operations, then go on.
struct Breaking {
  // Points at a fake that is local to a test, so it must be set again before each run that uses
  // it.
  FakeTerminal* terminal = nullptr;
  bool gone = false;
  HostError error = HostError::NONE;
  bool output_is_work = false;
  bool after_last_item = false;  // broken only once everything is printed
  Operation second = Operation::PRINT_TEXT;
  bool reached_end = false;
  // The routine notes its own call locations here, so that the test can work out the address the
  // report must show.
  std::source_location second_item;
  std::source_location end;
} breaking;

void print_break_print() {
  // Without this call, a reader who leaves does not end the program.
  if (breaking.output_is_work) end_when_output_goes();
  print_text(CONSOLE, "one", SEP_LINE_END);
  // Gets "one" out while the output still works; the test expects exactly that text in every case.
  console_in_use().flush();
  // The next write out meets the break.
  auto break_output = [] {
    breaking.terminal->output_gone = breaking.gone;
    breaking.terminal->output_error = breaking.error;
    console_in_use().flush();
  };
  // Broken here, the output fails the second operation, and an error is reported at second_item.
  if (!breaking.after_last_item) break_output();
  breaking.second_item = std::source_location::current();
  operate(breaking.second, breaking.second_item);
  // Broken here, "two" has not been written out yet: this flush meets the failure, but the report
  // carries the location of end_program.
  if (breaking.after_last_item) break_output();
  // Set before end_program, so true means that the console operations all came back.
  breaking.reached_end = true;
  breaking.end = std::source_location::current();
  end_program(breaking.end);
}

TEST(ProgramTest, StandardOutputThatBreaks) {
  struct Case {
    const char* what;
    bool gone;
    HostError failure;
    // Empty when the reader left: that is no error, whether the work goes on or stops.
    std::optional<ErrorNumber> error;  // the run-time error reported
    bool output_is_work;
    bool after_last_item;
    int exit_code;
    bool reached_end;
    // The default lets the rows that print text leave this value out.
    Operation second = Operation::PRINT_TEXT;
  };
  const Case cases[] = {
      {"a reader who left: the work goes on", true, HostError::NONE, std::nullopt, false, false, 0, true},
      {"a reader who left when the output is the work", true, HostError::NONE, std::nullopt, true, false, 0,
       false},
      {"a full disk", false, HostError::NO_SPACE, DISK_FULL, false, false, 255, false},
      {"a file-size limit", false, HostError::TOO_LARGE, DISK_FULL, false, false, 255, false},
      {"an I/O error when the output is the work", false, HostError::IO_ERROR, DEVICE_IO_ERROR, true, false,
       255, false},
      {"a full disk found at the end", false, HostError::NO_SPACE, DISK_FULL, false, true, 255, true},
      {"a line ended after the reader left", true, HostError::NONE, std::nullopt, false, false, 0, true,
       Operation::LINE_END},
      {"a line ended after the reader left when the output is the work", true, HostError::NONE, std::nullopt,
       true, false, 0, false, Operation::LINE_END},
      {"the next zone after the reader left when the output is the work", true, HostError::NONE, std::nullopt,
       true, false, 0, false, Operation::NEXT_ZONE},
      {"the line-fit rule after the reader left when the output is the work", true, HostError::NONE,
       std::nullopt, true, false, 0, false, Operation::FITS_ON_LINE},
      {"a line ended on a full disk", false, HostError::NO_SPACE, DISK_FULL, false, false, 255, false,
       Operation::LINE_END},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTerminal fake;
    fake.output_terminal = false;
    // A fresh value for each case; otherwise reached_end would stay true from a run that got to
    // its end.
    breaking = Breaking{};
    breaking.terminal = &fake;
    breaking.gone = c.gone;
    breaking.error = c.failure;
    breaking.output_is_work = c.output_is_work;
    breaking.after_last_item = c.after_last_item;
    breaking.second = c.second;
    EXPECT_EQ(run_with(fake, {}, print_break_print), c.exit_code);
    EXPECT_EQ(breaking.reached_end, c.reached_end);
    // The same in every case: whatever the second operation wrote never arrives.
    EXPECT_EQ(fake.output, "one\r\n");
    EXPECT_TRUE(fake.restored);
    if (!c.error) {
      EXPECT_EQ(fake.error_output, "");
    } else {
      // On standard error, at the call that met the failure.
      const CallSite site = CallSite::from(c.after_last_item ? breaking.end : breaking.second_item);
      // The expected address is computed from the noted location, so this checks the place as well
      // as the message.
      EXPECT_EQ(fake.error_output, report_of(error_message(*c.error), site));
    }
  }
}

// The program has not said that its output is its work, so the lost text passes silently and fail
// is still reached. Its report then goes to standard error, and the exit code is that of the
// error, 255.
TEST(ProgramTest, AReportGoesToStandardErrorWhenTheOutputHasGone) {
  FakeTerminal fake;
  fake.output_terminal = false;
  breaking = Breaking{};
  breaking.terminal = &fake;
  int code = run_with(fake, {}, [] {
    breaking.terminal->output_gone = true;
    print_text(CONSOLE, "dropped", SEP_LINE_END);
    fail(BAD_FILE_NAME);
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(fake.output, "");
  EXPECT_NE(fake.error_output.find("Bad file name in module KESTRIN  at address "), std::string::npos);
}

}  // namespace
