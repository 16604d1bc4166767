// DOS names of host names, name resolving, the current directory, and the
// way from DOS names to host files on the fake and on real directories.
#include "dos_files/dos_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "conventions/files.h"
#include "conventions/text_files.h"
#include "dos_files/file_name_resolving.h"
#include "dos_files/host_places.h"
#include "testing/fake_file_system.h"
#include "testing/test_runtime.h"
#include "tests/support/error_of.h"
#include "tests/support/temporary_directory.h"

namespace conventions {
namespace {

using testing_support::error_of;
using testing_support::FakeFileSystem;
using testing_support::FileOperation;

// ---- The naming rule -------------------------------------------------------

struct NamingCase {
  // The two lists run in parallel: `dos_names[i]` is the name expected for `host_names[i]`. Whole
  // vectors are compared, so a new row needs as many entries on both sides, in the same order.
  std::vector<std::string> host_names;
  std::vector<std::string> dos_names;
};

// Each row is a whole directory, because a name can depend on its neighbours. An alias drops
// spaces, `+`, `=` and all dots but the last, then keeps up to six characters, adds `~` and a
// number, and cuts the extension to three: "longfilename.text" becomes LONGFI~1.TEX and "a.b.c"
// becomes AB~1.C. A space alone does not force an alias, so "a b.txt" stays A B.TXT.
TEST(DosNames, EveryHostNameGetsOneDosName) {
  const NamingCase cases[] = {
      {{"README.TXT"}, {"README.TXT"}},
      {{"readme.txt"}, {"README.TXT"}},
      {{"Makefile"}, {"MAKEFILE"}},
      // The exact upper-case name keeps it; the other spelling gets an alias.
      {{"readme.txt", "README.TXT"}, {"README~1.TXT", "README.TXT"}},
      // Between two spellings that are not upper case, the first in byte order.
      {{"readme.txt", "Readme.txt"}, {"README~1.TXT", "README.TXT"}},
      {{"My Documents"}, {"MYDOCU~1"}},
      {{"a b.txt"}, {"A B.TXT"}},
      {{".bashrc", ".config.json"}, {"BASHRC~1", "CONFIG~1.JSO"}},
      {{"longfilename.text"}, {"LONGFI~1.TEX"}},
      {{"a.b.c"}, {"AB~1.C"}},
      {{"A+B=C.TXT"}, {"ABC~1.TXT"}},
      {{"data."}, {"DATA~1"}},
      // Bytes above 127 are name characters, but no alias takes them.
      {{"\xE6\x97\xA5\xE6\x9C\xAC.txt"}, {"\xE6\x97\xA5\xE6\x9C\xAC.TXT"}},
      {{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"}, {"~1.TXT"}},
      // A host name that looks like an alias is a name like any other.
      {{"longfilename.txt", "LONGFI~1.TXT"}, {"LONGFI~2.TXT", "LONGFI~1.TXT"}},
      {{"report-2024-01.csv", "report-2024-02.csv"}, {"REPORT~1.CSV", "REPORT~2.CSV"}},
  };
  // The failure message prints the first host name of the row, so a row must hold at least one.
  for (const NamingCase& c : cases) {
    EXPECT_EQ(dos_names_of(c.host_names), c.dos_names) << c.host_names.front();
  }
}

// The part before the dot may not pass eight characters, so a longer number takes its room from
// the stem: VERYLO and `~9` make eight, and so do VERYL and `~10`.
TEST(DosNames, AliasesPastNineShortenTheStem) {
  std::vector<std::string> hosts;
  // Counting from 101 to 112 keeps the numbers equally long, so byte order is also the order of
  // creation. With plain 1 to 12, "10" would sort before "2" and the indexes checked below would
  // no longer match the alias numbers.
  for (int i = 1; i <= 12; ++i) hosts.push_back("verylongname" + std::to_string(100 + i) + ".txt");
  const std::vector<std::string> names = dos_names_of(hosts);
  EXPECT_EQ(names[0], "VERYLO~1.TXT");
  EXPECT_EQ(names[8], "VERYLO~9.TXT");
  EXPECT_EQ(names[9], "VERYL~10.TXT");
  EXPECT_EQ(names[11], "VERYL~12.TXT");
}

TEST(DosNames, NamesDependOnWhatTheDirectoryHoldsNotOnItsOrder) {
  std::vector<std::string> hosts = {"Zeta file.txt", "zeta file.txt", "alpha.TXT", "ALPHA.txt",
                                    "Alpha.txt",     ".hidden",       "x",         "zeta~file.txt"};
  // Remembers the name by host name instead of by index, since the indexes move once `hosts` is
  // sorted and permuted.
  std::map<std::string, std::string> first;
  const std::vector<std::string> names = dos_names_of(hosts);
  for (std::size_t i = 0; i < hosts.size(); ++i) first[hosts[i]] = names[i];
  // `next_permutation` stops after the last order in sequence, so the walk must start from the
  // sorted one to go through all of them. Only the first four entries are permuted, which gives 24
  // orders; the other four stay in place.
  std::sort(hosts.begin(), hosts.end());
  do {
    const std::vector<std::string> again = dos_names_of(hosts);
    for (std::size_t i = 0; i < hosts.size(); ++i) ASSERT_EQ(again[i], first[hosts[i]]);
  } while (std::next_permutation(hosts.begin(), hosts.begin() + 4));
  // Sorting a copy brings equal names side by side, so `adjacent_find` reaching the end proves
  // that no two host names share a DOS name.
  std::vector<std::string> unique(names);
  std::sort(unique.begin(), unique.end());
  EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end());
}

TEST(DosNames, NamesGivenOutEarlierAreKept) {
  // "my data a" had ~1; then "my data 0" comes, which sorts before it.
  const std::vector<std::string> hosts = {"my data a", "my data 0", "MYDATA~9", "Short.txt"};
  // With nothing kept, byte order decides: "my data 0" sorts before "my data a" and takes ~1.
  // MYDATA~9 is a valid upper-case name already and keeps itself.
  EXPECT_EQ(dos_names_of(hosts), (std::vector<std::string>{"MYDATA~2", "MYDATA~1", "MYDATA~9", "SHORT.TXT"}));
  // The map leads from a host name to the DOS name it was given before. "gone away" is not in the
  // directory any more, so its entry adds nothing to the result, which still has one name for each
  // host.
  const std::unordered_map<std::string, std::string> kept = {
      {"my data a", "MYDATA~1"}, {"gone away", "GONEAW~1"}, {"Short.txt", "SHORT.TXT"}};
  // Now "my data a" holds on to ~1, and the newcomer has to take the next free number although it
  // sorts first.
  EXPECT_EQ(dos_names_of(hosts, kept),
            (std::vector<std::string>{"MYDATA~1", "MYDATA~2", "MYDATA~9", "SHORT.TXT"}));
  // An exact upper-case short name always has its own name, even over a kept one.
  EXPECT_EQ(dos_names_of({"x file name", "XFILEN~1"}, {{"x file name", "XFILEN~1"}}),
            (std::vector<std::string>{"XFILEN~2", "XFILEN~1"}));
}

TEST(DosNames, ManyNamesWithOneStemStayFastAndDistinct) {
  std::vector<std::string> hosts;
  // All 5000 names reduce to the same stem and extension, so their numbers grow to four digits and
  // the stem shrinks with them, down to three characters as in OVE~1000.OVL.
  for (int i = 0; i < 5000; ++i) hosts.push_back("overlay data set " + std::to_string(i) + ".ovl");
  std::vector<std::string> names = dos_names_of(hosts);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  // Being distinct is not enough: an alias whose stem was not shortened for its number would pass
  // the check above and fail this one.
  EXPECT_TRUE(std::all_of(names.begin(), names.end(), [](const std::string& n) { return is_short_name(n); }));
}

// Stem and extension are matched apart. `*` alone has no extension part, so it matches MAKEFILE
// but not A.OVL, while `*.*` matches both. A `?` may also stand for no character at the end of its
// part, so `A?.TXT` matches A.TXT. Whatever follows a `*` within its part is ignored, which is why
// `A*Z.TXT` matches ABC.TXT.
TEST(DosNames, PatternsMatchTheEightThreeName) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"A.OVL", "*.OVL", true},       {"A.OV", "*.OVL", false},       {"AOVL", "*.OVL", false},
      {"A.OVL", "*.*", true},         {"MAKEFILE", "*.*", true},      {"MAKEFILE", "*", true},
      {"A.OVL", "*", false},          {"MAKEFILE", "*.", true},       {"AB.TXT", "A?.TXT", true},
      {"A.TXT", "A?.TXT", true},      {"ABC.TXT", "A?.TXT", false},   {"ABC.TXT", "A*Z.TXT", true},
      {"DATA.TXT", "DATA.T?", false}, {"DATA.TXT", "DATA.T??", true}, {"DATA.TX", "DATA.T??", true},
      {"DATA.TXT", "DATA.TXT", true}, {"DATA.TXT", "DATA", false},    {"LONGFI~1.TEX", "LONG*.*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matches_pattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

// ---- Resolving names on the fake ---------------------------------------------

class ResolveTest : public ::testing::Test {
 protected:
  // `use_` is built from `fake_`, so `fake_` must stay declared before it. The working directory
  // is set only after the runtime is made; that works because it is not asked for until a test
  // first needs it.
  ResolveTest() : use_(fake_) {
    fake_.add_directory("/work");
    fake_.set_working_directory("/work");
  }
  // The body runs before the members are destroyed, so files left open by a failed test are closed
  // while the runtime and the fake still exist.
  ~ResolveTest() override { close_all_files_after_error(); }
  FakeFileSystem fake_;
  testing_support::TestRuntime use_;
};

// None of the names has to exist: /work is empty, yet `sub\..\x` resolves to C:\WORK\X. A name
// without a dot that is longer than eight characters is split, the next three becoming the
// extension, so "longfilename" gives LONGFILE.NAM. With a dot present only the extension is cut,
// and a long stem is refused in the next test.
TEST_F(ResolveTest, NamesAreResolvedAsText) {
  struct Case {
    const char* name;
    const char* resolved;
    bool wildcard;
  };
  const Case cases[] = {
      {"longfilename", "C:\\WORK\\LONGFILE.NAM", false},
      {"data.text", "C:\\WORK\\DATA.TEX", false},
      {"..\\data.bin", "C:\\DATA.BIN", false},
      {"C:\\\\x.ovl", "C:\\\\X.OVL", false},
      {"c:x", "C:\\WORK\\X", false},
      {"/a/b", "C:\\A\\B", false},
      {".\\a\\.\\b", "C:\\WORK\\A\\B", false},
      {"sub\\..\\x", "C:\\WORK\\X", false},
      {"", "C:\\WORK\\", false},
      {"c:", "C:\\WORK\\", false},
      {"*.ovl", "C:\\WORK\\*.OVL", true},
      {"a?", "C:\\WORK\\A?", true},
      {"my file.txt", "C:\\WORK\\MY FILE.TXT", false},
      {"abcdefgh.ijkl", "C:\\WORK\\ABCDEFGH.IJK", false},
      {"x~1.\xE9t", "C:\\WORK\\X~1.\xE9T", false},
      {"abc.", "C:\\WORK\\ABC.", false},
      {"C:\\", "C:\\", false},
      {"\\sub\\..", "C:\\", false},
  };
  for (const Case& c : cases) {
    const ResolvedName resolved = resolve_file_name(c.name);
    EXPECT_EQ(resolved.name, c.resolved) << c.name;
    EXPECT_EQ(resolved.wildcard, c.wildcard) << c.name;
  }
}

TEST_F(ResolveTest, BadNamesAreRefused) {
  struct Case {
    // A `std::string` and not a `const char*`, because one row has a zero byte in the middle and
    // would otherwise end after its first letter.
    std::string name;
    // Has the type that `error_of` returns, where an empty optional means that no error was
    // raised.
    std::optional<ErrorNumber> error;
  };
  const Case cases[] = {
      {"longfilename.txt", BAD_FILE_NAME},
      {"a<b", BAD_FILE_NAME},
      {"..\\..\\x", BAD_FILE_NAME},
      {"a\"b", BAD_FILE_NAME},
      {"a+b", BAD_FILE_NAME},
      {"a;b", BAD_FILE_NAME},
      {"a|b", BAD_FILE_NAME},
      {"ab:c", BAD_FILE_NAME},
      {"\\..", BAD_FILE_NAME},
      {".hidden", BAD_FILE_NAME},
      {"...", BAD_FILE_NAME},
      {"a.b.c", BAD_FILE_NAME},
      {std::string("a\0b", 3), BAD_FILE_NAME},
      {"tab\there", BAD_FILE_NAME},
      {"\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH"
       "\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH",
       BAD_FILE_NAME},
      {"Q:X", DEVICE_UNAVAILABLE},
      {"1:x", DEVICE_UNAVAILABLE},
      {"d:\\", DEVICE_UNAVAILABLE},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of([&] { resolve_file_name(c.name); }), c.error) << c.name;
}

TEST_F(ResolveTest, TheLimitIs128Characters) {
  // The loop grows the name by eight characters at a time, from 1 to 121 and then 129, and
  // `resize` cuts it to 126. It then ends in the five letters ABCDE, so the X added below still
  // fits its part and only the total length can be at fault.
  std::string name = "\\";
  while (name.size() < 126) name += "ABCDEFG\\";
  name.resize(126);
  // The drive `C:` adds two characters to the 126, which is exactly the limit; one more makes 129.
  EXPECT_EQ(resolve_file_name(name).name.size(), 128u);
  EXPECT_EQ(error_of([&] { resolve_file_name(name + "X"); }), BAD_FILE_NAME);
}

TEST_F(ResolveTest, AboveTheRootIsRefusedBeforeTheHostIsAsked) {
  fake_.set_working_directory("/");
  // The counts are taken beforehand and compared, so calls made by the setup do not matter.
  const int listed = fake_.calls(FileOperation::LIST);
  const int looked = fake_.calls(FileOperation::STATUS);
  EXPECT_EQ(error_of([] { open_file("..\\etc\\passwd", 1, -1, MODE_INPUT); }), BAD_FILE_NAME);
  EXPECT_EQ(fake_.calls(FileOperation::LIST), listed);
  EXPECT_EQ(fake_.calls(FileOperation::STATUS), looked);
}

// The two home directories differ only in case and so share a stem. "John Smith" sorts first, as
// upper-case letters come before lower-case ones in byte order, and gets JOHNSM~1; "john smith"
// gets ~2.
TEST_F(ResolveTest, TheCurrentDirectoryIsShownInDosNames) {
  fake_.add_directory("/home/John Smith/My Projects/ovl");
  fake_.add_directory("/home/john smith");
  struct Case {
    const char* host;
    const char* dos;
  };
  const Case cases[] = {
      {"/", "C:\\"},
      {"/work", "C:\\WORK"},
      {"/home/John Smith/My Projects/ovl", "C:\\HOME\\JOHNSM~1\\MYPROJ~1\\OVL"},
      {"/home/john smith", "C:\\HOME\\JOHNSM~2"},
  };
  // The working directory is asked once a run: each case is a run of its own.
  for (const Case& c : cases) {
    fake_.set_working_directory(c.host);
    testing_support::TestRuntime run(fake_);
    EXPECT_EQ(current_directory(), c.dos);
  }
  // The refusal has to be in place before the new run is made and asks for the directory for the
  // first time.
  fake_.refuse(FileOperation::WORKING_DIRECTORY, "", HostError::NOT_FOUND);
  testing_support::TestRuntime run(fake_);
  EXPECT_EQ(error_of([] { current_directory(); }), DEVICE_UNAVAILABLE);
}

TEST_F(ResolveTest, ExistingNamesAreFoundWhateverTheirCase) {
  // UPPER.OVL and upper.ovl differ only in case. The exact upper-case spelling keeps the name and
  // the other is reachable only as UPPER~1.OVL.
  fake_.add_file("/work/Data Sets/Mixed.Ovl", "mixed");
  fake_.add_file("/work/Data Sets/lower.ovl", "lower");
  fake_.add_file("/work/Data Sets/UPPER.OVL", "upper");
  fake_.add_file("/work/Data Sets/upper.ovl", "other upper");
  fake_.set_working_directory("/work/Data Sets");
  EXPECT_EQ(current_directory(), "C:\\WORK\\DATASE~1");
  struct Case {
    const char* dos;
    const char* host;
  };
  const Case cases[] = {{"mixed.ovl", "Mixed.Ovl"},
                        {"LOWER.OVL", "lower.ovl"},
                        {"upper.ovl", "UPPER.OVL"},
                        {"UPPER~1.OVL", "upper.ovl"},
                        {"C:\\WORK\\DATASE~1\\LOWER.OVL", "lower.ovl"}};
  for (const Case& c : cases) {
    // Finding a file takes two steps: `resolve_dos_path` works out the DOS path, and `locate` then
    // fills in `place` with the host entry it stands for. The path is therefore not const, and
    // `place` is read only after `locate`.
    DosPath path = resolve_dos_path(c.dos, CONVENTIONS_HERE);
    locate(path, CONVENTIONS_HERE);
    EXPECT_TRUE(path.place.exists) << c.dos;
    EXPECT_EQ(path.place.path(), std::string("/work/Data Sets/") + c.host) << c.dos;
  }
  // A new file is made under its upper-case DOS name.
  open_file("new file.txt", 1, -1, MODE_OUTPUT);
  close_files({1});
  EXPECT_TRUE(fake_.exists("/work/Data Sets/NEW FILE.TXT"));
  // ... and is found again, with every other name as it was.
  open_file("New File.txt", 1, -1, MODE_INPUT);
  close_files({1});
  DosPath upper = resolve_dos_path("UPPER~1.OVL", CONVENTIONS_HERE);
  locate(upper, CONVENTIONS_HERE);
  EXPECT_EQ(upper.place.path(), "/work/Data Sets/upper.ovl");
}

// A fault in the directory part gives PATH_NOT_FOUND instead of FILE_NOT_FOUND, whichever mode is
// asked for. A regular file used as a directory counts as such a fault.
TEST_F(ResolveTest, MissingDirectoriesAndFilesAsDirectoriesArePathNotFound) {
  fake_.add_file("/work/plain.txt");
  EXPECT_EQ(error_of([] { open_file("nowhere\\x.txt", 1, -1, MODE_OUTPUT); }), PATH_NOT_FOUND);
  EXPECT_EQ(error_of([] { open_file("plain.txt\\x.txt", 1, -1, MODE_INPUT); }), PATH_NOT_FOUND);
  EXPECT_EQ(error_of([] { open_file("C:\\WORK\\NOWHERE\\X", 1, -1, MODE_RANDOM); }), PATH_NOT_FOUND);
}

TEST_F(ResolveTest, ADirectoryThatCannotBeListedStillGivesItsExactNames) {
  fake_.add_file("/locked/inner/DATA.TXT", "x");
  fake_.add_file("/locked/inner/lower.txt", "y");
  fake_.refuse(FileOperation::LIST, "/locked", HostError::ACCESS_REFUSED);
  fake_.refuse(FileOperation::LIST, "/locked/inner", HostError::ACCESS_REFUSED);
  fake_.set_working_directory("/locked/inner");
  EXPECT_EQ(current_directory(), "C:\\LOCKED\\INNER");
  // DATA.TXT is its own host name, so it can be looked up directly without a listing. It stays
  // open as file 1, which is why the opens below use number 2.
  EXPECT_EQ(error_of([] { open_file("DATA.TXT", 1, -1, MODE_INPUT); }), std::nullopt);
  // The host file is lower.txt, and only a listing could connect the two spellings. With the
  // listing refused, the file counts as missing.
  EXPECT_EQ(error_of([] { open_file("LOWER.TXT", 2, -1, MODE_INPUT); }), FILE_NOT_FOUND);
  // A name that the host fails to look up is its error, not a missing file.
  fake_.refuse(FileOperation::STATUS, "/locked/inner/", HostError::IO_ERROR);
  EXPECT_EQ(error_of([] { open_file("OTHER.TXT", 2, -1, MODE_INPUT); }), DEVICE_IO_ERROR);
  close_all_files_after_error();
}

TEST_F(ResolveTest, NamesMadeBySomeoneElseAreSeen) {
  fake_.add_file("/work/a.txt", "a");
  // This open lets the run learn what the directory holds before the other files appear.
  open_file("A.TXT", 1, -1, MODE_INPUT);
  close_files({1});
  // Made behind the library's back, with a name whose alias moves others.
  fake_.add_file("/work/b.txt", "b");
  fake_.add_file("/work/longname one.txt", "1");
  // Finding B.TXT needs a fresh look at the directory. That look also meets "longname one.txt" and
  // gives it LONGNA~1, before the next newcomer arrives.
  EXPECT_EQ(error_of([] { open_file("B.TXT", 1, -1, MODE_INPUT); }), std::nullopt);
  EXPECT_EQ(read_text_line(1), "b");
  close_files({1});
  // A newcomer whose name sorts first does not take an alias already given out.
  fake_.add_file("/work/longname 0.txt", "0");
  open_file("LONGNA~1.TXT", 1, -1, MODE_INPUT);
  EXPECT_EQ(read_text_line(1), "1");
  close_files({1});
  open_file("LONGNA~2.TXT", 1, -1, MODE_INPUT);
  EXPECT_EQ(read_text_line(1), "0");
  close_files({1});
}

// What the run learnt of a name is trusted until the host finds nothing
// there: then the name is looked for again in a fresh listing, once.
TEST_F(ResolveTest, AnAliasWhoseEntryWentAwayIsLookedForAfresh) {
  fake_.add_file("/work/longname one.txt", "1");
  fake_.add_file("/work/long directory one/x.txt", "x");
  // Makes the run remember which host file the alias stands for; the listing below does the same
  // for the directory alias. Without these two steps nothing outdated would be left to recover
  // from.
  open_file("LONGNA~1.TXT", 1, -1, MODE_INPUT);
  close_files({1});
  EXPECT_EQ(list_directory("LONGDI~1\\*.TXT"), "X.TXT");
  // Replaced behind the library's back: the alias now belongs to another entry.
  fake_.remove("/work/longname one.txt");
  fake_.add_file("/work/longname two.txt", "2");
  // Asserted, because if the directory stayed where it was its alias would still be right and the
  // last check would mean nothing.
  ASSERT_EQ(fake_.rename("/work/long directory one", "/work/elsewhere"), HostError::NONE);
  fake_.add_file("/work/long directory two/y.txt", "y");
  // The remembered entry is gone, so the alias is looked up again. A vanished name does not hold
  // on to its number, and "longname two.txt" can take ~1.
  open_file("LONGNA~1.TXT", 1, -1, MODE_INPUT);
  EXPECT_EQ(read_text_line(1), "2");
  close_files({1});
  EXPECT_EQ(list_directory("LONGDI~1\\*.TXT"), "Y.TXT");
}

// ---- Real directories ----------------------------------------------------------

class RealDirectoryTest : public ::testing::Test {
 protected:
  // Closes what a failed test left open while the directory and the runtime still exist, since
  // members are destroyed only after `TearDown`.
  void TearDown() override { close_all_files_after_error(); }
  testing_support::EnteredDirectory directory_;
  testing_support::TestRuntime use_;
};

TEST_F(RealDirectoryTest, EveryFileIsReachedFromAHomeWithLongNames) {
  directory_.write("Home Dir/My Long Projects/Overlay Files/first data set.ovl", "first\r\n");
  directory_.write("Home Dir/My Long Projects/Overlay Files/Second.OVL", "second\r\n");
  directory_.write("Home Dir/My Long Projects/Overlay Files/third.ovl", "third\r\n");
  directory_.write("Home Dir/My Long Projects/Overlay Files/.hidden.ovl", "hidden\r\n");
  directory_.write("Home Dir/notes for later.txt", "notes\r\n");
  directory_.enter("Home Dir/My Long Projects/Overlay Files");

  const std::string here = current_directory();
  // Only the end is compared, because the directories above depend on where the temporary
  // directory lies. HOME DIR has exactly eight characters with its space and needs no alias; the
  // two longer names do.
  EXPECT_TRUE(here.ends_with("\\HOME DIR\\MYLONG~1\\OVERLA~1")) << here;

  // Every listed name opens the file it stands for.
  std::map<std::string, std::string> seen;
  // An empty name ends the listing. Files are opened and closed between the steps, so an open must
  // not disturb the listing under way.
  for (std::string name = list_directory("*.ovl"); !name.empty(); name = list_directory_next()) {
    open_file(name, 1, -1, MODE_INPUT);
    // The content tells which host file was really opened, so a listed name leading to the wrong
    // file shows up in the map.
    seen[name] = read_text_line(1);
    close_files({1});
  }
  const std::map<std::string, std::string> expected = {
      {"FIRSTD~1.OVL", "first"}, {"SECOND.OVL", "second"}, {"THIRD.OVL", "third"}};
  EXPECT_EQ(seen, expected);

  // From here up and down again, and from the root.
  open_file("..\\..\\NOTESF~1.TXT", 1, -1, MODE_INPUT);
  EXPECT_EQ(read_text_line(1), "notes");
  close_files({1});
  open_file(here + "\\THIRD.OVL", 1, -1, MODE_INPUT);
  EXPECT_EQ(read_text_line(1), "third");
  close_files({1});
  // A hidden file is not listed but can be opened by its alias.
  open_file("HIDDEN~1.OVL", 1, -1, MODE_INPUT);
  EXPECT_EQ(read_text_line(1), "hidden");
  close_files({1});
}

TEST_F(RealDirectoryTest, ADirectoryKeepsItsAliasWhileTheProgramRuns) {
  directory_.write("work here/a.ovl", "a\r\n");
  directory_.enter("work here");
  const std::string before = current_directory();
  ASSERT_TRUE(before.ends_with("\\WORKHE~1")) << before;
  // Another program makes a sibling that sorts first and would take ~1.
  directory_.write("work else/b.ovl", "b\r\n");
  directory_.write("work 0/b.ovl", "b\r\n");
  EXPECT_EQ(current_directory(), before);
  // The full name goes through the parent directory, where the new siblings now stand, so the
  // alias must also still lead back to the same directory there.
  open_file(before + "\\A.OVL", 1, -1, MODE_INPUT);
  EXPECT_EQ(read_text_line(1), "a");
  close_files({1});
}

TEST_F(RealDirectoryTest, ThingsThatAreNoFilesAreNeverOpenedAsFiles) {
  directory_.write("x/plain.txt", "plain");
  std::filesystem::create_directory(directory_.file("x/SUB.OVL"));
  // Opening a pipe for reading normally waits for a writer, and there is none here. The refusal
  // has to come before such an open, or the test would hang.
  ASSERT_EQ(::mkfifo(directory_.file("x/PIPE.DAT").c_str(), 0644), 0);
  std::filesystem::create_symlink(directory_.file("x/nowhere"), directory_.file("x/dangling.txt"));
  std::filesystem::create_symlink(directory_.file("x/SUB.OVL"), directory_.file("x/dirlink.ovl"));
  std::filesystem::create_symlink(directory_.file("x/plain.txt"), directory_.file("x/link.ovl"));
  directory_.enter("x");
  for (const char* name : {"SUB.OVL", "PIPE.DAT", "DIRLINK.OVL"}) {
    for (const int mode : {MODE_INPUT, MODE_OUTPUT, MODE_RANDOM, MODE_BINARY}) {
      EXPECT_EQ(error_of([&] { open_file(name, 1, -1, mode); }), PATH_FILE_ACCESS_ERROR)
          << name << " " << mode;
    }
  }
  // The link itself exists but its target does not, so reading reports a missing file. Writing is
  // refused as well, because creating a file through the link would make the target.
  EXPECT_EQ(error_of([] { open_file("DANGLING.TXT", 1, -1, MODE_INPUT); }), FILE_NOT_FOUND);
  EXPECT_EQ(error_of([] { open_file("DANGLING.TXT", 1, -1, MODE_OUTPUT); }), PATH_FILE_ACCESS_ERROR);
  EXPECT_FALSE(std::filesystem::exists(directory_.file("x/nowhere")));
  // Only the regular file and the link to it are ordinary files.
  std::vector<std::string> listed;
  for (std::string name = list_directory(""); !name.empty(); name = list_directory_next())
    listed.push_back(name);
  // Sorted so that the comparison does not depend on the order of the listing.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"LINK.OVL", "PLAIN.TXT"}));
}

}  // namespace
}  // namespace conventions
