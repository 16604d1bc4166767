// The promises of the file-system port, kept alike by the real file system
// and by the in-memory fake that the tests of the file side run on: what
// each operation refuses and with which reason, what it gives back, and
// which files a signal that ends the program would remove.
#include "ports/file_system_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "posix/posix_file_system.h"
#include "posix/temporary_files.h"
#include "testing/fake_file_system.h"
#include "tests/support/another_user.h"
#include "tests/support/printed_errors.h"
#include "tests/support/temporary_directory.h"

namespace {

using conventions::Access;
using conventions::FileKind;
using conventions::FileSystemPort;
using conventions::HostEntry;
using conventions::HostError;
using conventions::HostStatus;
using conventions::Listed;
using conventions::OpenedFile;

// A group that no user of a test belongs to.
constexpr std::uint32_t NO_ONES_GROUP = 54321;

// The in-memory fake, in a folder of its own that is its working directory.
class OnTheFake {
 public:
  // The folder is added before it becomes the working directory, so that the fake is not set to a
  // folder it does not hold.
  OnTheFake() {
    fake_.add_directory(ROOT);
    fake_.set_working_directory(ROOT);
  }
  FileSystemPort& port() { return fake_; }
  // The folder of the test, without links.
  std::string root() const { return ROOT; }
  void make_file(const std::string& name, const std::string& bytes = {}) { fake_.add_file(at(name), bytes); }
  void make_directory(const std::string& name) { fake_.add_directory(at(name)); }
  void make_link(const std::string& name, const std::string& target) { fake_.add_link(at(name), target); }
  void make_device(const std::string& name) { fake_.add_device(at(name)); }
  void set_permissions(const std::string& name, std::uint32_t bits) { fake_.set_permissions(at(name), bits); }
  void enter(const std::string& name) { fake_.set_working_directory(at(name)); }
  bool exists(const std::string& name) { return fake_.exists(at(name)); }
  int open_handles() const { return fake_.open_handles(); }
  // The fake's user is not root, unless made root here.
  void as_a_user_who_is_not_root(const std::function<void()>& work) { work(); }
  // The user stays 0 until the test ends, so checks that need an ordinary user come before this
  // call. It returns true, and the root part of a test therefore runs on the fake under whatever
  // user the test program has.
  bool become_root() {
    fake_.set_user(0);
    return true;
  }
  // Whether a signal that ended the program now would remove `name`.
  bool removed_by_a_signal(const std::string& name) const {
    // The search compares whole paths: a temporary made as "/work/saving" is found for the name
    // "saving" only because at() builds the same string.
    const std::vector<std::string> listed = fake_.temporary_files();
    return std::find(listed.begin(), listed.end(), at(name)) != listed.end();
  }

 private:
  static constexpr const char* ROOT = "/work";
  static std::string at(const std::string& name) { return std::string(ROOT) + "/" + name; }

