// The three programs as a user meets them, on the material shipped in
// examples/: at a terminal (read through libvterm) and with redirected
// input and output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/read_file.h"
#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::PtyScreen;
using testing_support::read_file;
using testing_support::run_redirected;
using testing_support::TemporaryDirectory;

const std::string BIN = PROGRAM_DIR;
const std::string EXAMPLES = SOURCE_DIR "/examples";
// These are valid upper-case DOS names already, so the same spelling serves for the host file and
// for the programs' output.
const std::vector<std::string> OVERLAYS{"CASTLE.OVL", "FOREST.OVL", "HARBOUR.OVL", "MINES.OVL"};

// Counts CR LF pairs and steps over both bytes of each. Text after the last pair is not counted:
// "a\r\nb" has one line and an empty string none.
int count_lines(const std::string& bytes) {
  int lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  return lines;
}

class EndToEndTest : public ::testing::Test {
 protected:
  // The programs rewrite overlays in place, so each test works on copies and the examples stay as
  // shipped.
  void copy_overlays() {
    for (const auto& name : OVERLAYS) {
      std::filesystem::copy_file(EXAMPLES + "/overlays/" + name, directory_.file(name));
    }
  }
  TemporaryDirectory directory_;
};

TEST_F(EndToEndTest, MorveltConvertsTheExamplesOnceWithRedirectedOutput) {
  copy_overlays();
  auto first = run_redirected(BIN + "/morvelt", {}, directory_.path());
  ASSERT_EQ(first.exit_code, 0) << first.output;
  // One line per file, in the directory's order: all four, each once.
  EXPECT_EQ(count_lines(first.output), 4) << first.output;
  for (const auto& name : OVERLAYS) {
    // The name is searched for with its full path before it and a line end after it. Together with
    // the count of four, finding all four names means that each was printed exactly once.
    EXPECT_NE(first.output.find(directory_.dos_path() + name + "\r\n"), std::string::npos) << name;
    EXPECT_EQ(count_lines(directory_.read(name)), 1019) << name;
  }
  // The kind-13 entry of MINES.OVL names its record file, made empty.
  EXPECT_EQ(directory_.read("MINES.REC"), "");

  // Keeps the converted bytes, so that the second run can be shown to leave the files alone while
  // printing the same lines.
  std::vector<std::string> converted;
  for (const auto& name : OVERLAYS) converted.push_back(directory_.read(name));
  auto second = run_redirected(BIN + "/morvelt", {}, directory_.path());
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.output, first.output);
  for (std::size_t k = 0; k < OVERLAYS.size(); ++k) EXPECT_EQ(directory_.read(OVERLAYS[k]), converted[k]);
}

TEST_F(EndToEndTest, MorveltAtATerminalWritesItsLinesAndLeavesTheTerminalAsItWas) {
  copy_overlays();
  PtyScreen screen;
  // Puts a prompt line on the screen first, so the program starts on row 2. Its four lines then
  // fill rows 2 to 5 and leave the cursor on row 6.
  screen.show_before_start("$ morvelt\r\n");
  screen.start(BIN + "/morvelt", {}, directory_.path());
  ASSERT_EQ(screen.wait_exit(), 0);
  EXPECT_EQ(screen.row(1), "$ morvelt");
  for (int row = 2; row <= 5; ++row) EXPECT_EQ(screen.row(row).rfind(directory_.dos_path(), 0), 0u);
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_TRUE(screen.echo_and_canonical_on());
}

