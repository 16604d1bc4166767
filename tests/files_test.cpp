// Record files, lengths, closing, the directory search, the host's refusals
// and the replacing save, on the fake and on real directories.
#include "conventions/files.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "conventions/text_files.h"
#include "posix/host_error_of_errno.h"
#include "printing/text_file_printing.h"
#include "testing/fake_file_system.h"
#include "testing/test_runtime.h"
#include "tests/support/another_user.h"
#include "tests/support/error_of.h"
#include "tests/support/temporary_directory.h"

namespace conventions {
namespace {

using testing_support::error_of;
using testing_support::FakeFileSystem;
using testing_support::FileOperation;

// Neighbouring records in a test get different fill characters, so that a write at the wrong
// offset shows in the comparison.
std::string record(char fill, std::size_t length) { return std::string(length, fill); }

// The files code under test runs on the fake through use_. fake_ is declared first, so it is built
// before the runtime that uses it and destroyed after it.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : use_(fake_) {
    fake_.add_directory("/work");
    fake_.set_working_directory("/work");
  }
  // Files that a test leaves open are closed here, while the runtime and the fake still exist. The
  // closing that raises nothing is used, because an exception leaving a destructor would end the
  // program.
  ~FilesTest() override { close_all_files_after_error(); }

  FakeFileSystem fake_;
  testing_support::TestRuntime use_;
};

// ---- Opening ---------------------------------------------------------------------

TEST_F(FilesTest, OutputEmptiesAnExistingFileEvenWhenClosedAtOnce) {
  // The program's name "old.dat" finds the host's "OLD.DAT": names are matched without regard to
  // case, and new files are made in capitals, as the other tests show.
  fake_.add_file("/work/OLD.DAT", record('x', 500));
  open_file("old.dat", 1, -1, MODE_OUTPUT);
  EXPECT_EQ(fake_.contents("/work/OLD.DAT").size(), 500u);  // emptied only at the first write-out
  // Nothing was written, yet the close must still empty the file. Otherwise the 500 old bytes
  // would pass for the new output.
  close_files({1});
  EXPECT_EQ(fake_.contents("/work/OLD.DAT"), "");
}

TEST_F(FilesTest, MissingFiles) {
  // Only input needs the file to exist; its refusal must not leave an empty file behind.
  EXPECT_EQ(error_of([] { open_file("missing.dat", 1, -1, MODE_INPUT); }), FILE_NOT_FOUND);
  EXPECT_FALSE(fake_.exists("/work/MISSING.DAT"));
  for (const int mode : {MODE_OUTPUT, MODE_RANDOM, MODE_BINARY}) {
    // Each mode gets a name of its own, so that each open meets a missing file and not the one
    // made in the round before.
    const std::string name = "NEW" + std::to_string(mode) + ".DAT";
    open_file(name, 1, -1, mode);
    EXPECT_EQ(file_length(1), 0);
    // An empty list closes all open files, which frees number 1 for the next round.
    close_files({});
    EXPECT_EQ(fake_.contents("/work/" + name), "") << mode;
  }
}

TEST_F(FilesTest, OpeningChecksInTheirOrder) {
  fake_.add_file("/work/A.DAT");
  struct Case {
    const char* name;
    int file_number;
    int record_length;
    int mode;
    std::optional<ErrorNumber> error;
  };
  // Several rows are wrong in two ways and so fix the order of the checks. "a<b" with record
  // length 0 reports the name, so names come before lengths. A record length of -1 is accepted in
  // the other tests, while 0, -2 and 32768 are refused here.
  const Case cases[] = {
      {"a.dat", 0, -1, MODE_RANDOM, BAD_FILE_NAME_OR_NUMBER},
      {"a.dat", 256, -1, MODE_RANDOM, BAD_FILE_NAME_OR_NUMBER},
      {"a.dat", -1, -1, MODE_RANDOM, BAD_FILE_NAME_OR_NUMBER},
      {"", 1, -1, MODE_RANDOM, BAD_FILE_NAME_OR_NUMBER},
      {"*.dat", 1, -1, MODE_RANDOM, BAD_FILE_NAME},
      {"*.dat", 0, -1, MODE_RANDOM, BAD_FILE_NAME},  // the name is looked at before number 0
      {"a<b", 1, 0, MODE_RANDOM, BAD_FILE_NAME},
      {"a.dat", 1, 0, MODE_RANDOM, ILLEGAL_FUNCTION_CALL},
      {"a.dat", 1, -2, MODE_INPUT, ILLEGAL_FUNCTION_CALL},
      {"a.dat", 1, 0, MODE_BINARY, ILLEGAL_FUNCTION_CALL},
      {"a.dat", 1, 32768, MODE_RANDOM, ILLEGAL_FUNCTION_CALL},
      {"a.dat", 1, -1, 3, ILLEGAL_FUNCTION_CALL},
      {"q:a.dat", 1, -1, MODE_RANDOM, DEVICE_UNAVAILABLE},
      {"SCRN:", 1, -1, MODE_OUTPUT, DEVICE_UNAVAILABLE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { open_file(c.name, c.file_number, c.record_length, c.mode); }), c.error)
        << c.name;
    // A refused open must not keep a host handle, whichever check stopped it.
    EXPECT_EQ(fake_.open_handles(), 0);
  }
}

TEST_F(FilesTest, OneFileUnderTwoNumbers) {
  fake_.add_file("/work/A.DAT");
  fake_.add_file("/data/real.dat");
  // The link makes two names for one file, so comparing names alone would not notice that the file
  // is already open.
  fake_.add_link("/work/link.dat", "/data/real.dat");
  struct Case {
    const char* first_name;
    int first_mode;
    const char* second_name;
    int second_mode;
    std::optional<ErrorNumber> error;
  };
  // The rule behind the rows: two numbers may share a file unless one of them is opened for
  // output, and it does not matter which of the two came first.
  const Case cases[] = {
      {"a.dat", MODE_RANDOM, "a.dat", MODE_RANDOM, std::nullopt},
      {"a.dat", MODE_INPUT, "C:\\WORK\\A.DAT", MODE_BINARY, std::nullopt},
      {"a.dat", MODE_INPUT, "a.dat", MODE_INPUT, std::nullopt},
      {"a.dat", MODE_OUTPUT, "a.dat", MODE_RANDOM, FILE_ALREADY_OPEN},
      {"a.dat", MODE_RANDOM, "a.dat", MODE_OUTPUT, FILE_ALREADY_OPEN},
      {"a.dat", MODE_INPUT, "..\\work\\a.dat", MODE_OUTPUT, FILE_ALREADY_OPEN},
      // The same file under another name is the same file.
      {"link.dat", MODE_RANDOM, "c:\\data\\real.dat", MODE_OUTPUT, FILE_ALREADY_OPEN},
      {"link.dat", MODE_RANDOM, "c:\\data\\real.dat", MODE_BINARY, std::nullopt},
  };
  for (const Case& c : cases) {
    open_file(c.first_name, 1, -1, c.first_mode);
    EXPECT_EQ(error_of([&] { open_file(c.second_name, 2, -1, c.second_mode); }), c.error) << c.second_name;
    close_files({});
    EXPECT_EQ(fake_.open_handles(), 0);
  }
  open_file("a.dat", 1, -1, MODE_RANDOM);
  // Here the number is taken, not the file: "other.dat" is open nowhere, and the error is the
  // same.
  EXPECT_EQ(error_of([] { open_file("other.dat", 1, -1, MODE_RANDOM); }), FILE_ALREADY_OPEN);
}

