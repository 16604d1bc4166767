// Signals from outside while the real programs wait at a terminal: every
// end puts the terminal back, a stop and a continue give back the screen,
// a new window size redraws it.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::PtyScreen;
using testing_support::TemporaryDirectory;

const std::string KESTRIN = PROGRAM_DIR "/kestrin";
const std::string TULVAN = PROGRAM_DIR "/tulvan";
constexpr int CURSOR_BLOCK = 1;  // libvterm's cursor shapes
constexpr int CURSOR_UNDERLINE = 2;
// The user's terminal: a steady block cursor, set before the program starts.
constexpr std::string_view STEADY_BLOCK = "\x1b[2 q";

// 30 lines of 10 bytes: the header pause, then a pause after 24 lines.
void write_lines(const TemporaryDirectory& directory) {
  std::string bytes;
  for (int line = 1; line <= 30; ++line)
    bytes += "line " + std::string(line < 10 ? "0" : "") + std::to_string(line) + "...";
  directory.write("DATA.BIN", bytes);
}

// kestrin waiting at its first page's pause.
void to_kestrin_pause(PtyScreen& screen, const TemporaryDirectory& directory, bool under_shell = false) {
  write_lines(directory);
  screen.show_before_start(STEADY_BLOCK);
  if (under_shell) {
    screen.start_under_shell(KESTRIN, {"data.bin", "10"}, directory.path());
  } else {
    screen.start(KESTRIN, {"data.bin", "10"}, directory.path());
  }
  ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)")) << screen.screen_text();
  screen.settle();
  screen.type("x");
  ASSERT_TRUE(screen.wait_for("Hit a key... ( 24 )")) << screen.screen_text();
  screen.settle();
}

// tulvan waiting for the song of the first track.
void to_tulvan_question(PtyScreen& screen, const TemporaryDirectory& directory, bool under_shell = false) {
  screen.show_before_start(STEADY_BLOCK);
  if (under_shell) {
    screen.start_under_shell(TULVAN, {}, directory.path());
  } else {
    screen.start(TULVAN, {}, directory.path());
  }
  for (const auto& [question, answer] : std::vector<std::pair<std::string, std::string>>{
           {"Filename?", "cd.dat"}, {"Default Artist?", "A"}, {"CD Title?", "T"}, {"Track 1----", ""}}) {
    ASSERT_TRUE(screen.wait_for(question)) << screen.screen_text();
    screen.settle(30);
    screen.type(answer + "\r");
  }
  ASSERT_TRUE(screen.wait_for("  Song?"));
  screen.type("Ab");
  screen.settle();
}

// The terminal as the user had it: line modes, the whole screen to scroll,
// plain colours, the cursor shown in its own style.
void expect_terminal_as_found(PtyScreen& screen) {
  EXPECT_TRUE(screen.echo_and_canonical_on());
  EXPECT_EQ(screen.scroll_region(), "1;25");
  EXPECT_EQ(screen.pen(), "0");
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_shape(), CURSOR_BLOCK);
  EXPECT_FALSE(screen.cursor_blinking());
}

// Every catchable signal whose default ends the process, but SIGXFSZ, which
// the programs ignore: a write past the file-size limit fails instead, and
// is reported.
std::vector<int> terminating_signals() {
  std::vector<int> signals{SIGHUP,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                           SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                           SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    signals.push_back(signal_number);
  return signals;
}

class TerminatingSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminatingSignal, AtAKestrinPausePutsTheTerminalBackAndDiesOfIt) {
  TemporaryDirectory directory;
  PtyScreen screen;
  to_kestrin_pause(screen, directory);
  screen.send_signal(GetParam());
  EXPECT_EQ(screen.wait_exit(), 128 + GetParam());
  expect_terminal_as_found(screen);
  EXPECT_EQ(screen.row(23), "Hit a key... ( 24 )");  // the screen stays as it was
  // kestrin never changes the cursor's shape, so it sends nothing for it.
  EXPECT_FALSE(std::regex_search(screen.output(), std::regex("\x1b\\[[0-9]* q")));
}

TEST_P(TerminatingSignal, AtATulvanQuestionPutsTheTerminalBackAndDiesOfIt) {
  TemporaryDirectory directory;
  PtyScreen screen;
  to_tulvan_question(screen, directory);
  EXPECT_EQ(screen.cursor_shape(), CURSOR_UNDERLINE);
  screen.send_signal(GetParam());
  EXPECT_EQ(screen.wait_exit(), 128 + GetParam());
  expect_terminal_as_found(screen);
  EXPECT_EQ(screen.row(9), "  Song? Ab");
  EXPECT_EQ(directory.read("CD.DAT").size(), 230u);
}

