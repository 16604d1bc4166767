// The real tulvan driven through redirected standard input; the CD file
// checked byte for byte.
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/cd_record_bytes.h"
#include "tests/support/error_report.h"
#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

using testing_support::cd_record_bytes;
using testing_support::RunResult;

// Runs the program on a fixed script of answers and judges it by its output, its exit code and the
// bytes of the file it leaves. typed() turns the answers into keystrokes, run() feeds them in, and
// file_bytes() reads the result from the same directory_. The expected file is a row of 230-byte
// records: first the disc, with the default artist, the title and a time of 0, then one record for
// each finished track.
class TulvanTest : public ::testing::Test {
 protected:
  RunResult run(const std::string& typed) {
    return testing_support::run_redirected(PROGRAM_DIR "/tulvan", {}, directory_.path(), typed);
  }
  // The name goes in as the program stores it, in capitals: the answer cd.dat is read back as
  // CD.DAT.
  std::string file_bytes(const std::string& name) const { return directory_.read(name); }
  fs::path path() const { return directory_.path(); }

  // GoogleTest builds a new fixture for each test, so files are shared between the runs of one
  // test but not between tests.
  testing_support::TemporaryDirectory directory_;
};

// Answers as typed at the keyboard: each ends with Enter.
std::string typed(const std::vector<std::string>& answers) {
  std::string bytes;
  // An empty answer becomes a lone carriage return, so {"a", ""} gives "a\r\r".
  for (const std::string& answer : answers) bytes += answer + "\r";
  return bytes;
}

void expect_report(const RunResult& result, const std::string& message) {
  // regex_match has to cover the whole output, so the front part takes in everything printed
  // before the report. It is [\s\S] because a plain dot does not match line ends.
  const std::regex report("[\\s\\S]*" + testing_support::report_pattern(message, "TULVAN"));
  EXPECT_TRUE(std::regex_match(result.output, report)) << "output: " << result.output;
  EXPECT_EQ(result.exit_code, 255);
}