  testing_support::FakeFileSystem fake_;
};

// The real file system, in a temporary directory that is the working
// directory, with the usual file-creation mask.
class OnTheDisk {
 public:
  // umask() sets the mask for the whole process and returns the one before it, which the
  // destructor puts back. With 022 a file asked for with 0666 gets 0644, the value the creation
  // test expects on both hosts.
  OnTheDisk() : mask_(::umask(022)) {}
  ~OnTheDisk() { ::umask(mask_); }
  FileSystemPort& port() { return posix_; }
  // The temporary directory may itself be reached through a link. Resolving it here lets the tests
  // compare what real_path() and working_directory() give back with plain strings.
  std::string root() const { return std::filesystem::canonical(directory_.path()); }
  void make_file(const std::string& name, const std::string& bytes = {}) { directory_.write(name, bytes); }
  void make_directory(const std::string& name) { std::filesystem::create_directory(directory_.file(name)); }
  void make_link(const std::string& name, const std::string& target) {
    std::filesystem::create_symlink(target, directory_.file(name));
  }
  // A fifo takes the part of the device, because an ordinary user may make one while a device node
  // needs privileges. It is neither a regular file nor a directory, which is all the tests need of
  // it.
  void make_device(const std::string& name) { ASSERT_EQ(::mkfifo(directory_.file(name).c_str(), 0644), 0); }
  // chmod() is not narrowed by the mask, so the name gets exactly these bits, such as the 0333 of
  // a directory that cannot be listed.
  void set_permissions(const std::string& name, std::uint32_t bits) {
    ASSERT_EQ(::chmod(directory_.file(name).c_str(), bits), 0);
  }
  void enter(const std::string& name) { directory_.enter(name); }
  bool exists(const std::string& name) {
    // symlink_status() looks at the name itself, so a dangling link counts as existing, which a
    // check that followed links would deny.
    return std::filesystem::symlink_status(directory_.file(name)).type() !=
           std::filesystem::file_type::not_found;
  }
  int open_handles() const {
    // Reading /proc/self/fd opens a handle of its own, which is counted too. The number is
    // therefore good only for comparing with another count taken the same way, as the tests do
    // before and after their refused calls.
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<int>(std::distance(std::filesystem::begin(entries), std::filesystem::end(entries)));
  }
  // Root does it as the user nobody, in a child process.
  void as_a_user_who_is_not_root(const std::function<void()>& work) {
    // A user who is not root already meets the permission checks, so the work runs in this process
    // and its failures are recorded directly.
    if (::geteuid() != 0) return work();
    // The other user must be able to make files in a directory that belongs to root.
    ASSERT_EQ(::chmod(directory_.path().c_str(), 0777), 0);
    // What the child records as a test failure is lost when it ends. The child turns it into a
    // text, and the comparison with "" makes it a failure of this process.
    EXPECT_EQ(testing_support::as_another_user([&] {
                work();
                return std::string(::testing::Test::HasFailure() ? "failed as another user (see above)" : "");
              }),
              "");
  }
  bool become_root() const { return ::geteuid() == 0; }
  // A child process does what the signal handlers do, on the disk itself:
  // what it removes is gone for this process too.
  bool removed_by_a_signal(const std::string& name) const {
    // The child gets a copy of the list of temporaries as it stands now. The removal empties the
    // disk for both processes but leaves the list of this process as it was.
    const pid_t child = ::fork();
    // The child leaves through _exit(), which runs no exit handlers and flushes no stdio buffers
    // copied from the parent, so that no output appears twice.
    if (child == 0) {
      conventions::remove_temporary_files();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Absent counts as removed, so the answer means something only for a file that was there
    // before the call.
    return !std::filesystem::exists(directory_.file(name));
  }

 private:
  // Declared first, so that the mask is set before the members below are built and the temporary
  // directory is made under it.
  mode_t mask_;
  testing_support::EnteredDirectory directory_;
  conventions::PosixFileSystem posix_;
};

// The fixture is built anew for each test and for each host, so neither files nor users carry
// over. In the tests its members need this->, because the base class depends on the template
// parameter.
template <typename Host>
class FileSystemPortTest : public ::testing::Test {
 protected:
  // The host path of `name` in the test's folder.
  std::string at(const std::string& name) const { return host_.root() + "/" + name; }

  // The old result is wiped first, so that a refused open cannot be mistaken for the one before
  // it. Nothing is closed here: a test that opens a file closes its handle itself, or the counts
  // of open handles no longer agree.
  HostError open(const std::string& name, Access access = Access::READ, Listed listed = Listed::ANY) {
    opened_ = {};
    return port_.open_existing(at(name), access, listed, opened_);
  }
  // handle_ is reset to -1 so that a refused creation leaves no earlier handle to be used by
  // mistake. The permissions are those before the mask: 0666 becomes 0644.
  HostError create(const std::string& name, std::uint32_t permissions = 0666) {
    handle_ = -1;
    return port_.create_new(at(name), Access::READ_WRITE, permissions, handle_);
  }
  // A failure is recorded but does not stop the test, which then goes on with a default status.
  HostStatus status_of(int handle) {
    HostStatus status;
    EXPECT_EQ(port_.handle_status(handle, status), HostError::NONE);
    return status;
  }
  // The size comes from the status that the open gave, and one read at offset 0 must bring that
  // many bytes. Cutting the string to `count` makes a short read show as missing text instead of
  // as zero bytes.
  std::string contents(const std::string& name) {
    EXPECT_EQ(open(name), HostError::NONE) << name;
    std::string bytes(static_cast<std::size_t>(opened_.status.size), '\0');
    std::size_t count = 0;
    EXPECT_EQ(port_.read_at(opened_.handle, 0, bytes.data(), bytes.size(), count), HostError::NONE);
    EXPECT_EQ(port_.close(opened_.handle), HostError::NONE);
    bytes.resize(count);
    return bytes;
  }
  // The names are sorted because a real directory gives its entries in no fixed order. An empty
  // `directory` lists the test's own folder.
  std::vector<std::string> names(const std::string& directory) {
    std::vector<HostEntry> entries;
    EXPECT_EQ(port_.list(at(directory), entries), HostError::NONE);
    std::vector<std::string> listed;
    for (const HostEntry& entry : entries) listed.push_back(entry.name);
    std::sort(listed.begin(), listed.end());
    return listed;
  }