// How the host's refusals of an open become numbered errors.
TEST_F(FilesTest, RefusedOpens) {
  // `random` serves for binary as well. The modes have columns of their own because a reason
  // without a special meaning, the last row, gets a different error in each.
  struct Case {
    int reason;
    ErrorNumber input;
    ErrorNumber output;
    ErrorNumber random;
  };
  const Case cases[] = {
      {EACCES, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR},
      {EPERM, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR},
      {ETXTBSY, PERMISSION_DENIED, PERMISSION_DENIED, PERMISSION_DENIED},
      {EBUSY, PERMISSION_DENIED, PERMISSION_DENIED, PERMISSION_DENIED},
      {EWOULDBLOCK, PERMISSION_DENIED, PERMISSION_DENIED, PERMISSION_DENIED},
      {EMFILE, TOO_MANY_FILES, TOO_MANY_FILES, TOO_MANY_FILES},
      {ENFILE, TOO_MANY_FILES, TOO_MANY_FILES, TOO_MANY_FILES},
      {ENOTDIR, PATH_NOT_FOUND, PATH_NOT_FOUND, PATH_NOT_FOUND},
      {EIO, DEVICE_IO_ERROR, DEVICE_IO_ERROR, DEVICE_IO_ERROR},
      {EROFS, PERMISSION_DENIED, PERMISSION_DENIED, PERMISSION_DENIED},
      {ENXIO, DEVICE_UNAVAILABLE, DEVICE_UNAVAILABLE, DEVICE_UNAVAILABLE},
      {ENODEV, DEVICE_UNAVAILABLE, DEVICE_UNAVAILABLE, DEVICE_UNAVAILABLE},
      {ENOMEDIUM, DISK_NOT_READY, DISK_NOT_READY, DISK_NOT_READY},
      {EMEDIUMTYPE, DISK_MEDIA_ERROR, DISK_MEDIA_ERROR, DISK_MEDIA_ERROR},
      {ENOMEM, OUT_OF_MEMORY, OUT_OF_MEMORY, OUT_OF_MEMORY},
      {EOVERFLOW, FILE_NOT_FOUND, TOO_MANY_FILES, PATH_FILE_ACCESS_ERROR},  // any other refusal
  };
  fake_.add_file("/work/A.DAT", "abc");
  for (const Case& c : cases) {
    fake_.clear_faults();
    // The errno passes through host_error_of() first, so a row checks both steps: from errno to
    // the port's reason, and from there to the numbered error. The refusal holds until
    // clear_faults(), which matters for random, where a refused open is tried again with less
    // access.
    fake_.refuse(FileOperation::OPEN, "/work/A.DAT", host_error_of(c.reason));
    EXPECT_EQ(error_of([] { open_file("a.dat", 1, -1, MODE_INPUT); }), c.input) << c.reason;
    EXPECT_EQ(error_of([] { open_file("a.dat", 1, -1, MODE_OUTPUT); }), c.output) << c.reason;
    EXPECT_EQ(error_of([] { open_file("a.dat", 1, -1, MODE_RANDOM); }), c.random) << c.reason;
    EXPECT_EQ(error_of([] { open_file("a.dat", 1, -1, MODE_BINARY); }), c.random) << c.reason;
    EXPECT_EQ(fake_.open_handles(), 0);
  }
  // The refused opens for output must not have emptied the file.
  EXPECT_EQ(fake_.contents("/work/A.DAT"), "abc");
}

TEST_F(FilesTest, RefusedCreates) {
  struct Case {
    int reason;
    std::optional<ErrorNumber> error;
  };
  // A full disk or quota during a creation gives TOO_MANY_FILES. The same reason during a write
  // gives DISK_FULL, as a later test shows.
  const Case cases[] = {
      {ENOSPC, TOO_MANY_FILES},         {EDQUOT, TOO_MANY_FILES},   {EMFILE, TOO_MANY_FILES},
      {EACCES, PATH_FILE_ACCESS_ERROR}, {EROFS, PERMISSION_DENIED}, {EIO, DEVICE_IO_ERROR},
      {EINVAL, PATH_FILE_ACCESS_ERROR},
  };
  for (const Case& c : cases) {
    fake_.clear_faults();
    // The path ending in a slash covers the names below it, so the file to be made need not be
    // named.
    fake_.refuse(FileOperation::CREATE, "/work/", host_error_of(c.reason));
    for (const int mode : {MODE_OUTPUT, MODE_RANDOM, MODE_BINARY}) {
      EXPECT_EQ(error_of([&] { open_file("new.dat", 1, -1, mode); }), c.error) << c.reason;
    }
  }
  fake_.clear_faults();
  // No handle at all can be had now, which must look to the program like the host's own refusal
  // for too many files.
  fake_.set_handle_limit(0);
  EXPECT_EQ(error_of([] { open_file("new.dat", 1, -1, MODE_OUTPUT); }), TOO_MANY_FILES);
}

TEST_F(FilesTest, RandomFallsBackToWriteOnlyThenReadOnly) {
  fake_.add_file("/work/A.DAT", "0123456789");
  // Write-only: records can still be written.
  fake_.refuse(FileOperation::OPEN, "/work/A.DAT", HostError::ACCESS_REFUSED, 1);
  // The one refusal uses up the attempt to read and write, and the next attempt, for writing
  // alone, succeeds. Record 2 of length 2 begins at offset (2 - 1) * 2 = 2, so "23" becomes "xy".
  open_file("a.dat", 1, 2, MODE_RANDOM);
  put_record(1, 2, "xy");
  close_files({1});
  EXPECT_EQ(fake_.contents("/work/A.DAT"), "01xy456789");
  // Read-only: a write is refused.
  struct Case {
    int reason;
    ErrorNumber write_error;
  };
  // The reason that stopped the opens decides the error of the later write. A busy program file
  // gives PATH_FILE_ACCESS_ERROR here, although the same reason gives PERMISSION_DENIED when the
  // open itself fails.
  for (const Case c : {Case{EACCES, PATH_FILE_ACCESS_ERROR}, Case{ETXTBSY, PATH_FILE_ACCESS_ERROR},
                       Case{EROFS, PERMISSION_DENIED}}) {
    fake_.clear_faults();
    // Two refusals use up the attempts that allow writing. The third, for reading only, lets the
    // open succeed, and the trouble shows only at the first put_record().
    fake_.refuse(FileOperation::OPEN, "/work/A.DAT", host_error_of(c.reason), 2);
    open_file("a.dat", 1, 2, MODE_RANDOM);
    EXPECT_EQ(error_of([] { put_record(1, 1, "zz"); }), c.write_error);
    close_files({1});
  }
  EXPECT_EQ(fake_.contents("/work/A.DAT"), "01xy456789");
}

TEST_F(FilesTest, BinaryFilesAreOpenedForReadingOnly) {
  fake_.add_file("/work/A.DAT", "0123456789", 0444);
  open_file("a.dat", 1, -1, MODE_BINARY);
  // get_record() reads as many bytes as the string holds, so the string's length is the length of
  // the piece.
  std::string text(4, ' ');
  get_record(1, text);
  EXPECT_EQ(text, "0123");
  close_files({1});
  open_file("new.dat", 1, -1, MODE_BINARY);  // a missing file is still made, empty
  EXPECT_EQ(file_length(1), 0);
  close_files({1});
  EXPECT_EQ(fake_.contents("/work/NEW.DAT"), "");
  // The count covers both files. A try with write access that fell back to reading would make it
  // larger.
  EXPECT_EQ(fake_.calls(FileOperation::OPEN), 1) << "no access but reading tried first";
  EXPECT_EQ(fake_.opened_for_writing("/work/A.DAT"), 0);
  EXPECT_EQ(fake_.opened_for_writing("/work/NEW.DAT"), 0);
  // A file that may only be written still opens, and fails at its first read.
  fake_.add_file("/work/W.DAT", "secret", 0200);
  open_file("w.dat", 2, -1, MODE_BINARY);
  // The length needs no right to read, so it is known although the bytes cannot be had.
  EXPECT_EQ(file_length(2), 6);
  EXPECT_EQ(error_of([&] { get_record(2, text); }), PATH_FILE_ACCESS_ERROR);
}

