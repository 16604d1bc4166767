// The real programs and the terminal they talk to, on a pseudo-terminal:
// answers that come late, a keyboard that is not standard input, the quit
// key at a wait, a terminal that takes no escape sequences, and a standard
// input that fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::PtyScreen;
using testing_support::TemporaryDirectory;

const std::string KESTRIN = PROGRAM_DIR "/kestrin";
const std::string TULVAN = PROGRAM_DIR "/tulvan";

// 30 lines of 10 bytes: the header pause, a pause after 24 lines, the end.
void write_lines(const TemporaryDirectory& directory) {
  std::string bytes;
  for (int line = 1; line <= 30; ++line)
    bytes += "line " + std::string(line < 10 ? "0" : "") + std::to_string(line) + "...";
  directory.write("DATA.BIN", bytes);
}

// Over a slow link the answers come after the start stopped waiting for
// them, and after the user began to type: they are answers all the same.
TEST(TerminalPty, ALateAnswerIsNeverTypedIntoAFileName) {
  TemporaryDirectory directory;
  PtyScreen screen;
  screen.hold_answers();
  screen.start(TULVAN, {}, directory.path());
  ASSERT_TRUE(screen.wait_for("Filename?")) << screen.screen_text();
  screen.type("la");
  screen.settle(300);
  screen.release_answers();
  screen.type(".cd\rA\rT\r**\r\r\r");
  EXPECT_EQ(screen.wait_exit(), 0) << screen.screen_text();
  EXPECT_EQ(screen.row(4), "Filename? la.cd");
  EXPECT_EQ(directory.read("LA.CD").size(), 230u);
}

TEST(TerminalPty, ALateAnswerEndsNoWaitAndIsNotLeftForTheShell) {
  TemporaryDirectory directory;
  write_lines(directory);
  PtyScreen screen;
  screen.hold_answers();
  screen.start_under_shell(KESTRIN, {"data.bin", "10"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)")) << screen.screen_text();
  screen.settle(300);
  screen.release_answers();
  screen.settle(500);
  EXPECT_EQ(screen.screen_text().find("line 01"), std::string::npos) << screen.screen_text();
  screen.type("x");
  ASSERT_TRUE(screen.wait_for("Hit a key... ( 24 )")) << screen.screen_text();
  screen.settle();
  screen.type("y");
  ASSERT_TRUE(screen.wait_for("[left:xy]")) << screen.screen_text();
  EXPECT_EQ(screen.wait_exit(), 0);
}

// As more and less do, kestrin takes its keys from the terminal when its
// standard input is something else.
TEST(TerminalPty, KestrinPausesForTheKeyboardWhateverStandardInputIs) {
  TemporaryDirectory directory;
  write_lines(directory);
  PtyScreen screen;
  screen.set_standard_input("/dev/null");
  screen.start(KESTRIN, {"data.bin", "10"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)")) << screen.screen_text();
  screen.settle(300);
  EXPECT_EQ(screen.screen_text().find("line 01"), std::string::npos) << screen.screen_text();
  screen.type("x");
  ASSERT_TRUE(screen.wait_for("Hit a key... ( 24 )")) << screen.screen_text();
  screen.settle(300);
  EXPECT_FALSE(screen.exited());
  EXPECT_EQ(screen.type_until_exit("y"), 0);
  EXPECT_TRUE(screen.echo_and_canonical_on());
}

TEST(TerminalPty, TheQuitKeyAtAPauseEndsTheProgramAndPutsTheTerminalBack) {
  TemporaryDirectory directory;
  write_lines(directory);
  PtyScreen screen;
  screen.start(KESTRIN, {"data.bin", "10"}, directory.path());
  ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)"));
  screen.settle();
  screen.type("x");
  ASSERT_TRUE(screen.wait_for("Hit a key... ( 24 )"));
  screen.settle();
  screen.type("\x1c");
  EXPECT_EQ(screen.wait_exit(), 131);
  EXPECT_TRUE(screen.echo_and_canonical_on());
  EXPECT_EQ(screen.scroll_region(), "1;25");
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.row(23), "Hit a key... ( 24 )");  // the screen stays as it was
}

TEST(TerminalPty, TheQuitKeyAtTheEndPauseEndsWithItsOwnStatus) {
  TemporaryDirectory directory;
  PtyScreen screen;
  screen.start(TULVAN, {}, directory.path());
  ASSERT_TRUE(screen.wait_for("Filename?"));
  screen.type("\r");  // no name: a report, then the end pause
  ASSERT_TRUE(screen.wait_for("Hit any key to return to system"));
  EXPECT_EQ(screen.type_until_exit("\x1c"), 131);
  EXPECT_TRUE(screen.echo_and_canonical_on());
}