  Host host_;
  // This refers into host_ and must be declared after it, since members are initialised in the
  // order of their declaration.
  FileSystemPort& port_ = host_.port();
  OpenedFile opened_;
  int handle_ = -1;
};

// GoogleTest asks this class for the name of each host, so that a failure reads
// "FileSystemPortTest/Disk" instead of ending in a bare index.
class HostNames {
 public:
  template <typename Host>
  static std::string GetName(int) {
    // Whatever is not the fake is called Disk; a third host would need a case of its own here.
    return std::is_same_v<Host, OnTheFake> ? "Fake" : "Disk";
  }
};

using Hosts = ::testing::Types<OnTheFake, OnTheDisk>;
// This must stand before the tests below, each of which is then compiled and run once for each
// host.
TYPED_TEST_SUITE(FileSystemPortTest, Hosts, HostNames);

TYPED_TEST(FileSystemPortTest, OpensARegularFileOnlyAndLeavesNothingElseOpen) {
  this->host_.make_file("plain.txt", "12345");
  this->host_.make_directory("folder");
  this->host_.make_device("device");
  this->host_.make_link("to-plain", "plain.txt");
  this->host_.make_link("to-folder", "folder");
  this->host_.make_link("to-device", "device");
  this->host_.make_link("dangling", "nowhere");
  struct Case {
    const char* name;
    HostError reason;
  };
  // The last three rows tell two failures on the way apart: a folder that is missing gives
  // NOT_FOUND, a file used as a folder gives NOT_A_DIRECTORY, also when a link leads to that file.
  const Case cases[] = {
      {"folder", HostError::IS_A_DIRECTORY},      {"to-folder", HostError::IS_A_DIRECTORY},
      {"device", HostError::NOT_A_REGULAR_FILE},  {"to-device", HostError::NOT_A_REGULAR_FILE},
      {"missing", HostError::NOT_FOUND},          {"dangling", HostError::NOT_FOUND},
      {"no-folder/x", HostError::NOT_FOUND},      {"plain.txt/x", HostError::NOT_A_DIRECTORY},
      {"to-plain/x", HostError::NOT_A_DIRECTORY},
  };
  const int handles = this->host_.open_handles();
  for (const Case& c : cases) {
    // On POSIX the accesses reach the refusal by different ways. open() itself refuses a directory
    // for writing but opens it for reading, so there the kind is learnt only from an open handle,
    // which must be closed again. The reason has to be the same in the end.
    for (const Access access : {Access::READ, Access::WRITE, Access::READ_WRITE}) {
      EXPECT_EQ(this->open(c.name, access), c.reason) << c.name << ", access " << static_cast<int>(access);
    }
  }
  EXPECT_EQ(this->host_.open_handles(), handles) << "a refused open left a handle";

  // Through the link too the status is that of the file: 5 bytes, where the link itself would
  // count the 9 characters of "plain.txt".
  for (const char* name : {"plain.txt", "to-plain"}) {
    ASSERT_EQ(this->open(name, Access::READ_WRITE), HostError::NONE) << name;
    EXPECT_EQ(this->opened_.status.kind, FileKind::REGULAR);
    EXPECT_EQ(this->opened_.status.size, 5);
    EXPECT_EQ(this->port_.close(this->opened_.handle), HostError::NONE);
  }
  EXPECT_EQ(this->host_.open_handles(), handles);
}

TYPED_TEST(FileSystemPortTest, AFileListedAsRegularThatIsALinkNowIsRefused) {
  this->host_.make_file("plain.txt");
  this->host_.make_link("link.txt", "plain.txt");
  // The link leads to a regular file and would open with Listed::ANY. Listed::REGULAR says that a
  // listing showed the name as a regular file, so a link found there now means that the name has
  // changed since.
  EXPECT_EQ(this->open("link.txt", Access::READ, Listed::REGULAR), HostError::LINK_LOOP);
  ASSERT_EQ(this->open("plain.txt", Access::READ, Listed::REGULAR), HostError::NONE);
  EXPECT_EQ(this->port_.close(this->opened_.handle), HostError::NONE);
}

TYPED_TEST(FileSystemPortTest, CreatesOnlyUnderAFreeNameAndNeverFollowsALink) {
  this->host_.make_file("plain.txt", "kept");
  this->host_.make_directory("folder");
  this->host_.make_link("to-plain", "plain.txt");
  this->host_.make_link("dangling", "made-through-the-link");
  const int handles = this->host_.open_handles();
  // The dangling link is the hard case: its target is free, and a creation that followed it would
  // make "made-through-the-link", whose absence is checked below.
  for (const char* taken : {"plain.txt", "folder", "to-plain", "dangling"}) {
    EXPECT_EQ(this->create(taken), HostError::EXISTS) << taken;
  }
  EXPECT_EQ(this->create("no-folder/new"), HostError::NOT_FOUND);
  EXPECT_EQ(this->create("plain.txt/new"), HostError::NOT_A_DIRECTORY);
  EXPECT_EQ(this->host_.open_handles(), handles);
  EXPECT_FALSE(this->host_.exists("made-through-the-link"));
  EXPECT_EQ(this->contents("plain.txt"), "kept");

  // A new file: empty, regular, this process's, its permissions narrowed by the mask.
  ASSERT_EQ(this->create("new.dat", 0666), HostError::NONE);
  const HostStatus made = this->status_of(this->handle_);
  EXPECT_EQ(made.kind, FileKind::REGULAR);
  EXPECT_EQ(made.size, 0);
  EXPECT_EQ(made.links, 1u);
  // 0666 without the bits of the mask 022 leaves 0644, on the fake as on the disk.
  EXPECT_EQ(made.permissions, 0644u);
  EXPECT_EQ(made.owner, this->port_.user_id());
  EXPECT_EQ(made.group, this->port_.group_id());
  EXPECT_EQ(this->port_.close(this->handle_), HostError::NONE);
}

TYPED_TEST(FileSystemPortTest, TransfersArePositionedAndShortAtTheEnd) {
  ASSERT_EQ(this->create("data.bin"), HostError::NONE);
  const int handle = this->handle_;
  std::size_t count = 0;
  ASSERT_EQ(this->port_.write_at(handle, 0, "hello", 5, count), HostError::NONE);
  EXPECT_EQ(count, 5u);
  // Beyond the end: the gap reads as zero bytes.
  ASSERT_EQ(this->port_.write_at(handle, 8, "xy", 2, count), HostError::NONE);
  // The second write ends at 8 + 2 = 10; bytes 5 to 7 were never written.
  EXPECT_EQ(this->status_of(handle).size, 10);
  char buffer[16] = {};
  ASSERT_EQ(this->port_.read_at(handle, 4, buffer, sizeof buffer, count), HostError::NONE);
  // From offset 4 there are 6 bytes: "o", the three of the gap, and "xy". The expected string is
  // given its length, since otherwise it would end at its first zero byte.
  EXPECT_EQ(std::string(buffer, count), std::string("o\0\0\0xy", 6));
  // Offset 10 is the size of the file. Reading there succeeds with a count of 0 and is no error.
  ASSERT_EQ(this->port_.read_at(handle, 10, buffer, sizeof buffer, count), HostError::NONE);
  EXPECT_EQ(count, 0u) << "at the end";
  ASSERT_EQ(this->port_.truncate(handle, 3), HostError::NONE);
  EXPECT_EQ(this->status_of(handle).size, 3);
  EXPECT_EQ(this->port_.close(handle), HostError::NONE);
  EXPECT_EQ(this->contents("data.bin"), "hel");

  // A handle serves only the access it was opened with, and none once closed.
  ASSERT_EQ(this->open("data.bin", Access::READ), HostError::NONE);
  // The refused write must leave the bytes alone, which the last line of the test checks.
  EXPECT_EQ(this->port_.write_at(this->opened_.handle, 0, "!", 1, count), HostError::BAD_HANDLE);
  EXPECT_EQ(this->port_.close(this->opened_.handle), HostError::NONE);
  HostStatus status;
  // No open may come between the close and this call. The host may hand out the same number again,
  // and the status would then be that of another file.
  EXPECT_EQ(this->port_.handle_status(this->opened_.handle, status), HostError::BAD_HANDLE);
  EXPECT_EQ(this->contents("data.bin"), "hel");
}

TYPED_TEST(FileSystemPortTest, GivesAFileItMadeItsPermissionsAndOnlyRootGivesItAway) {
  // Any user, the file's owner, may set its permissions and keep its owner.
  const auto made_and_kept = [&] {
    // An ASSERT in a lambda leaves only the lambda. The test goes on after a failure here, and
    // later checks may fail as a result.
    ASSERT_EQ(this->create("made.dat"), HostError::NONE);
    const int handle = this->handle_;
    ASSERT_EQ(this->port_.change_permissions(handle, 0640), HostError::NONE);
    EXPECT_EQ(this->status_of(handle).permissions, 0640u);
    EXPECT_EQ(this->port_.change_owner(handle, this->port_.user_id(), this->port_.group_id()),
              HostError::NONE);
    EXPECT_EQ(this->port_.close(handle), HostError::NONE);
    // The name must be free again, because the same steps run a second time below.
    ASSERT_EQ(this->port_.remove(this->at("made.dat")), HostError::NONE);
  };
  // Run first as whoever runs the test, root included, then again as a user who is not root. Where
  // the test's own user is already such a one, the steps simply run twice.
  made_and_kept();
  this->host_.as_a_user_who_is_not_root([&] {
    made_and_kept();
    // Neither another owner nor a group that is not the user's own.
    ASSERT_EQ(this->create("made.dat"), HostError::NONE);
    const std::uint32_t user = this->port_.user_id();
    const std::uint32_t group = this->port_.group_id();
    // Each call changes one of the two ids and keeps the other, so that each refusal has a single
    // cause. The status read afterwards shows that a refused call did not change half of them.
    EXPECT_EQ(this->port_.change_owner(this->handle_, user + 1, group), HostError::ACCESS_REFUSED);
    EXPECT_EQ(this->port_.change_owner(this->handle_, user, NO_ONES_GROUP), HostError::ACCESS_REFUSED);
    EXPECT_EQ(this->status_of(this->handle_).owner, user);
    EXPECT_EQ(this->status_of(this->handle_).group, group);
    EXPECT_EQ(this->port_.close(this->handle_), HostError::NONE);
  });
  // On the disk the rest needs real root rights, and without them the test ends here as passed.
  if (!this->host_.become_root()) return;
  ASSERT_EQ(this->create("given.dat"), HostError::NONE);
  ASSERT_EQ(this->port_.change_owner(this->handle_, 1234, NO_ONES_GROUP), HostError::NONE);
  EXPECT_EQ(this->status_of(this->handle_).owner, 1234u);
  EXPECT_EQ(this->status_of(this->handle_).group, NO_ONES_GROUP);
  EXPECT_EQ(this->port_.close(this->handle_), HostError::NONE);
}

TYPED_TEST(FileSystemPortTest, ListsEveryEntryButDotAndDotDot) {
  this->host_.make_directory("folder");
  this->host_.make_file("folder/plain.txt");
  this->host_.make_file("folder/.hidden");
  this->host_.make_directory("folder/inner");
  this->host_.make_link("folder/link", "plain.txt");
  // This file outside the folder serves the refusals at the end of the test.
  this->host_.make_file("plain.txt");
  std::vector<HostEntry> entries;
  ASSERT_EQ(this->port_.list(this->at("folder"), entries), HostError::NONE);
  std::vector<std::string> listed;
  for (const HostEntry& entry : entries) {
    listed.push_back(entry.name);
    const FileKind kind = entry.name == "inner"  ? FileKind::DIRECTORY
                          : entry.name == "link" ? FileKind::SYMLINK
                                                 : FileKind::REGULAR;
    // Some file systems do not tell the kind of an entry while listing. UNKNOWN is therefore
    // allowed, but a kind that is given must be right.
    if (entry.kind != FileKind::UNKNOWN) {
      EXPECT_EQ(entry.kind, kind) << entry.name;
    }
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{".hidden", "inner", "link", "plain.txt"}));