TEST_F(FilesTest, AFileTheUserMayNotWrite) {
  // The fake's user is not root here, so the bits 0444 and 0000 take effect.
  fake_.add_file("/work/RO.DAT", "keep", 0444);
  fake_.add_file("/work/NONE.DAT", "keep", 0000);
  EXPECT_EQ(error_of([] { open_file("ro.dat", 1, -1, MODE_OUTPUT); }), PATH_FILE_ACCESS_ERROR);
  EXPECT_EQ(error_of([] { open_file_replacing("ro.dat", 1); }), PATH_FILE_ACCESS_ERROR);
  open_file("ro.dat", 1, -1, MODE_INPUT);
  EXPECT_EQ(read_text_line(1), "keep");
  // A random open falls back to reading only, so the refusal comes from the record and not from
  // the open.
  open_file("ro.dat", 2, 4, MODE_RANDOM);
  EXPECT_EQ(error_of([] { put_record(2, 1, "lost"); }), PATH_FILE_ACCESS_ERROR);
  EXPECT_EQ(error_of([] { open_file("none.dat", 3, -1, MODE_INPUT); }), PATH_FILE_ACCESS_ERROR);
  // With no right at all even a binary open is refused, whereas the file with 0200 above could
  // still be opened.
  EXPECT_EQ(error_of([] { open_file("none.dat", 3, -1, MODE_BINARY); }), PATH_FILE_ACCESS_ERROR);
  close_files({});
  EXPECT_EQ(fake_.contents("/work/RO.DAT"), "keep");
}

// ---- Records ---------------------------------------------------------------------

TEST_F(FilesTest, RecordsKeepWhatIsNotWritten) {
  std::string old;
  // Ten records of 230 bytes, "a" to "j", make 2300 bytes, each record recognisable by its letter.
  for (char c = 'a'; c < 'a' + 10; ++c) old += record(c, 230);
  fake_.add_file("/work/CD.DAT", old);
  open_file("cd.dat", 100, 230, MODE_RANDOM);
  for (int r = 1; r <= 3; ++r) put_record(100, r, record('X', 230));
  // Only the five bytes given are written: the other 225 of the record stay as they were, neither
  // blanks nor zeros.
  put_record(100, 5, "short");
  close_files({100});
  const std::string now = fake_.contents("/work/CD.DAT");
  ASSERT_EQ(now.size(), 2300u);
  // Records 1 to 3 end at 3 * 230 = 690. Record 4 lies at 690 and was not touched, record 5 begins
  // at 920, and from 1150 on the old bytes must remain.
  EXPECT_EQ(now.substr(0, 690), record('X', 690));
  EXPECT_EQ(now.substr(690, 230), record('d', 230));
  EXPECT_EQ(now.substr(920, 230), "short" + record('e', 225));
  EXPECT_EQ(now.substr(1150), old.substr(1150));
}

TEST_F(FilesTest, RecordsBeyondTheEndExtendTheFile) {
  open_file("new.dat", 1, 230, MODE_RANDOM);
  put_record(1, 1, record('a', 230));
  // Record 2 is skipped. Record 3 begins at 460 and ends at 690, which becomes the length of the
  // file.
  put_record(1, 3, record('c', 230));
  EXPECT_EQ(file_length(1), 690);
  close_files({1});
}

TEST_F(FilesTest, RecordErrors) {
  fake_.add_file("/work/A.DAT");
  // One file in each mode, so that the file number in a row below also picks the mode.
  open_file("a.dat", 1, -1, MODE_INPUT);
  open_file("b.dat", 2, -1, MODE_OUTPUT);
  open_file("c.dat", 3, 4, MODE_RANDOM);
  open_file("d.dat", 4, 4, MODE_BINARY);
  struct Case {
    int file_number;
    std::int32_t record_number;
    std::string bytes;
    std::optional<ErrorNumber> error;
  };
  // Only random files take records. Record numbers begin at 1, a text longer than the record is
  // refused and not cut, one of exactly 4 bytes fits, and an empty one is no error.
  const Case cases[] = {
      {9, 1, "x", BAD_FILE_NAME_OR_NUMBER}, {1, 1, "x", BAD_FILE_MODE},     {2, 1, "x", BAD_FILE_MODE},
      {4, 1, "x", BAD_FILE_MODE},           {3, 0, "x", BAD_RECORD_NUMBER}, {3, -5, "x", BAD_RECORD_NUMBER},
      {3, 1, "12345", BAD_RECORD_LENGTH},   {3, 1, "1234", std::nullopt},   {3, 2, "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { put_record(c.file_number, c.record_number, c.bytes); }), c.error)
        << c.file_number;
  }
  std::string text(4, '?');
  EXPECT_EQ(error_of([&] { get_record(9, text); }), BAD_FILE_NAME_OR_NUMBER);
  EXPECT_EQ(error_of([&] { get_record(1, text); }), BAD_FILE_MODE);
  EXPECT_EQ(error_of([&] { get_record(2, text); }), BAD_FILE_MODE);
  // Number 3 is the random file: pieces are read from binary files only, just as records are
  // written to random files only.
  EXPECT_EQ(error_of([&] { get_record(3, text); }), BAD_FILE_MODE);
  EXPECT_EQ(error_of([] { file_length(9); }), BAD_FILE_NAME_OR_NUMBER);
  // An empty string asks for no bytes, and reading none is no error.
  std::string empty;
  get_record(4, empty);
  EXPECT_EQ(empty, "");
}

TEST_F(FilesTest, WritesTheDiskTakesOnlyInPartOrRefuses) {
  struct Case {
    int reason;  // 0: the disk takes only part
    std::optional<ErrorNumber> error;
  };
  const Case cases[] = {{0, DISK_FULL},
                        {ENOSPC, DISK_FULL},
                        {EDQUOT, DISK_FULL},
                        {EFBIG, DISK_FULL},
                        {EIO, DEVICE_IO_ERROR},
                        {EROFS, PERMISSION_DENIED},
                        {EAGAIN, PERMISSION_DENIED},
                        {EACCES, PATH_FILE_ACCESS_ERROR}};
  for (const Case& c : cases) {
    fake_.clear_faults();
    open_file("r.dat", 1, 230, MODE_RANDOM);
    if (c.reason == 0) {
      // The disk takes 100 of the 230 bytes. A write that was only partly done must be reported as
      // a full disk and not pass for a success.
      fake_.fail_writes_after(100);
    } else {
      fake_.refuse(FileOperation::WRITE, "/work/R.DAT", host_error_of(c.reason));
    }
    EXPECT_EQ(error_of([] { put_record(1, 1, record('x', 230)); }), c.error) << c.reason;
    // The fault is still set, and this call stands outside error_of(). A close that tried the
    // record again and raised its error would therefore fail the test.
    close_files({1});
  }
}

TEST_F(FilesTest, BinaryPiecesAreFilledWithZerosPastTheEnd) {
  std::string bytes;
  // The bytes run from 1 to 100 and hold no zero, so a zero in a piece can only come from the
  // filling.
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i + 1);
  fake_.add_file("/work/B.DAT", bytes);
  open_file("b.dat", 1, -1, MODE_BINARY);
  std::string piece(16, '?');
  // Six pieces of 16 take 96 bytes. The seventh gets the last 4 and 12 zeros, and the eighth,
  // wholly past the end, only zeros. Neither raises an error.
  for (int i = 0; i < 6; ++i) {
    get_record(1, piece);
    EXPECT_EQ(piece, bytes.substr(static_cast<std::size_t>(i) * 16, 16));
  }
  get_record(1, piece);
  EXPECT_EQ(piece, bytes.substr(96) + std::string(12, '\0'));
  get_record(1, piece);
  EXPECT_EQ(piece, std::string(16, '\0'));
  // Reading past the end must not have made the file longer.
  EXPECT_EQ(file_length(1), 100);
}

TEST_F(FilesTest, BinaryReadsAskTheDiskForLargePieces) {
  std::string bytes(1 << 20, '\0');
  // The second term shifts the pattern every 251 bytes. With i * 7 alone it would repeat every 256
  // bytes, and a buffer taken from the wrong multiple of 256 would look right.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  fake_.add_file("/work/BIG.DAT", bytes);
  open_file("big.dat", 1, -1, MODE_BINARY);
  const int reads_before = fake_.calls(FileOperation::READ);
  std::string all;
  std::string piece(80, '?');
  // The loop goes on past the end by at least 80 bytes, so that the zeros after the last byte are
  // compared as well.
  while (all.size() < bytes.size() + 80) {
    get_record(1, piece);
    all += piece;
  }
  EXPECT_EQ(all.substr(0, bytes.size()), bytes);
  EXPECT_EQ(all.substr(bytes.size()), std::string(all.size() - bytes.size(), '\0'));
  // 1048576 bytes in at most 20 reads means more than 52000 bytes a read on average, although the
  // program asks for 80 at a time. A read for each piece would need over 13000.
  EXPECT_LE(fake_.calls(FileOperation::READ) - reads_before, 20);
}