TEST_F(EndToEndTest, TulvanFromAScriptThenKestrinShowsTheRecords) {
  auto made = run_redirected(BIN + "/tulvan", {}, directory_.path(), read_file(EXAMPLES + "/cd/answers.txt"));
  ASSERT_EQ(made.exit_code, 0) << made.output;
  std::string cd = directory_.read("TRAVEL.CD");
  ASSERT_EQ(cd.size(), 4u * 230u);
  // Records count from 1 and offsets from 0, so `field(3, 0, 50)` starts at byte 460. Trailing
  // spaces are cut off; for an all-blank field `find_last_not_of` gives `npos`, which plus 1 wraps
  // to 0 and yields an empty string.
  auto field = [&](int record, int offset, int width) {
    std::string text =
        cd.substr(static_cast<std::size_t>((record - 1) * 230 + offset), static_cast<std::size_t>(width));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(field(1, 0, 50), "The Wayfarers");
  EXPECT_EQ(field(1, 50, 50), "Roads and Rivers");
  EXPECT_EQ(field(3, 0, 50), "Ada Mirren");
  EXPECT_EQ(field(4, 0, 50), "The Wayfarers");  // an empty artist answer takes the default
  EXPECT_EQ(field(4, 50, 50), "Last Train North");
  EXPECT_EQ(cd.substr(3 * 230 + 100, 128), std::string(128, '\0'));
  // The low byte comes first: 8 + 1 * 256 = 264. These two bytes at offset 228 end the 230-byte
  // record.
  EXPECT_EQ(cd.substr(3 * 230 + 228, 2), std::string("\x08\x01", 2));  // 264 seconds

  auto shown = run_redirected(BIN + "/kestrin", {"travel.cd", "230"}, directory_.path());
  ASSERT_EQ(shown.exit_code, 0);
  const std::string header =
      "\r\nFile: TRAVEL.CD\r\nSize: 920  bytes\r\nLines @ 230 characters each:  4 \r\n\r\n"
      "(Hit key to begin dumping file to screen)\r\n";
  // Asserted, because the rest of the test cuts the output at the header's length.
  ASSERT_EQ(shown.output.substr(0, header.size()), header);
  // Each record once, as its bytes, then a line wholly past the end.
  std::string dump = shown.output.substr(header.size());
  std::string expected;
  for (int record = 0; record < 4; ++record)
    expected += cd.substr(static_cast<std::size_t>(record) * 230, 230) + "\r\n";
  // The four records fill 920 bytes exactly, and still a fifth line of zero bytes is expected.
  expected += std::string(230, '\0') + "\r\n";
  EXPECT_EQ(dump, expected);
}

TEST_F(EndToEndTest, TulvanTakesAnswerFilesWithAnyLineEnds) {
  const std::string crlf = read_file(EXAMPLES + "/cd/answers.txt");
  // Without CR LF pairs in the example, the replacements below would change nothing and the test
  // would pass without testing anything.
  ASSERT_NE(crlf.find("\r\n"), std::string::npos);
  auto made = run_redirected(BIN + "/tulvan", {}, directory_.path(), crlf);
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const std::string cd = directory_.read("TRAVEL.CD");
  ASSERT_EQ(cd.size(), 4u * 230u);
  // The same answers with line feeds alone, as editors here write them, and
  // with carriage returns alone.
  for (std::string line_end : {"\n", "\r"}) {
    std::string answers = crlf;
    // The new line end is one character long, so the search goes on at `at + 1`, just behind it. A
    // CR just written can then never be taken as the start of another pair.
    for (std::size_t at = answers.find("\r\n"); at != std::string::npos; at = answers.find("\r\n", at + 1))
      answers.replace(at, 2, line_end);
    const char* name = line_end == "\n" ? "LF" : "CR";
    // Removes the earlier result, so that the file compared below can only come from this run.
    std::filesystem::remove(directory_.file("TRAVEL.CD"));
    auto again = run_redirected(BIN + "/tulvan", {}, directory_.path(), answers);
    EXPECT_EQ(again.exit_code, 0) << name << ": " << again.output;
    EXPECT_EQ(directory_.read("TRAVEL.CD"), cd) << name;
    EXPECT_EQ(again.output, made.output) << name;
  }
}

TEST_F(EndToEndTest, KestrinAtATerminalPagesAConvertedFile) {
  copy_overlays();
  ASSERT_EQ(run_redirected(BIN + "/morvelt", {}, directory_.path()).exit_code, 0);
  PtyScreen screen;
  screen.start(BIN + "/kestrin", {"castle.ovl", "40"}, directory_.path());
  ASSERT_TRUE(screen.wait_for("(Hit key to begin dumping file to screen)"));
  EXPECT_NE(screen.screen_text().find("File: CASTLE.OVL"), std::string::npos);
  screen.type(" ");
  ASSERT_TRUE(screen.wait_for("Hit a key... ( 24 )")) << screen.screen_text();
  // The pause line is bright white on black.
  int row = 1;
  while (row <= 24 && screen.row(row).rfind("Hit a key...", 0) != 0) ++row;
  auto cell = screen.cell(row, 1);
  // Bright white may arrive as colour 15 or as colour 7 with bold, and both are accepted.
  EXPECT_TRUE(cell.foreground == 15 || (cell.foreground == 7 && cell.bold));
  std::size_t pauses = 1;
  // `wait_exit(100)` gives a negative value while the program still runs, and each round then
  // types one more key. The limit of 20 turns a program that never ends into a failure instead of
  // an endless loop.
  while (screen.exited() == false && screen.wait_exit(100) < 0) {
    screen.type(" ");
    screen.settle(50);
    ++pauses;
    ASSERT_LT(pauses, 20u);
  }
  EXPECT_TRUE(screen.echo_and_canonical_on());
  EXPECT_TRUE(screen.cursor_visible());
}

TEST_F(EndToEndTest, TulvanAtATerminalTakesTypedAnswers) {
  PtyScreen screen;
  screen.start(BIN + "/tulvan", {}, directory_.path());
  // Waits for the question before typing, so an answer cannot go to the wrong one. The ASSERT
  // leaves only this lambda; the test itself goes on to the next answer.
  auto answer = [&](const std::string& question, const std::string& typed) {
    ASSERT_TRUE(screen.wait_for(question)) << screen.screen_text();
    screen.settle(30);
    screen.type(typed + "\r");
  };
  answer("Filename?", "mine.cd");
  answer("Default Artist?", "Solo");
  answer("CD Title?", "First Tries");
  answer("Track 1----", "");
  answer("Song?", "Opening");
  answer("Time (seconds) ?", "61");
  answer("Track 2----", "**");
  answer("Song? ", "");
  screen.settle(30);
  screen.type("\r");
  ASSERT_EQ(screen.wait_exit(), 0);
  // One record holds the default artist and title and one holds track 1. The track answered with
  // `**` adds none.
  EXPECT_EQ(directory_.read("MINE.CD").size(), 2u * 230u);
  EXPECT_TRUE(screen.echo_and_canonical_on());
}

}  // namespace
