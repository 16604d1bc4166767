// The real morvelt program on real directories, output redirected: its
// bytes on standard output, its exit codes and what it leaves on the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "overlay_converter/new_layout_check.h"
#include "tests/support/error_report.h"
#include "tests/support/morvelt_overlay_files.h"
#include "tests/support/read_file.h"
#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using morvelt_test::new_code_line;
using testing_support::read_file;
using testing_support::reported_message;
using testing_support::run_redirected;
using testing_support::TemporaryDirectory;

// Starts the built program as a separate process inside temporary directories and checks its
// output, its exit code and the files it leaves. The expected result is not stored:
// expected_conversion() derives it from the old example by line number, and the tests compare it
// with the converted bytes. Examples are copied or read into a temporary directory first, so the
// originals stay in the old layout and can be read again for the comparison. PROGRAM_DIR must be a
// string literal supplied by the build, since it is joined to the text after it.
const std::string MORVELT = PROGRAM_DIR "/morvelt";
const fs::path EXAMPLES = fs::path(SOURCE_DIR) / "examples" / "overlays";

// The screen line of a file: the directory and the name run together.
std::string screen_line(const TemporaryDirectory& directory, const std::string& name) {
  return directory.dos_path() + name + "\r\n";
}

// The old example file as the new layout: every 13th line of the entries is
// a code line that gains its zone blanks and the number 1, and each of the
// four wide-table rows (old lines 924 to 1003) gains a last line of 0.
std::string expected_conversion(const std::string& old_bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits at each CR LF; bytes after the last one are dropped, so the input has to end in a line
  // end to be compared whole.
  for (std::size_t end = old_bytes.find("\r\n"); end != std::string::npos;
       end = old_bytes.find("\r\n", start)) {
    lines.push_back(old_bytes.substr(start, end - start));
    start = end + 2;
  }
  std::string bytes;
  for (std::size_t n = 1; n <= lines.size(); ++n) {
    const std::string& line = lines[n - 1];
    bytes += n <= 663 && n % 13 == 0 ? new_code_line(line) : line + "\r\n";
    if (n >= 924 && n <= 1003 && (n - 923) % 20 == 0) bytes += " 0 \r\n";
  }
  return bytes;
}

// Collects the lines, each with its line end, without regard to order, because a directory listing
// has no fixed order. Repeated lines merge and a tail without a line end is lost, so a caller that
// cares must check the length as well.
std::set<std::string> lines_of(const std::string& output) {
  std::set<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = output.find("\r\n"); end != std::string::npos; end = output.find("\r\n", start)) {
    lines.insert(output.substr(start, end + 2 - start));
    start = end + 2;
  }
  return lines;
}

TEST(MorveltProgram, ConvertsTheExamplesAndLeavesThemAloneTheSecondTime) {
  TemporaryDirectory directory;
  std::set<std::string> expected_lines;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(EXAMPLES)) {
    const std::string name = entry.path().filename().string();
    fs::copy_file(entry.path(), directory.file(name));
    names.push_back(name);
    expected_lines.insert(screen_line(directory, name));
  }
  // A new example file needs this count changed too.
  ASSERT_EQ(names.size(), 4u);

  const auto first = run_redirected(MORVELT, {}, directory.path());
  EXPECT_EQ(first.exit_code, 0) << first.output;
  EXPECT_EQ(lines_of(first.output), expected_lines);
  // The total length catches what the set comparison cannot see: a line printed twice or stray
  // text after the last line end.
  EXPECT_EQ(first.output.size(), [&] {
    std::size_t size = 0;
    for (const std::string& line : expected_lines) size += line.size();
    return size;
  }());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string converted = directory.read(name);
    EXPECT_EQ(converted, expected_conversion(read_file(EXAMPLES / name)));
    EXPECT_EQ(morvelt_test::count_lines(converted), 1019u);
    EXPECT_TRUE(morvelt::reads_as_new_layout(converted));
  }
  // The mines' selected entry is of kind 13 and names its record file.
  EXPECT_TRUE(fs::exists(directory.file("MINES.REC")));
  EXPECT_EQ(fs::file_size(directory.file("MINES.REC")), 0u);

  std::vector<std::string> after_first;
  for (const std::string& name : names) after_first.push_back(directory.read(name));
  const auto second = run_redirected(MORVELT, {}, directory.path());
  EXPECT_EQ(second.exit_code, 0);
  // Compared as whole strings, so the second run must also list the files in the same order.
  EXPECT_EQ(second.output, first.output);
  for (std::size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(directory.read(names[k]), after_first[k]) << names[k];
  }
}