TEST_F(FilesTest, BinaryReadsSeeRecordsWrittenUnderAnotherNumber) {
  fake_.add_file("/work/S.DAT", "aaaabbbbcccc");
  open_file("s.dat", 1, -1, MODE_BINARY);
  open_file("s.dat", 2, 4, MODE_RANDOM);
  std::string piece(4, '?');
  // This read may well have fetched all 12 bytes at once. The write under number 2 must therefore
  // make number 1 forget what it holds, or the next piece would still be "bbbb".
  get_record(1, piece);
  EXPECT_EQ(piece, "aaaa");
  put_record(2, 2, "XXXX");
  get_record(1, piece);
  EXPECT_EQ(piece, "XXXX");
}

TEST_F(FilesTest, BinaryReadErrors) {
  fake_.add_file("/work/B.DAT", "abc");
  open_file("b.dat", 1, -1, MODE_BINARY);
  std::string piece(2, '?');
  // The refusal is used up by the first read. That read must not move the position, so the second
  // one starts again at "a".
  fake_.refuse(FileOperation::READ, "/work/B.DAT", HostError::IO_ERROR, 1);
  EXPECT_EQ(error_of([&] { get_record(1, piece); }), DEVICE_IO_ERROR);
  get_record(1, piece);
  EXPECT_EQ(piece, "ab");
}

// ---- Lengths and closing ---------------------------------------------------------

TEST_F(FilesTest, LengthsOfLargeFiles) {
  // 70000 does not fit in 16 bits, so a length cut to that size would show.
  fake_.add_file("/work/L.DAT", std::string(70000, 'x'));
  open_file("l.dat", 1, -1, MODE_BINARY);
  EXPECT_EQ(file_length(1), 70000);
  EXPECT_EQ(file_length_64(1), 70000);
}

TEST_F(FilesTest, TheLengthOfAnOutputFileCountsItsBufferedBytes) {
  fake_.add_file("/work/T.TXT", "old contents");
  open_file("t.txt", 1, -1, MODE_OUTPUT);
  text_file_write(1, "abc");
  // Asking for the length also writes out what is buffered, as the next line shows. The answer is
  // 3 and not the 12 bytes of the old contents.
  EXPECT_EQ(file_length(1), 3);
  EXPECT_EQ(fake_.contents("/work/T.TXT"), "abc");
  fake_.refuse(FileOperation::STATUS, "/work/T.TXT", HostError::IO_ERROR);
  EXPECT_EQ(error_of([] { file_length(1); }), DEVICE_IO_ERROR);
}

TEST_F(FilesTest, ClosingSkipsNumbersThatAreNotOpen) {
  open_file("a.dat", 1, -1, MODE_RANDOM);
  // Number 7 was never opened, and naming it must not keep number 1 from being closed.
  close_files({1, 7});
  EXPECT_EQ(error_of([] { file_length(1); }), BAD_FILE_NAME_OR_NUMBER);
  open_file("a.dat", 1, -1, MODE_RANDOM);  // the number is free again
  close_all_files();
  EXPECT_EQ(fake_.open_handles(), 0);
}

TEST_F(FilesTest, FailuresWhileClosingAreReportedAfterEveryFileIsClosed) {
  open_file("a.txt", 1, -1, MODE_OUTPUT);
  open_file("b.txt", 2, -1, MODE_OUTPUT);
  text_file_write(1, "first");
  text_file_write(2, "second");
  // The fault hits the file with the lower number, and the other still has to be written and
  // closed before the error is raised.
  fake_.refuse(FileOperation::WRITE, "/work/A.TXT", HostError::NO_SPACE);
  EXPECT_EQ(error_of([] { close_all_files(); }), DISK_FULL);
  EXPECT_EQ(fake_.contents("/work/B.TXT"), "second");
  EXPECT_EQ(fake_.open_handles(), 0);

  fake_.clear_faults();
  open_file("c.txt", 3, -1, MODE_OUTPUT);
  text_file_write(3, "third");
  fake_.refuse(FileOperation::CLOSE, "/work/C.TXT", HostError::IO_ERROR);
  // The bytes had reached the file before its close failed. The error is reported all the same,
  // and the number counts as closed, so the program cannot use a handle that is gone.
  EXPECT_EQ(error_of([] { close_files({3}); }), DEVICE_IO_ERROR);
  EXPECT_EQ(fake_.contents("/work/C.TXT"), "third");
  EXPECT_EQ(error_of([] { file_length(3); }), BAD_FILE_NAME_OR_NUMBER);
}

TEST_F(FilesTest, TheErrorPathWritesOutputAndRaisesNothing) {
  open_file("a.txt", 1, -1, MODE_OUTPUT);
  open_file("b.txt", 2, -1, MODE_OUTPUT);
  text_file_write(1, "first");
  text_file_write(2, "second");
  fake_.refuse(FileOperation::WRITE, "/work/A.TXT", HostError::IO_ERROR);
  // Called straight, not through error_of(): an error raised here would end the test. The failing
  // file must not cost the other one its output.
  close_all_files_after_error();
  EXPECT_EQ(fake_.contents("/work/B.TXT"), "second");
  EXPECT_EQ(fake_.open_handles(), 0);
}

// ---- The directory search ----------------------------------------------------------

TEST_F(FilesTest, SearchReturnsOrdinaryFilesInTheDirectorysOrder) {
  // The small "z" is added before "A", so a search that sorted its results would fail.
  fake_.add_file("/work/z.ovl");
  fake_.add_file("/work/A.OVL");
  fake_.add_file("/work/.b.ovl");  // hidden
  fake_.add_directory("/work/C.OVL");
  fake_.add_device("/work/D.OVL");
  // A link is judged by what it leads to. This one leads to a file and is found, while the next
  // two, to a directory and to nothing, are left out.
  fake_.add_link("/work/e.ovl", "/work/A.OVL");
  fake_.add_link("/work/f.ovl", "/work/C.OVL");
  fake_.add_link("/work/g.ovl", "/work/missing");
  fake_.add_file("/work/readonly.ovl", "", 0444);
  fake_.add_file("/work/note.txt");
  // The first name comes from list_directory(), the others from list_directory_next() until it
  // gives "", which is kept as the last element and compared too.
  std::vector<std::string> names{list_directory("*.ovl")};
  while (!names.back().empty()) names.push_back(list_directory_next());
  EXPECT_EQ(names, (std::vector<std::string>{"Z.OVL", "A.OVL", "E.OVL", "READONLY.OVL", ""}));
  // The end is reported once. Asking again after it is an error and does not start the search
  // anew.
  EXPECT_EQ(error_of([] { list_directory_next(); }), ILLEGAL_FUNCTION_CALL);
}

