// The real tulvan on a pseudo-terminal, its screen read through libvterm.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/pty_screen.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::PtyScreen;
using testing_support::TemporaryDirectory;

// PROGRAM_DIR has to be a string literal, since it is joined to the name by standing next to it.
const std::string TULVAN = PROGRAM_DIR "/tulvan";

// Drives the program as a user at a terminal would: SetUp() starts it on a screen that already
// holds text, answer() waits for a question before it types, and the tests then compare rows,
// cursor and file. Rows and columns count from 1.
class TulvanPty : public ::testing::Test {
 protected:
  void SetUp() override {
    // Something of the shell's on the screen, which the program clears.
    screen_.show_before_start("$ old prompt line\r\n$ ");
    screen_.start(TULVAN, {}, directory_.path());
  }
  // Waits for a question, then types the answer and Enter. The screen's
  // rows are read without their trailing blanks, so the question is too.
  void answer(std::string question, const std::string& typed) {
    while (!question.empty() && question.back() == ' ') question.pop_back();
    // A failed ASSERT leaves only this helper, not the test that called it; the screen's text is
    // added to the message to show where the dialogue stopped.
    ASSERT_TRUE(screen_.wait_for(question)) << screen_.screen_text();
    screen_.type(typed + "\r");
  }

  TemporaryDirectory directory_;
  // Declared after directory_ and so destroyed before it: the terminal goes first, then the
  // directory the program worked in.
  PtyScreen screen_;
};

TEST_F(TulvanPty, TheWorkedExample) {
  answer("Filename? ", "cd.dat");
  answer("Default Artist? ", "Various");
  answer("CD Title? ", "Best Of");
  // The artist question is awaited through its track heading, which differs from track to track.
  // The empty answer takes the default artist.
  answer("----Track 1----", "");
  answer("  Song? ", "Intro");
  ASSERT_TRUE(screen_.wait_for("  Time (seconds) ?"));
  screen_.settle();
  // The answer starts right behind the question mark.
  EXPECT_EQ(screen_.cursor_row(), 10);
  // "  Time (seconds) ?" is 18 characters long, so the answer starts in column 19.
  EXPECT_EQ(screen_.cursor_column(), 19);
  EXPECT_TRUE(screen_.cursor_visible());
  screen_.type("95\r");
  // After ** the song and the time are still asked, so two more answers are needed before the
  // program exits.
  answer("----Track 2----", "**");
  answer("  Song? ", "");
  answer("  Time (seconds) ?", "");
  ASSERT_EQ(screen_.wait_exit(), 0);

  EXPECT_EQ(screen_.row(1), "Program to make CD files for LUM");
  EXPECT_EQ(screen_.row(2), "");
  // Only the start is compared, since the directory differs from run to run.
  EXPECT_EQ(screen_.row(3).rfind("Current directory is ", 0), 0u) << screen_.row(3);
  const std::vector<std::string> rows{"Filename? cd.dat",
                                      "Default Artist? Various",
                                      "CD Title? Best Of",
                                      "----Track 1----",
                                      "  Artist (ENTER=Various, **=QUIT) ?",
                                      "  Song? Intro",
                                      "  Time (seconds) ?95",
                                      "----Track 2----",
                                      "  Artist (ENTER=Various, **=QUIT) ?  **",
                                      "  Song?",
                                      "  Time (seconds) ?",
                                      ""};
  // The dialogue starts on row 4, below the title, an empty row and the directory. The empty last
  // entry checks that nothing follows on row 15.
  for (int k = 0; k < static_cast<int>(rows.size()); ++k) EXPECT_EQ(screen_.row(k + 4), rows[k]);
  EXPECT_EQ(directory_.read("CD.DAT").size(), 460u);
}

TEST_F(TulvanPty, RedoRowsRepeatOnlyThePrompt) {
  answer("Filename? ", "cd.dat");
  answer("Default Artist? ", "A");
  answer("CD Title? ", "T");
  answer("----Track 1----", "");
  answer("  Song? ", "S");
  answer("  Time (seconds) ?", "abc");
  ASSERT_TRUE(screen_.wait_for("Redo from start"));
  // The row above is part of the awaited text because the bare prompt is already on the screen
  // from the first time it was asked.
  answer("Redo from start\n  Time (seconds) ?", "40000");
  ASSERT_TRUE(screen_.wait_for("Overflow"));
  // Overflow in front tells this second redo from the first one.
  answer("Overflow\nRedo from start\n  Time (seconds) ?", "7");
  ASSERT_TRUE(screen_.wait_for("----Track 2----"));
  screen_.settle();
  const std::vector<std::string> rows{"  Time (seconds) ?abc",
                                      "",
                                      "Redo from start",
                                      "  Time (seconds) ?40000",
                                      "",
                                      "Overflow",
                                      "Redo from start",
                                      "  Time (seconds) ?7",
                                      "----Track 2----"};
  for (int k = 0; k < static_cast<int>(rows.size()); ++k) EXPECT_EQ(screen_.row(k + 10), rows[k]);
  // Quits at the second track: ** for the artist, then Enter alone for the song and for the time.
  screen_.type("**\r\r\r");
  ASSERT_EQ(screen_.wait_exit(), 0);
  // The substring runs to the end of the file, so this also checks that the track's time, 7 with
  // its low byte first, is the last thing in it. The length 2 is needed because the literal would
  // otherwise end at its zero byte.
  EXPECT_EQ(directory_.read("CD.DAT").substr(230 + 228), std::string("\x07\x00", 2));
}

TEST_F(TulvanPty, CtrlCEndsWithBreakAndKeepsTheRecordsWritten) {
  answer("Filename? ", "cd.dat");
  answer("Default Artist? ", "A");
  answer("CD Title? ", "T");
  answer("----Track 1----", "");
  ASSERT_TRUE(screen_.wait_for("  Song?"));
  // Byte 3 is Ctrl-C, typed in the middle of a song that has not been entered.
  screen_.type("Abc\x03");
  ASSERT_TRUE(screen_.wait_for("Hit any key to return to system"));
  EXPECT_EQ(screen_.row(9), "  Song? Abc*Break*");
  EXPECT_EQ(screen_.row(10), "Hit any key to return to system");
  // A break exits with 0, unlike an error report, which exits with 255. The 230 bytes are the disc
  // record; the unfinished track leaves nothing.
  ASSERT_EQ(screen_.type_until_exit("x"), 0);
  EXPECT_EQ(directory_.read("CD.DAT").size(), 230u);
  EXPECT_TRUE(screen_.echo_and_canonical_on());
}

TEST_F(TulvanPty, AnEmptyFileNameReportsAndPauses) {
  answer("Filename? ", "");
  ASSERT_TRUE(screen_.wait_for("Hit any key to return to system"));
  // The text stops before the address itself, so its value is not checked.
  EXPECT_NE(screen_.screen_text().find("Bad file name or number in module TULVAN   at address "),
            std::string::npos);
  EXPECT_EQ(screen_.type_until_exit("x"), 255);
}

}  // namespace