TEST(MorveltProgram, AnEmptyDirectoryGivesNoOutput) {
  TemporaryDirectory directory;
  const auto result = run_redirected(MORVELT, {}, directory.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
}

TEST(MorveltProgram, ReportsBadFilesAndLeavesThemAsTheyWere) {
  std::string binary(65536, '\0');
  // A fixed start value gives the same bytes in every run, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (char& c : binary) {
    state = state * 1664525u + 1013904223u;
    // Takes the top 8 bits; with arithmetic modulo 2 to the 32nd the low bits repeat after very
    // few steps, and the lowest one merely alternates here.
    c = static_cast<char>(state >> 24);
  }
  const std::string castle = read_file(EXAMPLES / "CASTLE.OVL");
  morvelt_test::OldOverlay itself = morvelt_test::sample_overlay();
  itself.entry_values[3][7] = " 13";
  // The overlay names itself as its record file, so this text must match the name the file is
  // written under below.
  itself.entry_texts[3] = "BAD.OVL";
  // A byte 26 ends the input, so the second case stops after 200 bytes although more follow. In
  // the last case the 40000 inserted letters make one line longer than a text can hold.
  const std::pair<std::string, std::string> cases[] = {
      {castle.substr(0, castle.size() / 3), "Input past end of file"},
      {castle.substr(0, 200) + "\x1a" + castle.substr(200), "Input past end of file"},
      {morvelt_test::old_layout(itself), "File already open"},
      {castle.substr(0, 100) + std::string(40000, 'x') + castle.substr(100), "Out of string space"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    TemporaryDirectory directory;
    directory.write("BAD.OVL", bytes);
    const auto result = run_redirected(MORVELT, {}, directory.path());
    EXPECT_EQ(result.exit_code, 255);
    // The file's line is printed before its content is refused, so it comes ahead of the report.
    EXPECT_EQ(result.output.substr(0, screen_line(directory, "BAD.OVL").size()),
              screen_line(directory, "BAD.OVL"));
    EXPECT_EQ(reported_message(result.output, "MORVELT"), message) << result.output;
    EXPECT_EQ(directory.read("BAD.OVL"), bytes);
    // Exactly one entry: neither a record file nor a partly written copy may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
  }
  // Random bytes end in some numbered error, never a crash or a hang.
  TemporaryDirectory directory;
  directory.write("BAD.OVL", binary);
  const auto result = run_redirected(MORVELT, {}, directory.path());
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_NE(reported_message(result.output, "MORVELT"), "") << result.output;
  EXPECT_EQ(directory.read("BAD.OVL"), binary);
}

TEST(MorveltProgram, KeepsPermissionsAndLinks) {
  TemporaryDirectory directory;
  TemporaryDirectory elsewhere;
  const std::string castle = read_file(EXAMPLES / "CASTLE.OVL");
  directory.write("A.OVL", castle);
  fs::permissions(directory.file("A.OVL"), fs::perms(0640));
  elsewhere.write("castle.data", castle);
  // The target lies in another directory and does not end in .OVL, so it can be converted only
  // through the link.
  fs::create_symlink(elsewhere.file("castle.data"), directory.file("B.OVL"));

  const auto result = run_redirected(MORVELT, {}, directory.path());
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(directory.read("A.OVL"), expected_conversion(castle));
  EXPECT_EQ(fs::status(directory.file("A.OVL")).permissions(), fs::perms(0640));
  // is_symlink() looks at the link itself, so it would notice a plain file put in its place.
  EXPECT_TRUE(fs::is_symlink(directory.file("B.OVL")));
  EXPECT_EQ(elsewhere.read("castle.data"), expected_conversion(castle));
}

TEST(MorveltProgram, AFileTheUserMayNotWriteFailsAndStays) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TemporaryDirectory directory;
  const std::string castle = read_file(EXAMPLES / "CASTLE.OVL");
  directory.write("A.OVL", castle);
  // Set after the write, which needs the file writable. The directory stays writable, so the
  // refusal has to come from the file's own permissions.
  fs::permissions(directory.file("A.OVL"), fs::perms(0444));
  const auto result = run_redirected(MORVELT, {}, directory.path());
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_EQ(reported_message(result.output, "MORVELT"), "Path/File access error");
  EXPECT_EQ(directory.read("A.OVL"), castle);
}

}  // namespace