TEST_F(FilesTest, SearchPatterns) {
  fake_.add_file("/work/ONE.OVL");
  fake_.add_file("/work/sub/TWO.DAT");
  struct Case {
    const char* pattern;
    const char* first;
  };
  // An empty pattern, a bare drive and a folder with a closing backslash stand for whatever lies
  // there. A folder that is missing, or is really a file, yields no names and no error, so a
  // program cannot tell it from an empty one.
  const Case cases[] = {
      {"", "ONE.OVL"},
      {"*.*", "ONE.OVL"},
      {"c:", "ONE.OVL"},
      {"sub\\", "TWO.DAT"},
      {"C:\\WORK\\SUB\\*.DAT", "TWO.DAT"},
      {"sub\\t?o.*", "TWO.DAT"},
      {"one.ovl", "ONE.OVL"},
      {"two.dat", ""},
      {"C:\\NOWHERE\\*.*", ""},
      {"one.ovl\\*.*", ""},
      {"*.txt", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(list_directory(c.pattern), c.first) << c.pattern;
  // A drive that does not exist and a forbidden character are errors, in contrast to the missing
  // folders above.
  EXPECT_EQ(error_of([] { list_directory("q:*.*"); }), DEVICE_UNAVAILABLE);
  EXPECT_EQ(error_of([] { list_directory("a<b"); }), BAD_FILE_NAME);
}

TEST_F(FilesTest, ADirectoryTheHostWillNotShowIsAnErrorNotAnEmptyOne) {
  fake_.add_file("/work/sub/A.OVL");
  // Being a link, this entry needs its status before the search can tell whether it is an ordinary
  // file. That gives the last row a place to fail, although "A.OVL" would match.
  fake_.add_link("/work/sub/b.ovl", "/elsewhere/b.ovl");
  struct Case {
    FileOperation operation;
    const char* path;
    HostError reason;
    std::optional<ErrorNumber> error;
  };
  // The row with "/work" fails one level higher: the program's "sub" is looked up among the
  // entries of its parent.
  const Case cases[] = {
      {FileOperation::LIST, "/work/sub", HostError::ACCESS_REFUSED, PATH_FILE_ACCESS_ERROR},
      {FileOperation::LIST, "/work/sub", HostError::IO_ERROR, DEVICE_IO_ERROR},
      {FileOperation::LIST, "/work", HostError::NOT_READY, DISK_NOT_READY},  // on the way
      {FileOperation::STATUS, "/work/sub/b.ovl", HostError::ACCESS_REFUSED, PATH_FILE_ACCESS_ERROR},
  };
  for (const Case& c : cases) {
    testing_support::TestRuntime run(fake_);  // nothing learnt before
    fake_.clear_faults();
    fake_.refuse(c.operation, c.path, c.reason);
    EXPECT_EQ(error_of([] { list_directory("sub\\*.ovl"); }), c.error) << c.path;
  }
  // Only a directory that is not there holds nothing.
  fake_.clear_faults();
  EXPECT_EQ(list_directory("nowhere\\*.ovl"), "");
}

TEST_F(FilesTest, WorkBetweenSearchStepsDoesNotDisturbTheSearch) {
  for (const char* name : {"/work/a.ovl", "/work/b.ovl", "/work/c.ovl"}) fake_.add_file(name, "old\r\n");
  std::vector<std::string> seen;
  for (std::string name = list_directory("*.ovl"); !name.empty(); name = list_directory_next()) {
    seen.push_back(name);
    // The loop changes the very directory it searches: each file is replaced through a temporary,
    // and a new one that matches the pattern is added.
    open_file_replacing(name, 1);
    text_file_write(1, "new\r\n");
    close_files({1});
    open_file("made" + std::to_string(seen.size()) + ".ovl", 2, -1, MODE_OUTPUT);
    close_files({2});
  }
  // The MADE files also fit "*.ovl", yet the search gives just what was there when it began.
  EXPECT_EQ(seen, (std::vector<std::string>{"A.OVL", "B.OVL", "C.OVL"}));
  // The replaced file keeps the host's own spelling, although the program named it in capitals.
  EXPECT_EQ(fake_.contents("/work/b.ovl"), "new\r\n");
}

// ---- The replacing save ------------------------------------------------------------

class ReplacingTest : public FilesTest {
 protected:
  // The names are taken after the target exists, so that a test can compare the folder afterwards
  // and find a temporary left behind.
  ReplacingTest() {
    fake_.add_file("/work/data.ovl", "old contents\r\n", 0640);
    names_before_ = fake_.names("/work");
  }
  // The host's names in the folder before the save, the temporary's dotted name not among them.
  std::vector<std::string> names_before_;
};

TEST_F(ReplacingTest, TheNewContentTakesThePlaceOnlyAtTheClose) {
  open_file_replacing("DATA.OVL", 1);
  text_file_write(1, std::string(2000, 'n'));
  // The new bytes go to a file beside the target. It is listed as a temporary, so a signal that
  // ends the program takes it away.
  EXPECT_EQ(fake_.temporary_files(), std::vector<std::string>{"/work/.~replacing-1"});
  EXPECT_EQ(fake_.contents("/work/data.ovl"), "old contents\r\n");
  // The program's own search must not show the temporary. Its name begins with a dot and counts as
  // hidden.
  EXPECT_EQ(list_directory("*.*"), "DATA.OVL");
  EXPECT_EQ(list_directory_next(), "");
  // The length is that of the new content under this number, while the target still has its 14 old
  // bytes.
  EXPECT_EQ(file_length(1), 2000);
  close_files({1});
  EXPECT_EQ(fake_.contents("/work/data.ovl"), std::string(2000, 'n'));
  EXPECT_EQ(fake_.permissions_of("/work/data.ovl"), 0640u);
  // The same names as before: the temporary became the target and did not stay beside it.
  EXPECT_EQ(fake_.names("/work"), names_before_);
  EXPECT_TRUE(fake_.temporary_files().empty());
}

TEST_F(ReplacingTest, AFullDiskAtAnyByteLeavesTheFileAsItWas) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += " " + std::to_string(i) + " \r\n";
  // The limit is how many bytes the disk still takes. Steps of 37 let it fill up at many different
  // places in the text.
  for (std::int64_t limit = 0; limit <= static_cast<std::int64_t>(text.size()); limit += 37) {
    fake_.clear_faults();
    fake_.fail_writes_after(limit);
    std::optional<ErrorNumber> error;
    // The error may come from the open, a write or the close, depending on the limit and on what
    // is buffered. Catching it around all three keeps the test free of that detail.
    try {
      open_file_replacing("data.ovl", 1);
      text_file_write(1, text);
      close_files({1});
    } catch (const RunTimeError& failure) {
      error = failure.number();
      // This is what a program stopped by an error goes through. It has to drop the unfinished
      // file, for the checks below allow neither a new name nor an open handle.
      close_all_files_after_error();
    }
    if (limit < static_cast<std::int64_t>(text.size())) {
      EXPECT_EQ(error, DISK_FULL) << limit;
      EXPECT_EQ(fake_.contents("/work/data.ovl"), "old contents\r\n") << limit;
    } else {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(fake_.contents("/work/data.ovl"), text);
    }
    EXPECT_EQ(fake_.names("/work"), names_before_) << limit;
    EXPECT_EQ(fake_.open_handles(), 0);
    fake_.clear_faults();
    if (!error) break;
  }
}

TEST_F(ReplacingTest, AnotherErrorDropsTheNewContent) {
  open_file_replacing("data.ovl", 1);
  text_file_write(1, std::string(1000, 'n'));
  // An ordinary output file is written out on this path, but a replacing save is given up: half of
  // a new file is worth less than the whole old one.
  close_all_files_after_error();
  EXPECT_EQ(fake_.contents("/work/data.ovl"), "old contents\r\n");
  EXPECT_EQ(fake_.names("/work"), names_before_);

  open_file_replacing("data.ovl", 1);
  // The fault hits the last step, when the new file is complete. Even then the old one must stay
  // and the new one must go, from the disk and from the list of temporaries.
  fake_.refuse(FileOperation::RENAME, "/work/data.ovl", HostError::IO_ERROR);
  EXPECT_EQ(error_of([] { close_files({1}); }), DEVICE_IO_ERROR);
  EXPECT_EQ(fake_.contents("/work/data.ovl"), "old contents\r\n");
  EXPECT_EQ(fake_.names("/work"), names_before_);
  EXPECT_TRUE(fake_.temporary_files().empty());
}

// A file read before it is replaced is opened once: the save takes the
// handle that the read kept, and what it refuses stays refused.
TEST_F(ReplacingTest, AFileReadForItsSaveIsOpenedOnce) {
  open_file_to_be_replaced("data.ovl", 1);
  EXPECT_EQ(read_text_line(1), "old contents");
  close_files({1});
  // Counted after the reading, so that an open made by the save itself would show as a difference.
  const int opens = fake_.calls(FileOperation::OPEN);
  open_file_replacing("data.ovl", 1);
  text_file_write(1, "new\r\n");
  close_files({1});
  EXPECT_EQ(fake_.calls(FileOperation::OPEN), opens);
  EXPECT_EQ(fake_.contents("/work/data.ovl"), "new\r\n");
  EXPECT_EQ(fake_.permissions_of("/work/data.ovl"), 0640u);
  EXPECT_EQ(fake_.names("/work"), names_before_);
  EXPECT_EQ(fake_.open_handles(), 0);

  // A file the user may only read is read, and its save refused as ever.
  fake_.set_user(1000);
  fake_.add_file("/work/data.ovl", "old contents\r\n", 0444);
  open_file_to_be_replaced("data.ovl", 1);
  EXPECT_EQ(read_text_line(1), "old contents");
  close_files({1});
  EXPECT_EQ(error_of([] { open_file_replacing("data.ovl", 1); }), PATH_FILE_ACCESS_ERROR);
  EXPECT_EQ(fake_.contents("/work/data.ovl"), "old contents\r\n");
  // The refused save must also give up the handle that the read had kept.
  EXPECT_EQ(fake_.open_handles(), 0);

  // A handle that no save of its file takes is closed: by a save of
  // another file, and by the end.
  fake_.add_file("/work/data.ovl", "old contents\r\n", 0644);
  fake_.add_file("/work/other.ovl", "other\r\n", 0644);
  open_file_to_be_replaced("data.ovl", 1);
  close_files({1});
  open_file_replacing("other.ovl", 1);
  // The one handle is that of the save now under way. Two would mean that the handle kept for
  // "data.ovl" is still open.
  EXPECT_EQ(fake_.open_handles(), 1);
  close_files({1});
  open_file_to_be_replaced("data.ovl", 1);
  close_files({1});
  // The close of a file opened to be replaced leaves one host handle open on purpose, for the save
  // expected next.
  EXPECT_EQ(fake_.open_handles(), 1);
  close_all_files();
  EXPECT_EQ(fake_.open_handles(), 0);
  EXPECT_EQ(fake_.contents("/work/data.ovl"), "old contents\r\n");
}

// The new file beside the target takes the target's owner, group and
// permissions; where the host will not give them, the target is rewritten
// in place and keeps its own; a fault in giving them is its error.
TEST_F(ReplacingTest, TheOwnerAndThePermissionsAreKeptOrTheFileIsRewrittenInPlace) {
  struct Case {
    const char* what;
    std::uint32_t user;
    std::uint32_t owner;
    FileOperation operation;
    HostError reason;
    std::optional<ErrorNumber> error;
    bool in_place;
  };
  constexpr HostError NONE = HostError::NONE;
  // A row with NONE sets no fault and leaves the answer to the fake's own rules: root may give a
  // file away, another user may not. A plain refusal leads to the rewrite in place, while a fault
  // or a full disk is reported and the old file stays.
  const Case cases[] = {
      {"root gives the new file away", 0, 2000, FileOperation::CHANGE_OWNER, NONE, std::nullopt, false},
      {"another user's file", 1000, 2000, FileOperation::CHANGE_OWNER, NONE, std::nullopt, true},
      {"the owner refused", 0, 2000, FileOperation::CHANGE_OWNER, HostError::ACCESS_REFUSED, std::nullopt,
       true},
      {"the permissions refused", 1000, 1000, FileOperation::CHANGE_PERMISSIONS, HostError::ACCESS_REFUSED,
       std::nullopt, true},
      {"a fault giving the owner", 0, 2000, FileOperation::CHANGE_OWNER, HostError::IO_ERROR, DEVICE_IO_ERROR,
       false},
      {"a fault giving the permissions", 1000, 1000, FileOperation::CHANGE_PERMISSIONS, HostError::IO_ERROR,
       DEVICE_IO_ERROR, false},
      {"no room for the owner", 0, 2000, FileOperation::CHANGE_OWNER, HostError::NO_SPACE, DISK_FULL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.set_user(c.user);
    // 0666 is more than the creation mask lets a new file have: the
    // permissions are given to it afterwards.
    fake_.add_file("/work/data.ovl", "old contents\r\n", 0666);
    fake_.set_owner("/work/data.ovl", c.owner);
    HostStatus before;
    ASSERT_EQ(fake_.status("/work/data.ovl", before), HostError::NONE);
    // The change of owner or permissions is made on the new file and not on "data.ovl", so the
    // fault is not tied to the target's path.
    if (c.reason != NONE) fake_.refuse(c.operation, "", c.reason);
    const std::optional<ErrorNumber> error = error_of([] {
      open_file_replacing("data.ovl", 1);
      text_file_write(1, "new\r\n");
      close_files({1});
    });
    fake_.clear_faults();
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(fake_.contents("/work/data.ovl"), !error ? "new\r\n" : "old contents\r\n");
    EXPECT_EQ(fake_.owner_of("/work/data.ovl"), c.owner);
    EXPECT_EQ(fake_.permissions_of("/work/data.ovl"), 0666u);
    HostStatus after;
    ASSERT_EQ(fake_.status("/work/data.ovl", after), HostError::NONE);
    // The inode tells the two ways apart. A rename puts another file under the name, while a
    // rewrite in place, or a save that failed, leaves the same one.
    EXPECT_EQ(after.inode == before.inode, c.in_place || error.has_value());
    EXPECT_EQ(fake_.names("/work"), names_before_);
    EXPECT_TRUE(fake_.temporary_files().empty());
    EXPECT_EQ(fake_.open_handles(), 0);
  }
}

TEST_F(ReplacingTest, EveryTemporaryNameIsTriedUntilOneIsFree) {
  // Temporaries left by earlier runs may hold any number of names. With 1 to 1500 taken, the
  // search must go on to 1501 and not give up at some limit.
  for (int n = 1; n <= 1500; ++n) fake_.add_file("/work/.~replacing-" + std::to_string(n), "taken");
  HostStatus before;
  ASSERT_EQ(fake_.status("/work/data.ovl", before), HostError::NONE);
  open_file_replacing("data.ovl", 1);
  EXPECT_EQ(fake_.temporary_files(), std::vector<std::string>{"/work/.~replacing-1501"});
  text_file_write(1, "new\r\n");
  close_files({1});
  EXPECT_EQ(fake_.contents("/work/data.ovl"), "new\r\n");
  HostStatus after;
  ASSERT_EQ(fake_.status("/work/data.ovl", after), HostError::NONE);
  // Falling back to the rewrite in place would also give the right contents. Only the new inode
  // shows that the free name was really used.
  EXPECT_NE(after.inode, before.inode) << "rewritten in place";
  // The 1500 taken names and "data.ovl" make 1501, so the new temporary is gone and none of the
  // others was removed.
  EXPECT_EQ(fake_.names("/work").size(), 1501u);
}

// In place the new content is held until the close and written so that a
// full disk or a fault leaves the old content: the part beyond the old end
// first, cut back when it fails; a failure later puts the old bytes back.
TEST_F(ReplacingTest, InPlaceTheRoomIsTakenBeforeAByteChanges) {
  struct Case {
    const char* what;
    std::string old_contents;
    std::string new_contents;
    std::function<void()> fault;  // set after the writes, before the close
    std::optional<ErrorNumber> error;
    std::uint32_t permissions = 0644;
  };
  const std::string shorter(900, 's');
  const std::string longer(70000, 'L');  // beyond one transfer buffer
  // Growing from 900 to 70000 bytes needs room for 69100 more.
  const std::int64_t growth = 70000 - 900;
  std::vector<Case> cases;
  // A file that may only be written gives no old bytes to put back: the
  // room taken first is all that keeps it.
  for (const std::uint32_t permissions : {0644u, 0200u}) {
    // Of the four rooms only the last is enough: with 0, 1 or 69099 bytes the save fails as a full
    // disk. The lambda copies `room`, because it runs long after this loop has ended.
    for (const std::int64_t room : {std::int64_t{0}, std::int64_t{1}, growth - 1, growth}) {
      cases.push_back({"a full disk", shorter, longer, [this, room] { fake_.fail_writes_after(room); },
                       room < growth ? std::optional{DISK_FULL} : std::nullopt, permissions});
    }
    // Shrinking needs no room, so even a disk that takes nothing more lets it succeed. The limit
    // counts the bytes by which a file grows, not those written over old ones.
    cases.push_back(
        {"a full disk", longer, shorter, [this] { fake_.fail_writes_after(0); }, std::nullopt, permissions});
  }
  struct Fault {
    FileOperation operation;
    // False for the truncation alone: growing content never has to cut the file, so a fault there
    // goes unnoticed. When the content shrinks, each of the four operations is needed and its
    // fault is reported.
    bool longer_fails;  // the operation is needed when the content grows
  };
  for (const Fault fault : {Fault{FileOperation::STATUS, true}, Fault{FileOperation::READ, true},
                            Fault{FileOperation::WRITE, true}, Fault{FileOperation::TRUNCATE, false}}) {
    // Both captures must be copies of their values: the function is stored in `cases` and called
    // after `fault` has gone.
    const auto refuse = [this, fault] {
      fake_.refuse(fault.operation, "/work/data.ovl", HostError::IO_ERROR);
    };
    cases.push_back({"a fault", shorter, longer, refuse,
                     fault.longer_fails ? std::optional{DEVICE_IO_ERROR} : std::nullopt});
    cases.push_back({"a fault", longer, shorter, refuse, DEVICE_IO_ERROR});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.old_contents.size()) + " bytes to " +
                 std::to_string(c.new_contents.size()) + ", mode " + std::to_string(c.permissions) +
                 ", case " + std::to_string(&c - cases.data()));
    fake_.add_file("/work/data.ovl", c.old_contents, c.permissions);
    // The second name forces the rewrite in place, since a rename would leave it with the old
    // file.
    fake_.add_hard_link("/work/second.dat", "/work/data.ovl");
    open_file_replacing("data.ovl", 1);
    text_file_write(1, c.new_contents);
    EXPECT_EQ(file_length(1), static_cast<std::int32_t>(c.new_contents.size()));
    // Compared with EXPECT_TRUE, so that a failure does not print up to 70000 bytes.
    EXPECT_TRUE(fake_.contents("/work/data.ovl") == c.old_contents) << "changed before the close";
    c.fault();
    const std::optional<ErrorNumber> error = error_of([] { close_files({1}); });
    fake_.clear_faults();
    EXPECT_EQ(error, c.error);
    // Read through the second name, which proves at the same time that the shared file was
    // rewritten and not exchanged for another.
    const std::string now = fake_.contents("/work/second.dat");
    EXPECT_TRUE(now == (!error ? c.new_contents : c.old_contents))
        << "neither as before nor as finished: " << now.size() << " bytes";
    EXPECT_TRUE(fake_.temporary_files().empty());
    EXPECT_EQ(fake_.open_handles(), 0);
    // The name is freed for the link that the next case makes.
    fake_.remove("/work/second.dat");
  }
}

