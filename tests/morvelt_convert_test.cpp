// The converter run in this process on real temporary directories: what a
// conversion makes of a file, the record file step, the errors, and the
// files that must be left as they are.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "conventions/files.h"
#include "conventions/program.h"
#include "overlay_converter/convert_all_overlays.h"
#include "overlay_converter/load_save_overlay.h"
#include "ports/terminal_device.h"
#include "testing/fake_terminal.h"
#include "testing/test_runtime.h"
#include "tests/support/error_report.h"
#include "tests/support/morvelt_overlay_files.h"
#include "tests/support/temporary_directory.h"

namespace {

using morvelt_test::new_layout;
using morvelt_test::old_layout;
using morvelt_test::OldOverlay;
using morvelt_test::quarter_text;
using morvelt_test::sample_overlay;
using testing_support::report_pattern;
using namespace std::string_literals;

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal_.output_terminal = false;
    terminal_.input_terminal = false;
    dos_directory_ = conventions::current_directory();
  }

  // MORVELT's main routine over the directory; its exit code.
  int run() { return run(morvelt::convert_all_overlays); }
  int run(void (*routine)()) {
    terminal_.output.clear();
    return use_.run("MORVELT", {}, routine);
  }

  // The screen line of one file: the directory and the name run together.
  std::string screen_line(const std::string& name) { return dos_directory_ + name + "\r\n"; }

  void write(const std::string& name, const std::string& bytes) { directory_.write(name, bytes); }
  std::string read(const std::string& name) { return directory_.read(name); }
  bool exists(const std::string& name) { return std::filesystem::exists(directory_.file(name)); }
  std::size_t entry_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory_.path())) ++count;
    return count;
  }

  // Runs over a directory of the one file XA.OVL holding `bytes`; expects
  // the report of `message` and the file as it was.
  void expect_refused(const std::string& bytes, const std::string& message) {
    write("XA.OVL", bytes);
    EXPECT_EQ(run(), 255);
    const std::string line = screen_line("XA.OVL");
    EXPECT_EQ(terminal_.output.substr(0, line.size()), line);
    EXPECT_TRUE(std::regex_match(terminal_.output.substr(std::min(line.size(), terminal_.output.size())),
                                 std::regex(report_pattern(message, "MORVELT"))))
        << terminal_.output;
    EXPECT_EQ(read("XA.OVL"), bytes) << "the file must stay as it was";
  }

  testing_support::EnteredDirectory directory_;
  testing_support::FakeTerminal terminal_;
  testing_support::TestRuntime use_{terminal_};
  std::string dos_directory_;  // the temporary directory as the library names it
};

TEST_F(ConvertTest, MakesTheNewLayoutOfAnOldFileByteForByte) {
  const OldOverlay overlay = sample_overlay();
  ASSERT_EQ(morvelt_test::count_lines(old_layout(overlay)), 1015u);
  write("XA.OVL", old_layout(overlay));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(terminal_.output, screen_line("XA.OVL"));
  const std::string converted = read("XA.OVL");
  EXPECT_EQ(morvelt_test::count_lines(converted), 1019u);
  EXPECT_EQ(converted, new_layout(overlay));
  EXPECT_EQ(entry_count(), 1u) << "nothing left beside the file";
  // The save escapes the codes in the data set itself.
  write("XB.OVL", old_layout(overlay));
  morvelt::OverlayDataSet data_set;
  for (const float mode : {morvelt::OVERLAY_LOAD, morvelt::OVERLAY_SAVE}) {
    std::string name = dos_directory_ + "\\XB.OVL";
    morvelt::load_save_overlay(data_set, name, mode);
  }
  EXPECT_EQ(data_set.entries[5].code, "\x01\x02");
  EXPECT_EQ(data_set.entries[6].code, "  ");
}

TEST_F(ConvertTest, ConvertsEveryFileOnceAndIgnoresOthers) {
  OldOverlay a = sample_overlay();
  OldOverlay b = sample_overlay();
  b.trailer_text = "second file";
  b.wide_values[3][19] = "-32768";
  write("A.OVL", old_layout(a));
  write("B.OVL", old_layout(b));
  write("NOTES.TXT", "not an overlay\r\n");
  ASSERT_EQ(mkdir(directory_.file("DIR.OVL").c_str(), 0755), 0);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read("A.OVL"), new_layout(a));
  EXPECT_EQ(read("B.OVL"), new_layout(b));
  EXPECT_EQ(read("NOTES.TXT"), "not an overlay\r\n");
  EXPECT_TRUE(terminal_.output == screen_line("A.OVL") + screen_line("B.OVL") ||
              terminal_.output == screen_line("B.OVL") + screen_line("A.OVL"))
      << terminal_.output;
}

TEST_F(ConvertTest, AnEmptyDirectoryWritesNothing) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(terminal_.output, "");
}

