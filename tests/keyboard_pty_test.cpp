// The line editor on a real terminal: tulvan in a pseudo-terminal, keys sent
// as an xterm sends them, the screen read through libvterm.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/pty_screen.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::PtyScreen;
using testing_support::TemporaryDirectory;

const std::string TULVAN = PROGRAM_DIR "/tulvan";
constexpr int SONG_ROW = 9;      // "  Song? " of the first track
constexpr int SONG_COLUMN = 9;   // the first column of its answer
constexpr int CURSOR_BLOCK = 1;  // libvterm's cursor shapes
constexpr int CURSOR_UNDERLINE = 2;

class KeyboardPty : public ::testing::Test {
 protected:
  void SetUp() override { screen_.start(TULVAN, {}, directory_.path()); }

  void answer(std::string question, const std::string& typed) {
    while (!question.empty() && question.back() == ' ') question.pop_back();
    ASSERT_TRUE(screen_.wait_for(question)) << screen_.screen_text();
    screen_.type(typed + "\r");
  }
  // Answers up to the song of the first track and waits there.
  void to_first_song() {
    answer("Filename? ", "cd.dat");
    answer("Default Artist? ", "A");
    answer("CD Title? ", "T");
    answer("----Track 1----", "");
    ASSERT_TRUE(screen_.wait_for("  Song?"));
    screen_.settle();
  }
  // Ends the dialogue at the next track and checks the terminal came back.
  void quit() {
    answer("  Time (seconds) ?", "1");
    answer("----Track 2----", "**");
    answer("  Song? ", "");
    answer("  Time (seconds) ?", "");
    EXPECT_EQ(screen_.wait_exit(), 0);
    EXPECT_TRUE(screen_.echo_and_canonical_on());
  }

  TemporaryDirectory directory_;
  PtyScreen screen_;
};

TEST_F(KeyboardPty, EditingKeysAndTheCursorShapes) {
  to_first_song();
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_EQ(screen_.cursor_shape(), CURSOR_UNDERLINE);

  screen_.type("Helo\x1b[D\x1b[2~");  // Left, Ins: insert mode shows a block
  screen_.settle();
  EXPECT_EQ(screen_.cursor_shape(), CURSOR_BLOCK);
  EXPECT_EQ(screen_.cursor_column(), SONG_COLUMN + 3);

  screen_.type("l\x1b[F!");  // End ends insert mode
  screen_.settle();
  EXPECT_EQ(screen_.cursor_shape(), CURSOR_UNDERLINE);
  EXPECT_EQ(screen_.row(SONG_ROW), "  Song? Hello!");

  // Ctrl-Left, Del, Ctrl-Right, Left, Ctrl-End, then Home in its VT220 form.
  screen_.type("\x1b[1;5D\x1b[3~\x1b[1;5C\x1b[D\x1b[1;5F\x1b[1~");
  screen_.settle();
  EXPECT_EQ(screen_.row(SONG_ROW), "  Song? ello");  // the cleared cells show blank
  EXPECT_EQ(screen_.cursor_column(), SONG_COLUMN);

  screen_.type("\r");
  quit();
}

TEST_F(KeyboardPty, LoneEscClearsTheLineAfterItsTimeLimit) {
  to_first_song();
  screen_.type("abc\x1b");
  screen_.settle(300);
  EXPECT_EQ(screen_.row(SONG_ROW), "  Song?");
  EXPECT_EQ(screen_.cursor_column(), SONG_COLUMN);
  screen_.type("x\r");
  ASSERT_TRUE(screen_.wait_for("  Time (seconds) ?"));
  EXPECT_EQ(screen_.row(SONG_ROW), "  Song? x");
  quit();
}

TEST_F(KeyboardPty, RefusedKeysBeepAndTypeNothing) {
  to_first_song();
  int bells = screen_.bells();
  screen_.type("a\x1b[A\x1b[6;5~\x1b[200~b");  // Up, Ctrl-PgDn, an unknown sequence
  screen_.settle();
  EXPECT_EQ(screen_.bells() - bells, 3);
  EXPECT_EQ(screen_.row(SONG_ROW), "  Song? ab");
  screen_.type("\r");
  quit();
}

TEST_F(KeyboardPty, TypedCharactersOfTheCodePageShowAsThemselves) {
  to_first_song();
  screen_.type("Caf\xc3\xa9 \xe2\x96\x91\r");
  ASSERT_TRUE(screen_.wait_for("  Time (seconds) ?"));
  EXPECT_EQ(screen_.row(SONG_ROW), "  Song? Caf\xc3\xa9 \xe2\x96\x91");
  quit();
}

TEST_F(KeyboardPty, LongAnswerContinuesOnTheNextRows) {
  to_first_song();
  std::string typed;
  for (int i = 0; i < 200; ++i) typed += static_cast<char>('a' + i % 26);
  screen_.type(typed + "\x1b[H\x1b[3~");  // then Home, Del: every row moves one left
  screen_.settle();
  const std::string line = typed.substr(1);
  EXPECT_EQ(screen_.row(SONG_ROW), "  Song? " + line.substr(0, 72));
  EXPECT_EQ(screen_.row(SONG_ROW + 1), line.substr(72, 80));
  EXPECT_EQ(screen_.row(SONG_ROW + 2), line.substr(152));
  EXPECT_EQ(screen_.cursor_row(), SONG_ROW);
  screen_.type("\x1b[F\r");
  // The line end goes below the row where the cursor stood.
  ASSERT_TRUE(screen_.wait_for("  Time (seconds) ?"));
  EXPECT_EQ(screen_.row(SONG_ROW + 3), "  Time (seconds) ?");
  quit();
}