TEST_F(TulvanTest, ThreeTracksMakeFourRecords) {
  // After the three opening answers they go in threes: artist, song, time. The empty artist of the
  // second track becomes Various and its empty time 0. The last three quit, and "ignored" and 5
  // reach no record.
  const RunResult result = run(typed({"cd.dat", "Various", "Best Of", "Ann", "First", "300", "", "Second", "",
                                      "Bob", "Third", "-2", "**", "ignored", "5"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(file_bytes("CD.DAT"),
            cd_record_bytes("Various", "Best Of", 0) + cd_record_bytes("Ann", "First", 300) +
                cd_record_bytes("Various", "Second", 0) + cd_record_bytes("Bob", "Third", -2));
}

TEST_F(TulvanTest, SecondsAreLittleEndian) {
  run(typed({"cd.dat", "A", "T", "", "S", "300", "**", "", ""}));
  const std::string bytes = file_bytes("CD.DAT");
  ASSERT_EQ(bytes.size(), 460u);
  // The time is the last two bytes of a record, at 228 and 229. Here 44 + 1 * 256 = 300, in the
  // second record, which starts at 230.
  EXPECT_EQ(static_cast<unsigned char>(bytes[230 + 228]), 44);
  EXPECT_EQ(static_cast<unsigned char>(bytes[230 + 229]), 1);
}

TEST_F(TulvanTest, QuittingAtTheFirstTrackLeavesTheDiscRecordOnly) {
  // The disc record is in the file although no track follows it.
  const RunResult result = run(typed({"cd.dat", "Various", "Title", "**", "song", "12"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(file_bytes("CD.DAT"), cd_record_bytes("Various", "Title", 0));
}

TEST_F(TulvanTest, AnEmptyArtistTakesADefaultArtistOfQuitAndEnds) {
  // The empty artist is replaced by the default before the check for quitting, so a default of **
  // ends the program at the first track, while the disc record still holds ** as its artist.
  run(typed({"cd.dat", "**", "Title", "", "song", "12"}));
  EXPECT_EQ(file_bytes("CD.DAT"), cd_record_bytes("**", "Title", 0));
}

TEST_F(TulvanTest, AnswersAreCutOrPaddedToTheirFields) {
  const std::string sixty(60, 'x');
  const std::string long_default = "D" + std::string(59, 'd');
  // The quotes are dropped from the second song, while the blanks and the comma inside them are
  // kept. The first song is empty and gives a blank field.
  run(typed({"cd.dat", long_default, sixty, sixty, "", "1", "", "\"  quoted, kept  \"", "2", "**", "", ""}));
  EXPECT_EQ(file_bytes("CD.DAT"), cd_record_bytes(long_default, sixty, 0) + cd_record_bytes(sixty, "", 1) +
                                      cd_record_bytes(long_default, "  quoted, kept  ", 2));
}

TEST_F(TulvanTest, TimesThatNeedARedoNeverReachTheFile) {
  // Only the time is asked again, so the five tries for song S follow each other without a new
  // artist or song. 40000 and -32769 lie outside the signed 16-bit range, &HFFFF is taken as -1,
  // and 13.5 is stored as 14.
  const RunResult result = run(typed({"cd.dat", "A", "T", "", "S", "abc", "12abc", "40000", "-32769",
                                      "&HFFFF", "", "S2", "13.5", "**", "", ""}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(file_bytes("CD.DAT"),
            cd_record_bytes("A", "T", 0) + cd_record_bytes("A", "S", -1) + cd_record_bytes("A", "S2", 14));
  // Each rejected time asks again with the same prompt.
  const std::string redo = "\r\n\r\nRedo from start\r\n  Time (seconds) ?";
  // A number out of range puts Overflow in front of the redo message; text that is no number gets
  // the redo message alone.
  const std::string overflow = "\r\n\r\nOverflow\r\nRedo from start\r\n  Time (seconds) ?";
  EXPECT_NE(result.output.find("  Time (seconds) ?abc" + redo + "12abc" + redo + "40000" + overflow +
                               "-32769" + overflow + "&HFFFF\r\n"),
            std::string::npos)
      << result.output;
}

// The disc record and 199 tracks make 200 records, and 200 * 230 = 46000 bytes. The program then
// ends by itself, without a ** answer.
TEST_F(TulvanTest, NineteenNineTracksFillTheFileAndEndWithoutAnotherQuestion) {
  std::vector<std::string> answers{"cd.dat", "Various", "Many"};
  std::string expected = cd_record_bytes("Various", "Many", 0);
  for (int track = 1; track <= 199; ++track) {
    answers.push_back("Artist " + std::to_string(track));
    answers.push_back("Song " + std::to_string(track));
    answers.push_back(std::to_string(track * 10));
    expected +=
        cd_record_bytes("Artist " + std::to_string(track), "Song " + std::to_string(track), track * 10);
  }
  // One answer too many: a further question would take it and echo it, and the last check looks
  // for that echo.
  answers.push_back("never asked");
  const RunResult result = run(typed(answers));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(file_bytes("CD.DAT").size(), 46000u);
  // Compared inside EXPECT_TRUE, so a mismatch does not print both long strings.
  EXPECT_TRUE(file_bytes("CD.DAT") == expected);
  EXPECT_NE(result.output.find("----Track 199----\r\n"), std::string::npos);
  EXPECT_EQ(result.output.find("----Track 200----"), std::string::npos);
  EXPECT_EQ(result.output.find("never asked"), std::string::npos);
}

TEST_F(TulvanTest, ALongerFileKeepsItsRecordsBeyondTheNewOnes) {
  // Ten old records of a byte that the new ones do not hold. The disc and two tracks overwrite the
  // first 3 * 230 = 690 bytes, and the other seven records must stay as they were, so the file is
  // not cut to the new length.
  directory_.write("OLD.CD", std::string(10 * 230, '\xEE'));
  run(typed({"old.cd", "New", "Disc", "", "One", "60", "", "Two", "120", "**", "", ""}));
  const std::string bytes = file_bytes("OLD.CD");
  ASSERT_EQ(bytes.size(), 2300u);
  EXPECT_EQ(bytes.substr(0, 690), cd_record_bytes("New", "Disc", 0) + cd_record_bytes("New", "One", 60) +
                                      cd_record_bytes("New", "Two", 120));
  EXPECT_EQ(bytes.substr(690), std::string(7 * 230, '\xEE'));
}

TEST_F(TulvanTest, AnEmptyFileNameIsABadFileNameOrNumber) {
  const RunResult result = run(typed({"", "Various"}));
  // The second answer is there to be read, so the report comes from the empty name and not from
  // input running out.
  expect_report(result, "Bad file name or number");
  EXPECT_TRUE(fs::is_empty(path()));
}

TEST_F(TulvanTest, AnUnusableFileNameEndsBeforeAnythingIsWritten) {
  // Nothing follows the name in the input. Had the program gone on to the next question, it would
  // report the end of input instead.
  expect_report(run(typed({"a<b.cd"})), "Bad file name");
  expect_report(run(typed({"nodir\\x.cd"})), "Path not found");
  EXPECT_TRUE(fs::is_empty(path()));
}

TEST_F(TulvanTest, TheEndOfInputKeepsTheRecordsWrittenBefore) {
  // The last piece is added outside typed() and so has no Enter: the input stops in the middle of
  // the second track's song.
  const RunResult result =
      run(typed({"cd.dat", "Various", "Title", "Ann", "One", "61", "Bob"}) + "Unfinished so");
  expect_report(result, "Input past end of file");
  EXPECT_EQ(file_bytes("CD.DAT"), cd_record_bytes("Various", "Title", 0) + cd_record_bytes("Ann", "One", 61));
}

TEST_F(TulvanTest, TheDialogueAsWritten) {
  const RunResult result = run(typed({"cd.dat", "Various", "Title", "", "Song", "42", "**", "x", "1"}));
  const std::string start = "Program to make CD files for LUM\r\n\r\nCurrent directory is ";
  ASSERT_EQ(result.output.substr(0, start.size()), start);
  const std::size_t line_end = result.output.find("\r\n", start.size());
  // Without a line end the substr calls below would start from npos, and the last one would throw.
  ASSERT_NE(line_end, std::string::npos);
  // The current directory as a drive, a colon, a backslash and the path.
  EXPECT_TRUE(std::regex_match(result.output.substr(start.size(), line_end - start.size()),
                               std::regex("[A-Z]:\\\\[^\r\n]*")));
  // The artist prompt ends in two blanks, which stay when the answer is empty, while the time
  // prompt has none, so 42 stands right behind the question mark. Quitting with ** still asks for
  // the song and the time.
  EXPECT_EQ(result.output.substr(line_end),
            "\r\n"
            "Filename? cd.dat\r\n"
            "Default Artist? Various\r\n"
            "CD Title? Title\r\n"
            "----Track 1----\r\n"
            "  Artist (ENTER=Various, **=QUIT) ?  \r\n"
            "  Song? Song\r\n"
            "  Time (seconds) ?42\r\n"
            "----Track 2----\r\n"
            "  Artist (ENTER=Various, **=QUIT) ?  **\r\n"
            "  Song? x\r\n"
            "  Time (seconds) ?1\r\n");
  EXPECT_EQ(result.exit_code, 0);
}

TEST_F(TulvanTest, ARedoOfTheTitleRepeatsNothingButTheCursor) {
  // A text answer with something behind its closing quote is refused.
  const RunResult result = run(typed({"cd.dat", "Various", "\"Title\" x", "Title", "**", "", ""}));
  // The second answer stands alone on its row, as the prompt "CD Title?" is not printed again,
  // unlike the time prompt after a redo.
  EXPECT_NE(result.output.find("CD Title? \"Title\" x\r\n\r\nRedo from start\r\nTitle\r\n----Track 1----"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(file_bytes("CD.DAT"), cd_record_bytes("Various", "Title", 0));
}

}  // namespace