TEST_F(ReplacingTest, TheOwnerIsKeptWhereTheHostAllowsIt) {
  fake_.set_user(0);
  // The file belongs to neither the user nor root, so the new file has to be given away. It would
  // otherwise end up owned by root.
  fake_.set_owner("/work/data.ovl", 2000);
  open_file_replacing("data.ovl", 1);
  text_file_write(1, "new\r\n");
  close_files({1});
  EXPECT_EQ(fake_.owner_of("/work/data.ovl"), 2000u);
  EXPECT_EQ(fake_.permissions_of("/work/data.ovl"), 0640u);
}

TEST_F(ReplacingTest, ALinkIsFollowedAndStaysALink) {
  // The real file lies in another folder, so the save must find the target before it chooses where
  // to put the new file.
  fake_.add_file("/elsewhere/real.ovl", "real\r\n", 0600);
  fake_.add_link("/work/link.ovl", "/elsewhere/real.ovl");
  open_file_replacing("link.ovl", 1);
  text_file_write(1, "new\r\n");
  close_files({1});
  HostStatus status;
  // link_status() does not follow the link. A rename onto the link's own name would have turned it
  // into a regular file and left the real one unchanged.
  ASSERT_EQ(fake_.link_status("/work/link.ovl", status), HostError::NONE);
  EXPECT_EQ(status.kind, FileKind::SYMLINK);
  EXPECT_EQ(fake_.contents("/elsewhere/real.ovl"), "new\r\n");
  EXPECT_EQ(fake_.permissions_of("/elsewhere/real.ovl"), 0600u);
  EXPECT_EQ(fake_.names("/elsewhere"), std::vector<std::string>{"real.ovl"});
}