TEST_F(KeyboardPty, EmptyPromptRedoShowsOnlyTheCursor) {
  answer("Filename? ", "cd.dat");
  answer("Default Artist? ", "\"abc\" x");
  ASSERT_TRUE(screen_.wait_for("Redo from start"));
  screen_.settle();
  EXPECT_EQ(screen_.row(5), "Default Artist? \"abc\" x");
  EXPECT_EQ(screen_.row(6), "");
  EXPECT_EQ(screen_.row(7), "Redo from start");
  EXPECT_EQ(screen_.row(8), "");
  EXPECT_EQ(screen_.cursor_row(), 8);
  EXPECT_EQ(screen_.cursor_column(), 1);
  screen_.type("A\r");
  answer("CD Title? ", "T");
  answer("----Track 1----", "");
  answer("  Song? ", "S");
  quit();
}

TEST_F(KeyboardPty, CtrlBreakWhileWaitingForAKeyEndsWithBreak) {
  to_first_song();
  screen_.type("Ab");
  screen_.settle();
  screen_.send_break();
  ASSERT_TRUE(screen_.wait_for("Hit any key to return to system")) << screen_.screen_text();
  EXPECT_EQ(screen_.row(SONG_ROW), "  Song? Ab*Break*");
  EXPECT_EQ(screen_.row(SONG_ROW + 1), "Hit any key to return to system");
  EXPECT_EQ(screen_.type_until_exit("x"), 0);
  EXPECT_TRUE(screen_.echo_and_canonical_on());
  EXPECT_EQ(directory_.read("CD.DAT").size(), 230u);
}

// Keys typed before the program reads them are its keys, in order: typed
// before it started (through the shell's line modes), while it asks the
// terminal where the cursor is, or on a terminal that never answers.
TEST(KeysTypedAhead, AreNeverLostOrReordered) {
  enum class When { BEFORE_START, WHILE_ASKING, NO_ANSWER };
  for (When when : {When::BEFORE_START, When::WHILE_ASKING, When::NO_ANSWER}) {
    SCOPED_TRACE(static_cast<int>(when));
    TemporaryDirectory directory;
    PtyScreen screen;
    const std::string answers = "ta.cd\rArtist\rTitle\r\rSong\r5\r**\r\r\r";
    if (when != When::BEFORE_START) screen.hold_answers();
    screen.start(TULVAN, {}, directory.path());
    if (when == When::BEFORE_START) {
      screen.type(answers);
    } else {
      // The question is out; the answer is not in yet.
      ASSERT_TRUE(screen.wait_for_output("\x1b[6n"));
      screen.type(answers);
      if (when == When::WHILE_ASKING) screen.release_answers();
    }
    ASSERT_EQ(screen.wait_exit(), 0) << screen.screen_text();
    EXPECT_NE(screen.screen_text().find("Filename? ta.cd\n"), std::string::npos) << screen.screen_text();
    const std::string cd = directory.read("TA.CD");
    ASSERT_EQ(cd.size(), 460u);
    EXPECT_EQ(cd.substr(0, 6), "Artist");
    EXPECT_EQ(cd.substr(50, 5), "Title");
    EXPECT_EQ(cd.substr(230 + 50, 4), "Song");
  }
}

// The user's cursor style comes back after a run that changed the shape.
TEST(CursorStyle, IsPutBackAsTheTerminalHadIt) {
  TemporaryDirectory directory;
  PtyScreen screen;
  screen.show_before_start("\x1b[2 q");  // a steady block
  screen.start(TULVAN, {}, directory.path());
  for (const char* question : {"Filename?", "Default Artist?", "CD Title?", "Track 1----", "Song?"}) {
    ASSERT_TRUE(screen.wait_for(question)) << screen.screen_text();
    screen.settle(30);
    if (std::string(question) == "Song?") {
      EXPECT_EQ(screen.cursor_shape(), CURSOR_UNDERLINE);
    }
    screen.type(std::string(question) == "Filename?" ? "cd.dat\r" : "\r");
  }
  screen.type("1\r**\r\r\r");
  ASSERT_EQ(screen.wait_exit(), 0);
  EXPECT_EQ(screen.cursor_shape(), CURSOR_BLOCK);
  EXPECT_FALSE(screen.cursor_blinking());
  EXPECT_TRUE(screen.cursor_visible());
}

// Keys typed beyond the last question go back to the terminal for the shell.
TEST(KeysTypedAhead, LeftAtTheEndGoBackToTheShell) {
  TemporaryDirectory directory;
  PtyScreen screen;
  screen.start_under_shell(TULVAN, {}, directory.path());
  ASSERT_TRUE(screen.wait_for("Filename?"));
  screen.type("cd.dat\rA\rT\r**\r\r\rls -l");
  ASSERT_TRUE(screen.wait_for("[left:ls -l]")) << screen.screen_text();
  EXPECT_EQ(screen.wait_exit(), 0);
  EXPECT_EQ(directory.read("CD.DAT").size(), 230u);
}

}  // namespace