// SIGTERM as "TERM", a real-time one as "RTMIN_3".
std::string signal_name(const ::testing::TestParamInfo<int>& param_info) {
  if (param_info.param >= SIGRTMIN) return "RTMIN_" + std::to_string(param_info.param - SIGRTMIN);
  return sigabbrev_np(param_info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryOne, TerminatingSignal, ::testing::ValuesIn(terminating_signals()),
                         signal_name);

// What the program showed on rows 1 to 24: the text and colours of every row.
struct Shown {
  std::vector<std::string> rows;
  std::vector<int> colours;
  int cursor_row = 0;
  int cursor_column = 0;

  bool operator==(const Shown&) const = default;
};

Shown shown(const PtyScreen& screen) {
  Shown seen;
  for (int row = 1; row <= 24; ++row) {
    seen.rows.push_back(screen.row(row));
    for (int column = 1; column <= 80; ++column) {
      const testing_support::ScreenCell cell = screen.cell(row, column);
      seen.colours.push_back(cell.foreground * 16 + cell.background);
    }
  }
  seen.cursor_row = screen.cursor_row();
  seen.cursor_column = screen.cursor_column();
  return seen;
}

std::ostream& operator<<(std::ostream& out, const Shown& seen) {
  for (const std::string& row : seen.rows) out << row << "\n";
  return out << "cursor " << seen.cursor_row << "," << seen.cursor_column;
}

// A stop from outside while the program waits under a shell, the shell's
// own lines on the screen meanwhile, then fg: SIGSTOP cannot be caught, so
// the shell's line modes are set while the program is stopped.
class StopAndContinue : public ::testing::TestWithParam<int> {
 protected:
  void stop_and_continue(bool own_shape_visible) {
    const Shown before = shown(screen_);
    screen_.send_signal(GetParam());
    ASSERT_TRUE(screen_.wait_stopped());
    ASSERT_TRUE(screen_.wait_for("[stopped")) << screen_.screen_text();
    if (GetParam() == SIGSTOP) {
      screen_.set_line_modes();
    } else {
      // Put back at the stop, as at an end.
      EXPECT_TRUE(screen_.echo_and_canonical_on());
      EXPECT_EQ(screen_.scroll_region(), "1;25");
      EXPECT_EQ(screen_.pen(), "0");
      EXPECT_TRUE(screen_.cursor_visible());
      EXPECT_EQ(screen_.cursor_shape(), CURSOR_BLOCK);
    }
    screen_.show("\x1b[0;31mshell text\r\n");
    screen_.type("\n");  // the shell's fg
    screen_.settle(300);
    EXPECT_FALSE(screen_.echo_and_canonical_on());
    EXPECT_TRUE(screen_.raw_modes_on());
    EXPECT_EQ(screen_.scroll_region(), "1;24");
    EXPECT_EQ(shown(screen_), before);
    EXPECT_EQ(screen_.cursor_visible(), own_shape_visible);
  }

  TemporaryDirectory directory_;
  PtyScreen screen_;
};

TEST_P(StopAndContinue, AtAKestrinPause) {
  to_kestrin_pause(screen_, directory_, true);
  stop_and_continue(false);
  // The pause still waits for its key, and the next page follows.
  EXPECT_FALSE(screen_.exited());
  screen_.type("y");
  ASSERT_TRUE(screen_.wait_for("[exit 0]")) << screen_.screen_text();
  EXPECT_EQ(screen_.wait_exit(), 0);
  expect_terminal_as_found(screen_);
}

TEST_P(StopAndContinue, AtATulvanQuestion) {
  to_tulvan_question(screen_, directory_, true);
  stop_and_continue(true);
  EXPECT_EQ(screen_.cursor_shape(), CURSOR_UNDERLINE);
  // The line being typed goes on where it was.
  screen_.type("c\r");
  ASSERT_TRUE(screen_.wait_for("Time (seconds) ?"));
  EXPECT_EQ(screen_.row(9), "  Song? Abc");
  screen_.type("1\r**\r\r\r");
  ASSERT_TRUE(screen_.wait_for("[exit 0]")) << screen_.screen_text();
  EXPECT_EQ(screen_.wait_exit(), 0);
  expect_terminal_as_found(screen_);
  EXPECT_EQ(directory_.read("CD.DAT").size(), 460u);
}

std::string stop_name(const ::testing::TestParamInfo<int>& param_info) {
  return sigabbrev_np(param_info.param);
}

INSTANTIATE_TEST_SUITE_P(EachStop, StopAndContinue, ::testing::Values(SIGTSTP, SIGTTIN, SIGTTOU, SIGSTOP),
                         stop_name);

// The window shrinks and grows again while tulvan waits: the screen is drawn
// anew from what the program showed, and the dialogue goes on in step.
TEST(WindowSize, ANewSizeRedrawsTheScreen) {
  TemporaryDirectory directory;
  PtyScreen screen;
  to_tulvan_question(screen, directory);
  const Shown before = shown(screen);
  screen.resize(20, 80);
  screen.settle(300);
  screen.resize(25, 80);
  screen.settle(300);
  EXPECT_EQ(shown(screen), before);
  EXPECT_EQ(screen.scroll_region(), "1;24");
  screen.type("c\r");
  ASSERT_TRUE(screen.wait_for("Time (seconds) ?"));
  screen.settle();
  EXPECT_EQ(screen.row(9), "  Song? Abc");
  EXPECT_EQ(screen.row(10), "  Time (seconds) ?");
  EXPECT_EQ(screen.cursor_row(), 10);
  screen.type("1\r**\r\r\r");
  EXPECT_EQ(screen.wait_exit(), 0);
  expect_terminal_as_found(screen);
}

// A terminal that takes no more output (a frozen link, a suspended
// emulator) while kestrin writes a page to it: a signal that ends or stops
// the program acts all the same, the terminal put back as far as it takes
// it in the time a signal has.
class StalledTerminal : public ::testing::TestWithParam<int> {};

TEST_P(StalledTerminal, StillLetsASignalEndOrStopTheProgram) {
  TemporaryDirectory directory;
  directory.write("WIDE.BIN", std::string(30 * 32767, 'w'));
  PtyScreen screen;
  screen.start_under_shell(KESTRIN, {"wide.bin", "32767"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)")) << screen.screen_text();
  screen.settle();
  screen.stop_reading();
  screen.type("x");  // the page of 24 lines is far more than the terminal holds
  usleep(300 * 1000);
  ASSERT_FALSE(screen.wait_ended(0)) << "kestrin should be waiting for the terminal";
  screen.send_signal(GetParam());
  // The handler gives up what the terminal does not take within its time.
  if (GetParam() == SIGTSTP) {
    EXPECT_TRUE(screen.wait_stopped(1000));
  } else {
    EXPECT_TRUE(screen.wait_ended(1000));
  }
  screen.stop_reading(false);
  ASSERT_TRUE(screen.wait_for(
      GetParam() == SIGTSTP ? "[stopped" : "[exit " + std::to_string(128 + GetParam()) + "]", 10000))
      << screen.screen_text();
  if (GetParam() == SIGTSTP) {
    screen.type("\n");  // fg: the page goes on
    screen.send_signal(SIGTERM);
  }
  EXPECT_EQ(screen.wait_exit(10000), 128 + (GetParam() == SIGTSTP ? SIGTERM : GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EndingAndStopping, StalledTerminal, ::testing::Values(SIGTERM, SIGHUP, SIGTSTP),
                         stop_name);

// A signal the parent left ignored (nohup, a trap of the shell's) stays
// ignored: the program waits on; the others still end it.
TEST(IgnoredSignal, StaysIgnored) {
  TemporaryDirectory directory;
  write_lines(directory);
  PtyScreen screen;
  screen.start("/bin/sh", {"-c", "trap '' HUP USR1; exec " + KESTRIN + " data.bin 10"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)")) << screen.screen_text();
  screen.settle();
  screen.send_signal(SIGHUP);
  screen.send_signal(SIGUSR1);
  screen.settle(200);
  EXPECT_FALSE(screen.exited());
  EXPECT_EQ(screen.wait_exit(100), -1);
  screen.send_signal(SIGTERM);
  EXPECT_EQ(screen.wait_exit(), 128 + SIGTERM);
}

// A reader who left is no reason to stop: SIGPIPE changes nothing.
TEST(BrokenPipeSignal, ChangesNothing) {
  TemporaryDirectory directory;
  PtyScreen screen;
  to_kestrin_pause(screen, directory);
  screen.send_signal(SIGPIPE);
  screen.settle(200);
  EXPECT_FALSE(screen.exited());
  EXPECT_TRUE(screen.raw_modes_on());
  screen.type("y");
  EXPECT_EQ(screen.wait_exit(), 0);
}

}  // namespace