TEST(TerminalPty, ATerminalThatTakesNoEscapeSequenceGetsNone) {
  for (const char* type : {"dumb", ""}) {
    TemporaryDirectory directory;
    write_lines(directory);
    PtyScreen screen;
    screen.set_terminal_type(type);
    screen.start(KESTRIN, {"data.bin", "10"}, directory.path());
    ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)")) << type;
    screen.settle(300);
    EXPECT_EQ(screen.screen_text().find("line 01"), std::string::npos) << type;  // it waits all the same
    EXPECT_EQ(screen.type_until_exit("x"), 0) << type;
    EXPECT_EQ(screen.output().find('\x1b'), std::string::npos) << type << ": " << screen.output();
    EXPECT_TRUE(screen.echo_and_canonical_on());
  }
}

// Answers the cursor's place, and nothing else.
std::string place_only(std::string_view answer) { return answer.ends_with("R") ? std::string(answer) : ""; }
std::string none(std::string_view) { return ""; }

// On a terminal that answers nothing, or only where the cursor is, a lone
// Esc may be held as the start of an answer; it is still the key it was
// when typed: Esc, then d.cd 0.2 s later, clears the line before the name.
TEST(TerminalPty, OnATerminalThatAnswersLittleEveryKeyMeansWhatItMeansOnAFastOne) {
  for (const auto answers : {none, place_only}) {
    TemporaryDirectory directory;
    PtyScreen screen;
    screen.rewrite_answers(answers);
    screen.start(TULVAN, {}, directory.path());
    ASSERT_TRUE(screen.wait_for("Filename?")) << screen.screen_text();
    screen.type("abc");
    screen.settle(100);
    screen.type("\x1b");
    screen.settle(200);
    screen.type("d.cdx");
    screen.settle(100);
    screen.type("\x1b[D");  // Left, onto the x, and Del
    screen.type("\x1b[3~");
    screen.settle(100);
    screen.type("\rA\rT\r**\r\r\r");
    EXPECT_EQ(screen.wait_exit(), 0) << screen.screen_text();
    EXPECT_EQ(directory.read("D.CD").size(), 230u) << screen.screen_text();
  }
}

// The answers came while tulvan read its answers from a slow pipe and did
// not look at the keyboard: at its end they are read as answers, not given
// to the shell as keys.
TEST(TerminalPty, AnswersThatCameWhileTheProgramWasBusyAreNotLeftForTheShell) {
  TemporaryDirectory directory;
  directory.write("answers.txt", "la.cd\nA\nT\n**\n\n\n");
  PtyScreen screen;
  screen.hold_answers();
  screen.start_under_shell("/bin/sh", {"-c", "(sleep 2.5; cat answers.txt) | " + TULVAN}, directory.path());
  ASSERT_TRUE(screen.wait_for("Filename?")) << screen.screen_text();
  screen.settle(300);
  screen.release_answers();  // after the start stopped waiting for them
  ASSERT_TRUE(screen.wait_for("[left:]", 10000)) << screen.screen_text();
  EXPECT_EQ(screen.wait_exit(), 0);
  EXPECT_EQ(directory.read("LA.CD").size(), 230u);
}

// A terminal with many features tells them all: an answer far longer than
// any the program reads is taken whole, and none of it is typed.
TEST(TerminalPty, AnAnswerOfAnyLengthIsNeverTyped) {
  std::string features = "64";
  for (int feature = 1; features.size() < 100; ++feature) features += ";" + std::to_string(feature);
  TemporaryDirectory directory;
  PtyScreen screen;
  screen.identify_as(features);
  screen.rewrite_answers([](std::string_view answer) {
    if (!answer.starts_with("\x1bP")) return std::string(answer);
    return "\x1bP1$r" + std::string(90, '0') + "2 q\x1b\\";  // the cursor style, at length
  });
  screen.start(TULVAN, {}, directory.path());
  ASSERT_TRUE(screen.wait_for("Filename?")) << screen.screen_text();
  screen.settle(200);
  screen.type("la.cd\rA\rT\r**\r\r\r");
  EXPECT_EQ(screen.wait_exit(), 0) << screen.screen_text();
  EXPECT_EQ(directory.read("LA.CD").size(), 230u) << screen.screen_text();
}

TEST(TerminalPty, AStandardInputThatFailsIsADeviceError) {
  TemporaryDirectory directory;
  PtyScreen screen;
  screen.set_standard_input(directory.path());  // reading a directory fails
  screen.start(TULVAN, {}, directory.path());
  ASSERT_TRUE(screen.wait_for("Device I/O error in module TULVAN")) << screen.screen_text();
  EXPECT_EQ(screen.wait_exit(), 255);
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