TEST_F(ConvertTest, ReadsLinesEndingInALineFeedAloneAsOneField) {
  // "1.5" LF "2.5" LF is one numeric field: 1.52 (the second point ends it).
  OldOverlay overlay = sample_overlay();
  overlay.entry_values[0][0] = " 1.52";
  overlay.entry_values[0][1] = " 9";  // its blank ends the field
  std::string bytes = old_layout(overlay);
  const std::string first_line = " 1.52 \r\n";
  ASSERT_EQ(bytes.substr(0, first_line.size()), first_line);
  bytes.replace(0, first_line.size(), "1.5\n2.5\n");
  write("XA.OVL", bytes);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read("XA.OVL"), new_layout(overlay));
}

TEST_F(ConvertTest, RefusesFilesThatEndTooSoon) {
  const std::string whole = old_layout(sample_overlay());
  std::string with_end_mark = whole;
  with_end_mark.insert(with_end_mark.find("Room 1,"), "\x1a");
  std::string line_feeds_alone = whole;
  for (std::size_t at = line_feeds_alone.find('\r'); at != std::string::npos;
       at = line_feeds_alone.find('\r', at)) {
    line_feeds_alone.erase(at, 1);
  }
  const std::string cases[] = {
      "",
      whole.substr(0, 1),
      whole.substr(0, whole.size() / 2),
      whole.substr(0, whole.rfind("\r\n", whole.size() - 3) + 2),  // the last value missing
      with_end_mark,                                               // a byte 26 in a text
      line_feeds_alone,
      std::string(5000, '\0'),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    expect_refused(bytes, "Input past end of file");
  }
}

TEST_F(ConvertTest, RefusesLinesLongerThanAText) {
  OldOverlay long_text = sample_overlay();
  long_text.group_lines[10][20] = std::string(32768, 'x');
  OldOverlay long_number = sample_overlay();
  long_number.wide_values[1][1] = " " + std::string(40000, '7');
  expect_refused(old_layout(long_text), "Out of string space");
  expect_refused(old_layout(long_number), "Out of string space");
}

TEST_F(ConvertTest, RefusesNumbersOutsideTheirRange) {
  OldOverlay too_big = sample_overlay();
  too_big.group_numbers[4] = " 40000";
  OldOverlay bad_mark = sample_overlay();
  bad_mark.triple_values[2] = " 2.5%";
  OldOverlay beyond_single = sample_overlay();
  beyond_single.trailer_values[9] = " 1E+39";
  expect_refused(old_layout(too_big), "Overflow");
  expect_refused(old_layout(bad_mark), "Type mismatch");
  expect_refused(old_layout(beyond_single), "Overflow");
}

// A load and a save of the name in `given_name`, as the batch driver calls them.
std::string given_name;
std::string name_after_load;
void load_and_save_given_name() {
  morvelt::OverlayDataSet data_set;
  std::string name = given_name;
  morvelt::load_save_overlay(data_set, name, morvelt::OVERLAY_LOAD);
  name_after_load = name;
  name = given_name;
  morvelt::load_save_overlay(data_set, name, morvelt::OVERLAY_SAVE);
}

TEST_F(ConvertTest, AddsTheExtensionToANameWithoutADrive) {
  const OldOverlay overlay = sample_overlay();
  write("XA1.OVL", old_layout(overlay));
  given_name = "xa1";
  EXPECT_EQ(run(load_and_save_given_name), 0) << terminal_.output;
  EXPECT_EQ(name_after_load, "XA1") << "upper-cased in place";
  EXPECT_EQ(read("XA1.OVL"), new_layout(overlay));

  given_name = "xa";  // two characters: no file, the first read fails
  EXPECT_EQ(run(load_and_save_given_name), 255);
  EXPECT_TRUE(
      std::regex_match(terminal_.output, std::regex(report_pattern("Bad file name or number", "MORVELT"))));
  given_name = "xa1.ovl";  // the added extension makes a second dot
  EXPECT_EQ(run(load_and_save_given_name), 255);
  EXPECT_TRUE(std::regex_match(terminal_.output, std::regex(report_pattern("Bad file name", "MORVELT"))));
}

// ---- The record file step ---------------------------------------------------

struct SelectionCase {
  std::string selected_entry;
  std::string kind;     // of the entries 2, 3 and 4
  std::string created;  // the record file made, or empty
};