TEST_F(ReplacingTest, WhereNoFileCanBeMadeBesideItTheFileIsRewrittenInPlace) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  // The order matters: clear_faults() takes back the first two arrangements, but the second name
  // and the changed owners remain, so those rows come last.
  const Case cases[] = {
      {"no new file in the directory",
       [&] { fake_.refuse(FileOperation::CREATE, "/work/", HostError::ACCESS_REFUSED); }},
      {"a read-only directory", [&] { fake_.refuse(FileOperation::CREATE, "/work/", HostError::READ_ONLY); }},
      {"a second name", [&] { fake_.add_hard_link("/work/second.ovl", "/work/data.ovl"); }},
      {"a sticky directory and another owner",
       [&] {
         // In a sticky directory only the owner of the file, the owner of the directory or root
         // may rename over a file. This user is none of them but may write the file itself,
         // because of its 0666.
         fake_.set_permissions("/work", 01777);
         fake_.set_owner("/work", 0);
         fake_.set_owner("/work/data.ovl", 2000);
         fake_.set_permissions("/work/data.ovl", 0666);
       }},
  };
  for (const Case& c : cases) {
    fake_.add_file("/work/data.ovl", "old contents\r\n", 0640);
    c.arrange();
    open_file_replacing("data.ovl", 1);
    text_file_write(1, "new\r\n");
    // In place, too, nothing may change before the close.
    EXPECT_EQ(fake_.contents("/work/data.ovl"), "old contents\r\n") << c.what;
    close_files({1});
    EXPECT_EQ(fake_.contents("/work/data.ovl"), "new\r\n") << c.what;
    fake_.clear_faults();
  }
  // The other name sees the new bytes, which it would not after a rename.
  EXPECT_EQ(fake_.contents("/work/second.ovl"), "new\r\n");
}

TEST_F(ReplacingTest, TargetsThatCannotBeReplaced) {
  fake_.add_directory("/work/DIR.OVL");
  EXPECT_EQ(error_of([] { open_file_replacing("dir.ovl", 1); }), PATH_FILE_ACCESS_ERROR);
  // Too little room is not a reason to fall back to the rewrite in place, unlike the refusals in
  // the test before.
  fake_.refuse(FileOperation::CREATE, "/work/", HostError::NO_SPACE);
  EXPECT_EQ(error_of([] { open_file_replacing("data.ovl", 1); }), DISK_FULL);
  EXPECT_EQ(fake_.open_handles(), 0);
  // The failed open must not leave number 1 taken.
  EXPECT_EQ(error_of([] { file_length(1); }), BAD_FILE_NAME_OR_NUMBER);
  EXPECT_EQ(fake_.contents("/work/data.ovl"), "old contents\r\n");
  fake_.clear_faults();
  open_file("data.ovl", 2, -1, MODE_RANDOM);
  // A replacing save counts as output when files are shared, so another number that holds the file
  // open refuses it.
  EXPECT_EQ(error_of([] { open_file_replacing("data.ovl", 1); }), FILE_ALREADY_OPEN);
}

TEST_F(ReplacingTest, AMissingTargetIsMadeAsForOutput) {
  open_file_replacing("fresh.ovl", 1);
  // With no old content to protect, the file appears at the open under its own name, before
  // anything is written.
  EXPECT_TRUE(fake_.exists("/work/FRESH.OVL"));
  text_file_write(1, "x");
  close_files({1});
  EXPECT_EQ(fake_.contents("/work/FRESH.OVL"), "x");
}

// ---- Real directories ----------------------------------------------------------------