  // "folder/link" leads to a regular file, so a listing that follows the link still finds no
  // directory.
  for (const char* not_listable : {"plain.txt", "folder/link", "plain.txt/x"}) {
    EXPECT_EQ(this->port_.list(this->at(not_listable), entries), HostError::NOT_A_DIRECTORY) << not_listable;
  }
  EXPECT_EQ(this->port_.list(this->at("missing"), entries), HostError::NOT_FOUND);
}

TYPED_TEST(FileSystemPortTest, StatusFollowsLinksAndLinkStatusDoesNot) {
  this->host_.make_file("plain.txt", "abc");
  this->host_.make_link("link", "plain.txt");
  this->host_.make_link("dangling", "nowhere");
  HostStatus status;
  ASSERT_EQ(this->port_.status(this->at("link"), status), HostError::NONE);
  EXPECT_EQ(status.kind, FileKind::REGULAR);
  EXPECT_EQ(status.size, 3);
  ASSERT_EQ(this->port_.link_status(this->at("link"), status), HostError::NONE);
  EXPECT_EQ(status.kind, FileKind::SYMLINK);
  // Following the link ends at a name that is not there, while the link itself exists and is found
  // by the next call.
  EXPECT_EQ(this->port_.status(this->at("dangling"), status), HostError::NOT_FOUND);
  ASSERT_EQ(this->port_.link_status(this->at("dangling"), status), HostError::NONE);
  EXPECT_EQ(status.kind, FileKind::SYMLINK);
  EXPECT_EQ(this->port_.status(this->at("plain.txt/x"), status), HostError::NOT_A_DIRECTORY);
  EXPECT_EQ(this->port_.link_status(this->at("missing"), status), HostError::NOT_FOUND);
}

TYPED_TEST(FileSystemPortTest, PathsComeBackWithoutLinksDotOrDotDot) {
  this->host_.make_directory("real");
  this->host_.make_file("real/data.txt");
  this->host_.make_link("via", "real");
  std::string resolved;
  // The path goes into "real", back out of it, and through the link "via" into "real" again, so
  // one name is left of five steps.
  ASSERT_EQ(this->port_.real_path(this->at("real/../via/./data.txt"), resolved), HostError::NONE);
  EXPECT_EQ(resolved, this->at("real/data.txt"));
  // The last part of the path must exist too: a missing end is refused, not appended to the
  // resolved folder.
  EXPECT_EQ(this->port_.real_path(this->at("via/missing"), resolved), HostError::NOT_FOUND);

  // The directory is entered through its link, but its real name must come back.
  this->host_.enter("via");
  std::string here;
  ASSERT_EQ(this->port_.working_directory(here), HostError::NONE);
  EXPECT_EQ(here, this->at("real"));
}

TYPED_TEST(FileSystemPortTest, ARenameReplacesItsTargetInOneStep) {
  this->host_.make_directory("folder");
  this->host_.make_file("folder/old.ovl", "old");
  this->host_.make_file("folder/new.tmp", "new");
  ASSERT_EQ(this->port_.rename(this->at("folder/new.tmp"), this->at("folder/old.ovl")), HostError::NONE);
  EXPECT_EQ(this->names("folder"), (std::vector<std::string>{"old.ovl"}));
  EXPECT_EQ(this->contents("folder/old.ovl"), "new");

  this->host_.make_directory("folder/sub");
  // A file does not take the place of a directory, not even of an empty one.
  EXPECT_EQ(this->port_.rename(this->at("folder/old.ovl"), this->at("folder/sub")),
            HostError::IS_A_DIRECTORY);
  EXPECT_EQ(this->port_.rename(this->at("folder/gone"), this->at("folder/old.ovl")), HostError::NOT_FOUND);
  EXPECT_EQ(this->port_.rename(this->at("folder/old.ovl"), this->at("folder/no/x")), HostError::NOT_FOUND);
  // After three refused renames the source is still there with its bytes, so none of them did half
  // its work.
  EXPECT_EQ(this->names("folder"), (std::vector<std::string>{"old.ovl", "sub"}));
  EXPECT_EQ(this->contents("folder/old.ovl"), "new");
}

TYPED_TEST(FileSystemPortTest, RemovesANameButNoDirectory) {
  this->host_.make_file("plain.txt", "kept");
  this->host_.make_link("link", "plain.txt");
  this->host_.make_directory("folder");
  // The link is removed by its own name, so its target must survive.
  ASSERT_EQ(this->port_.remove(this->at("link")), HostError::NONE);
  EXPECT_FALSE(this->host_.exists("link"));
  EXPECT_EQ(this->contents("plain.txt"), "kept") << "a link goes, not its target";
  EXPECT_EQ(this->port_.remove(this->at("folder")), HostError::IS_A_DIRECTORY);
  EXPECT_EQ(this->port_.remove(this->at("missing")), HostError::NOT_FOUND);
  EXPECT_EQ(this->port_.remove(this->at("plain.txt/x")), HostError::NOT_A_DIRECTORY);
  ASSERT_EQ(this->port_.remove(this->at("plain.txt")), HostError::NONE);
  EXPECT_EQ(this->names(""), (std::vector<std::string>{"folder"}));
}

TYPED_TEST(FileSystemPortTest, TemporariesAreListedUntilRenamedOrRemoved) {
  // The handle is closed at once: a temporary stays listed by its name, whether or not it is still
  // open.
  const auto make_temporary = [&](const std::string& name) {
    int handle = -1;
    const HostError made = this->port_.create_temporary(this->at(name), 0600, handle);
    if (made == HostError::NONE) {
      EXPECT_EQ(this->port_.close(handle), HostError::NONE);
    }
    return made;
  };
  ASSERT_EQ(make_temporary("saving"), HostError::NONE);
  EXPECT_TRUE(this->host_.removed_by_a_signal("saving"));
  // The result is left unchecked, because the hosts differ here. On the disk the child process has
  // already deleted the file, while the fake was only asked for its list.
  this->port_.remove(this->at("saving"));

  ASSERT_EQ(make_temporary("renamed"), HostError::NONE);
  // Once renamed, the file is the finished one, and a signal must not take it away under either
  // name.
  ASSERT_EQ(this->port_.rename(this->at("renamed"), this->at("target")), HostError::NONE);
  EXPECT_FALSE(this->host_.removed_by_a_signal("target"));

  ASSERT_EQ(make_temporary("dropped"), HostError::NONE);
  ASSERT_EQ(this->port_.remove(this->at("dropped")), HostError::NONE);
  // The name now belongs to a file that was not made as a temporary. A list that still held the
  // name would have a signal delete it.
  this->host_.make_file("dropped", "another's");
  EXPECT_FALSE(this->host_.removed_by_a_signal("dropped"));

  // A name that is taken is not made, nor listed.
  EXPECT_EQ(make_temporary("target"), HostError::EXISTS);
  // "target" has stood since the rename above. Listing a name whose creation was refused would put
  // an existing file up for removal.
  EXPECT_FALSE(this->host_.removed_by_a_signal("target"));
}

TYPED_TEST(FileSystemPortTest, ThePermissionsRefuseAUserWhoIsNotRoot) {
  this->host_.make_file("read-only.txt", "kept");
  this->host_.set_permissions("read-only.txt", 0444);
  this->host_.make_directory("closed");
  this->host_.set_permissions("closed", 0555);
  this->host_.make_directory("unlistable");
  // 0333 gives write and search but not read, so names in the folder could be used but not listed.
  this->host_.set_permissions("unlistable", 0333);
  // Root passes over permission bits, hence the other user. The bits are the same for owner, group
  // and others, so it makes no difference which of these that user counts as.
  this->host_.as_a_user_who_is_not_root([&] {
    EXPECT_EQ(this->open("read-only.txt", Access::WRITE), HostError::ACCESS_REFUSED);
    EXPECT_EQ(this->open("read-only.txt", Access::READ_WRITE), HostError::ACCESS_REFUSED);
    EXPECT_EQ(this->create("closed/new"), HostError::ACCESS_REFUSED);
    std::vector<HostEntry> entries;
    EXPECT_EQ(this->port_.list(this->at("unlistable"), entries), HostError::ACCESS_REFUSED);
  });
  // The rights come back so that an ordinary user can empty and delete the folders when the
  // temporary directory is cleared away.
  this->host_.set_permissions("closed", 0755);
  this->host_.set_permissions("unlistable", 0755);
}

}  // namespace