class RecordFileTest : public ConvertTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(RecordFileTest, OpensTheSelectedEntrysFileOnlyForKind13) {
  const SelectionCase& c = GetParam();
  OldOverlay overlay = sample_overlay();
  const char* names[] = {"TWO.REC", "THREE.REC", "FOUR.REC"};
  for (int e = 2; e <= 4; ++e) {
    overlay.entry_values[e][7] = c.kind;
    overlay.entry_texts[e] = names[e - 2];
  }
  overlay.entry_values[50][7] = c.kind;
  overlay.entry_texts[50] = "FIFTY.REC";
  overlay.entry_values[0][7] = c.kind;
  overlay.entry_texts[0] = "ZERO.REC";
  overlay.selected_entry = c.selected_entry;
  write("XA.OVL", old_layout(overlay));
  EXPECT_EQ(run(), 0) << terminal_.output;
  EXPECT_EQ(read("XA.OVL"), new_layout(overlay));
  EXPECT_EQ(entry_count(), c.created.empty() ? 1u : 2u);
  if (!c.created.empty()) {
    EXPECT_TRUE(exists(c.created));
    EXPECT_EQ(read(c.created), "") << "created empty";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, RecordFileTest,
    ::testing::Values(SelectionCase{" 3", " 13", "THREE.REC"}, SelectionCase{" 3", " 12.999", ""},
                      SelectionCase{" 3", " 13.001", ""},
                      // Halves go to the even neighbour.
                      SelectionCase{" 2.5", " 13", "TWO.REC"}, SelectionCase{" 3.5", " 13", "FOUR.REC"},
                      SelectionCase{" 2.501", " 13", "THREE.REC"}, SelectionCase{" 50.5", " 13", "FIFTY.REC"},
                      SelectionCase{"-.5", " 13", "ZERO.REC"},
                      // Outside the entries: no step, the conversion goes on.
                      SelectionCase{" 51", " 13", ""}, SelectionCase{"-1", " 13", ""},
                      SelectionCase{"-32769", " 13", ""}, SelectionCase{" 1E+30", " 13", ""}));

TEST_F(ConvertTest, KeepsTheBytesOfARecordFileThatExists) {
  OldOverlay overlay = sample_overlay();
  overlay.entry_values[3][7] = " 13";
  overlay.entry_texts[3] = "ROOMS.DAT";
  write("ROOMS.DAT", "0123456789");
  write("XA.OVL", old_layout(overlay));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read("ROOMS.DAT"), "0123456789");
  EXPECT_EQ(read("XA.OVL"), new_layout(overlay));
}

TEST_F(ConvertTest, StopsAtARecordFileThatCannotBeOpened) {
  ASSERT_EQ(mkdir(directory_.file("SUB").c_str(), 0755), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"", "Bad file name or number"},
      {"XA.OVL", "File already open"},  // the overlay file itself: the
                                        // save cannot open it
      {"xa.ovl", "File already open"},
      {"*.REC", "Bad file name"},
      {"A<B.REC", "Bad file name"},
      {"NOWHERE\\X.REC", "Path not found"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    OldOverlay overlay = sample_overlay();
    overlay.entry_values[3][7] = " 13";
    overlay.entry_texts[3] = text;
    expect_refused(old_layout(overlay), message);
  }
}

// ---- Files already in the new layout ----------------------------------------

TEST_F(ConvertTest, LeavesAConvertedDirectoryAsItIs) {
  OldOverlay overlay = sample_overlay();
  overlay.entry_values[3][7] = " 13";
  overlay.entry_texts[3] = "ROOMS.DAT";
  write("A.OVL", old_layout(overlay));
  write("B.OVL", old_layout(sample_overlay()));
  ASSERT_EQ(run(), 0);
  const std::string first_output = terminal_.output;
  const std::string a = read("A.OVL");
  const std::string b = read("B.OVL");
  const auto a_time = std::filesystem::last_write_time(directory_.file("A.OVL"));
  ASSERT_EQ(a, new_layout(overlay));

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(terminal_.output, first_output) << "every file still has its screen line";
  EXPECT_EQ(read("A.OVL"), a);
  EXPECT_EQ(read("B.OVL"), b);
  EXPECT_EQ(std::filesystem::last_write_time(directory_.file("A.OVL")), a_time) << "not even rewritten";
  EXPECT_EQ(entry_count(), 3u);
}

TEST_F(ConvertTest, LeavesAHandMadeNewLayoutFileAsItIs) {
  // Read as the old layout this file would shift its trailer; it stays whole.
  // Its trailer value 7 would become the selection, naming entry 3's record file.
  OldOverlay overlay = sample_overlay();
  overlay.trailer_values[7] = " 3";
  overlay.entry_values[3][7] = " 13";
  overlay.entry_texts[3] = "SHIFTED.REC";
  overlay.selected_entry = " 0";
  std::string bytes = new_layout(overlay);
  bytes += "\x1a";  // an end mark behind the last value: nothing is read there
  write("XA.OVL", bytes);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(terminal_.output, screen_line("XA.OVL"));
  EXPECT_EQ(read("XA.OVL"), bytes);
  EXPECT_EQ(entry_count(), 1u) << "no record file opened";
}

TEST_F(ConvertTest, ConvertsAFileThatIsNotQuiteTheNewLayout) {
  // One code line without its number: the file is read as the old layout.
  OldOverlay overlay = sample_overlay();
  std::string bytes = new_layout(overlay);
  const std::size_t first_code_end = bytes.find(" 1 \r\n");
  bytes.erase(first_code_end, 3);
  write("XA.OVL", bytes);
  EXPECT_EQ(run(), 0);
  EXPECT_NE(read("XA.OVL"), bytes);
  EXPECT_EQ(morvelt_test::count_lines(read("XA.OVL")), 1019u);
}

}  // namespace