class RealFilesTest : public ::testing::Test {
 protected:
  // Open to all, for the tests that run as another user.
  void SetUp() override { ASSERT_EQ(::chmod(directory_.path().c_str(), 0777), 0); }
  // Runs before the members are destroyed, so the files are closed while the runtime and the
  // directory still exist.
  void TearDown() override { close_all_files_after_error(); }
  // The permissions are set afterwards with chmod(), because the creation mask would narrow a mode
  // such as 0666.
  void write(const std::string& name, const std::string& contents, mode_t mode = 0644) {
    directory_.write(name, contents);
    ASSERT_EQ(::chmod(directory_.file(name).c_str(), mode), 0);
  }
  // Runs `check` as a user who is not root (the fake shows what root cannot
  // see otherwise); it returns "" or what went wrong.
  void as_other_user(const std::function<std::string()>& check) {
    // The check hands back a text because a test failure recorded in another process would be
    // lost.
    EXPECT_EQ(testing_support::as_another_user(check), "");
  }

  // Declared before use_, so that the runtime starts with this directory as the working one and is
  // gone before the directory is left.
  testing_support::EnteredDirectory directory_;
  testing_support::TestRuntime use_;
};

TEST_F(RealFilesTest, RecordsAndPiecesOnTheDisk) {
  open_file("cd.dat", 100, 230, MODE_RANDOM);
  // The letters change from one record to the next, so a record read from a neighbouring place
  // would be noticed.
  for (int r = 1; r <= 200; ++r) put_record(100, r, record(static_cast<char>('A' + r % 26), 230));
  close_files({100});
  // 200 records of 230 bytes make 46000. The file is read under the name in capitals, as which it
  // was made.
  EXPECT_EQ(directory_.read("CD.DAT").size(), 46000u);
  open_file("cd.dat", 1, -1, MODE_BINARY);
  EXPECT_EQ(file_length(1), 46000);
  std::string piece(230, '?');
  for (int r = 1; r <= 200; ++r) {
    get_record(1, piece);
    ASSERT_EQ(piece, record(static_cast<char>('A' + r % 26), 230));
  }
  get_record(1, piece);
  EXPECT_EQ(piece, std::string(230, '\0'));
}

TEST_F(RealFilesTest, ABinaryFileIsOnlyReadAsFileWatchersSeeIt) {
  write("shown.bin", "0123456789");
  // Without IN_NONBLOCK the last read() below would wait for an event that does not come. With it,
  // the empty queue ends the loop.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch begins after the file was written, so that the writing done by the test itself is
  // not among the events.
  ASSERT_GE(::inotify_add_watch(watch, directory_.file("shown.bin").c_str(), IN_ALL_EVENTS), 0);
  open_file("shown.bin", 1, 4, MODE_BINARY);
  std::string text(4, ' ');
  get_record(1, text);
  EXPECT_EQ(text, "0123");
  close_files({1});
  std::uint32_t seen = 0;
  // The buffer is read as inotify_event structures and must be aligned for them.
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      seen |= event->mask;
      // Events differ in size: each is followed by `len` bytes of name, which have to be skipped
      // to reach the next.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
  // This shows that events arrived at all. Without it, the next check would also pass for a watch
  // that saw nothing.
  EXPECT_NE(seen & IN_CLOSE_NOWRITE, 0u);
  EXPECT_EQ(seen & (IN_CLOSE_WRITE | IN_MODIFY), 0u) << "told the watchers it was written";
}

TEST_F(RealFilesTest, AReadOnlyFileOfAnotherUser) {
  write("ro.dat", "keep\r\n", 0444);
  // The file belongs to the user who runs the test. The other user has only the read bit of 0444,
  // and each failed step ends the check with its own text.
  as_other_user([&]() -> std::string {
    if (error_of([] { open_file("ro.dat", 1, -1, MODE_OUTPUT); }) != PATH_FILE_ACCESS_ERROR)
      return "output opened";
    if (error_of([] { open_file_replacing("ro.dat", 1); }) != PATH_FILE_ACCESS_ERROR)
      return "replacing opened";
    // The open itself must succeed, falling back to reading only. The refusal comes with the
    // record that follows.
    if (error_of([] { open_file("ro.dat", 2, 4, MODE_RANDOM); }).has_value()) return "random did not open";
    if (error_of([] { put_record(2, 1, "lost"); }) != PATH_FILE_ACCESS_ERROR) return "record written";
    std::string line;
    if (error_of([&] {
          open_file("ro.dat", 3, -1, MODE_INPUT);
          line = read_text_line(3);
        }).has_value() ||
        line != "keep") {
      return "not read";
    }
    close_all_files_after_error();
    return "";
  });
  EXPECT_EQ(directory_.read("ro.dat"), "keep\r\n");
}

TEST_F(RealFilesTest, ReplacingKeepsPermissionsAndFollowsLinks) {
  write("data.ovl", "old\r\n", 0640);
  std::filesystem::create_directory(directory_.file("sub"));
  // The link holds a full path, so it leads to the file from inside "sub" as well.
  std::filesystem::create_symlink(directory_.file("data.ovl"), directory_.file("sub/link.ovl"));
  struct stat before {};
  ASSERT_EQ(::stat(directory_.file("data.ovl").c_str(), &before), 0);
  open_file_replacing("sub\\link.ovl", 1);
  text_file_write(1, "new\r\n");
  EXPECT_EQ(directory_.read("data.ovl"), "old\r\n");
  close_files({1});
  EXPECT_EQ(directory_.read("data.ovl"), "new\r\n");
  struct stat after {};
  ASSERT_EQ(::stat(directory_.file("data.ovl").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  // A different inode shows that the save used a new file and a rename, with the permissions
  // carried over.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_TRUE(std::filesystem::is_symlink(directory_.file("sub/link.ovl")));
  std::vector<std::string> names;
  // The iterator also gives names that begin with a dot, so a temporary left behind would appear
  // in the comparison.
  for (const auto& entry : std::filesystem::directory_iterator(directory_.path()))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"data.ovl", "sub"}));
}

// A file in a directory reached through a link, and a plain one: each is
// replaced where it really lies, and nothing is left beside it.
TEST_F(RealFilesTest, ReplacingThroughALinkedDirectoryAndAPlainOne) {
  std::filesystem::create_directory(directory_.file("real"));
  std::filesystem::create_directory_symlink(directory_.file("real"), directory_.file("dirlink"));
  write("real/data.ovl", "old\r\n");
  write("plain.ovl", "old\r\n");
  for (const std::string name : {"dirlink\\data.ovl", "plain.ovl"}) {
    open_file_replacing(name, 1);
    // The text contains the name it was written under, so that contents landing in the wrong file
    // would show.
    text_file_write(1, "new " + name + "\r\n");
    close_files({1});
  }
  EXPECT_EQ(directory_.read("real/data.ovl"), "new dirlink\\data.ovl\r\n");
  EXPECT_EQ(directory_.read("plain.ovl"), "new plain.ovl\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(directory_.file("dirlink")));
  // Both folders are checked: a temporary put beside the link instead of beside the real file
  // might be left in the upper one.
  for (const std::string& directory : {directory_.path(), directory_.file("real")}) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, directory == directory_.path()
                         ? (std::vector<std::string>{"dirlink", "plain.ovl", "real"})
                         : (std::vector<std::string>{"data.ovl"}));
  }
}

TEST_F(RealFilesTest, ADirectoryThatLetsNoFileBeMadeIsRewrittenInPlace) {
  std::filesystem::create_directory(directory_.file("locked"));
  write("locked/data.ovl", "old\r\n", 0666);
  // With 0555 no name can be added to the folder, while the file in it has 0666 and may be written
  // by anyone. Only the rewrite in place can work.
  ASSERT_EQ(::chmod(directory_.file("locked").c_str(), 0555), 0);
  as_other_user([&]() -> std::string {
    open_file_replacing("locked\\data.ovl", 1);
    text_file_write(1, "new\r\n");
    close_files({1});
    return "";
  });
  EXPECT_EQ(directory_.read("locked/data.ovl"), "new\r\n");
  ::chmod(directory_.file("locked").c_str(), 0755);
}

}  // namespace
}  // namespace conventions
