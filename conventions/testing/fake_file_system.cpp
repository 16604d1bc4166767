/*
 * Keeps a tree of nodes in memory and answers file system calls from it. The add_ methods put
 * nodes in through attach(). The port methods that return a HostError first go through refused(),
 * which counts the call and may inject a fault, and then resolve a path with find() or a number
 * with handle_of(), check permissions where these apply and act on the node. Directory entries and
 * handles share ownership of nodes, so a removed file lives on while a handle is open. Building
 * methods throw std::invalid_argument on a path they cannot use.
 */
#include "testing/fake_file_system.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <utility>

namespace testing_support {

using conventions::Access;
using conventions::FileKind;
using conventions::HostEntry;
using conventions::HostError;
using conventions::HostStatus;
using conventions::Listed;
using conventions::OpenedFile;

// One object of the tree, apart from its name: names live in the parent's entries, so two hard
// links are two entries that share one Node, its bytes and its permissions.
struct FakeFileSystem::Node {
  FileKind kind = FileKind::REGULAR;
  std::string data;  // a file's bytes, or a link's target
  std::uint32_t permissions = 0644;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t inode = 0;
  // Counts the directory entries that point here. It is kept by hand in attach(), create_new(),
  // rename() and remove(), so new code that adds or drops an entry must adjust it as well.
  std::uint64_t links = 0;
  // A vector rather than a map, because listings must give the entries in the order they were
  // made. Names are unique within it: callers drop or replace an old entry before they add the
  // same name.
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> entries;

  std::shared_ptr<Node> entry(const std::string& name) const {
    for (const auto& [entry_name, node] : entries) {
      if (entry_name == name) return node;
    }
    return nullptr;
  }
  // Leaves the node's link count alone; the caller lowers it when the name is really gone, and not
  // when rename() merely moves it.
  void drop(const std::string& name) {
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; }),
        entries.end());
  }
};

// Where a path leads: the directory that holds its last part, the entry
// itself (null when missing), and the path without links, "." or "..".
struct FakeFileSystem::Place {
  std::shared_ptr<Node> parent;
  std::string name;
  std::shared_ptr<Node> node;
  std::string canonical;
  // NONE with a null node means that only the last part is missing and parent and name are set,
  // which is what create_new() needs. When a directory on the way is missing, error is NOT_FOUND
  // and parent stays null. Callers therefore test error first and node second.
  HostError error = HostError::NONE;
};

// An open file holds its node directly, so renaming or removing the path does not disturb it. The
// path is the one given at opening and serves for matching faults and for the counters.
struct FakeFileSystem::Handle {
  std::shared_ptr<Node> node;
  std::string path;
  Access access;
};

namespace {

constexpr int READ_BIT = 4;
constexpr int WRITE_BIT = 2;
// Plays the part of a process umask: create_new() clears these bits, while the add_ methods keep
// the permissions exactly as given.
constexpr std::uint32_t CREATION_MASK = 022;

// Empty parts are skipped, so "/a//b/" gives "a" and "b", and both "/" and "" give no parts at
// all.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool readable(Access access) { return access != Access::WRITE; }
bool writable(Access access) { return access != Access::READ; }

}  // namespace

FakeFileSystem::FakeFileSystem() {
  // The member initialisers have already run, so the root takes inode 1 and the default user 1000
  // as its owner.
  root_ = make_node(static_cast<int>(FileKind::DIRECTORY), 0755);
  // With owner 0 and 0755, user 1000 falls under the others' bits, 5, which lack the write bit 2.
  // Nothing can be created directly in "/" until the test changes permissions, owner or user.
  root_->owner = 0;
  root_->links = 1;
}

// Defined here because destroying the map of handles needs the complete Handle type, which the
// header only declares.
FakeFileSystem::~FakeFileSystem() = default;

// The node belongs to the user set at this moment, so a set_user() call affects what is built
// after it and not what exists. Its link count is still 0; whoever enters it in a directory must
// raise it.
std::shared_ptr<FakeFileSystem::Node> FakeFileSystem::make_node(int kind, std::uint32_t permissions) {
  auto node = std::make_shared<Node>();
  node->kind = static_cast<FileKind>(kind);
  node->permissions = permissions;
  node->owner = user_;
  node->group = user_;
  node->inode = next_inode_++;
  return node;
}

// Walks the path part by part with a queue of parts still to visit and a stack of the directories
// passed. A symbolic link is replaced in the queue by its target's parts. With follow_last false,
// a link in last position is returned itself, as needed by calls that act on the name.
FakeFileSystem::Place FakeFileSystem::find(const std::string& path, bool follow_last) {
  const std::string absolute = !path.empty() && path[0] == '/' ? path : working_directory_ + "/" + path;
  std::deque<std::string> parts;
  for (std::string& part : split(absolute)) parts.push_back(std::move(part));
  // The stack starts with the root under an empty name and never becomes empty, so way.back() is
  // valid throughout and ".." at the root stays there.
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> way{{"", root_}};
  int links_followed = 0;
  Place place;
  while (!parts.empty()) {
    const std::string part = parts.front();
    parts.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      if (way.size() > 1) way.pop_back();
      continue;
    }
    const std::shared_ptr<Node> directory = way.back().second;
    if (directory->kind != FileKind::DIRECTORY) {
      place.error = HostError::NOT_A_DIRECTORY;
      return place;
    }
    const std::shared_ptr<Node> child = directory->entry(part);
    // Judged on what is left in the queue, so once a link has been expanded, the final part of its
    // target counts as the last one. A dangling link that is followed thus yields the place where
    // its target would be.
    const bool last = parts.empty();
    if (!child) {
      if (!last) {
        place.error = HostError::NOT_FOUND;
        return place;
      }
      place.parent = directory;
      place.name = part;
      for (std::size_t i = 1; i < way.size(); ++i) place.canonical += "/" + way[i].first;
      place.canonical += "/" + part;
      return place;
    }
    if (child->kind == FileKind::SYMLINK && (!last || follow_last)) {
      // The limit ends cycles such as a link to itself: 40 links are followed in one lookup and
      // the 41st gives LINK_LOOP.
      if (++links_followed > 40) {
        place.error = HostError::LINK_LOOP;
        return place;
      }
      // An absolute target restarts at the root. A relative one continues from the directory that
      // holds the link, which is still on top because the link itself was never pushed.
      if (!child->data.empty() && child->data[0] == '/') way.resize(1);
      const std::vector<std::string> target = split(child->data);
      // The target goes in front of the parts not yet visited: with "l" linking to "x/y", the path
      // "l/z" leaves "x", "y", "z" in the queue.
      parts.insert(parts.begin(), target.begin(), target.end());
      continue;
    }
    way.emplace_back(part, child);
  }
  place.node = way.back().second;
  place.name = way.back().first;
  // The root has no parent and is given as its own, so parent is non-null whenever node is.
  place.parent = way.size() > 1 ? way[way.size() - 2].second : root_;
  for (std::size_t i = 1; i < way.size(); ++i) place.canonical += "/" + way[i].first;
  if (place.canonical.empty()) place.canonical = "/";
  return place;
}

// Enters a node under a path counted from the root, making missing directories on the way with
// 0755 and the current user as owner. No permission is checked and no fault applies, so tests can
// build trees that the fake user could not.
void FakeFileSystem::attach(const std::string& path, std::shared_ptr<Node> node) {
  std::vector<std::string> parts = split(path);
  if (parts.empty()) throw std::invalid_argument("no name in " + path);
  std::shared_ptr<Node> directory = root_;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::shared_ptr<Node> next = directory->entry(parts[i]);
    if (!next) {
      next = make_node(static_cast<int>(FileKind::DIRECTORY), 0755);
      next->links = 1;
      directory->entries.emplace_back(parts[i], next);
    }
    if (next->kind == FileKind::SYMLINK) next = find(next->data, true).node;
    if (!next || next->kind != FileKind::DIRECTORY) throw std::invalid_argument("not a directory in " + path);
    directory = next;
  }
  // An existing last entry is replaced and not followed if it is a link. The new entry goes to the
  // end of the order, unlike in rename(), which keeps the position.
  if (std::shared_ptr<Node> old = directory->entry(parts.back())) {
    --old->links;
    directory->drop(parts.back());
  }
  ++node->links;
  directory->entries.emplace_back(parts.back(), std::move(node));
}

void FakeFileSystem::add_directory(const std::string& path, std::uint32_t permissions) {
  const Place place = find(path, true);
  // An existing directory keeps its entries and owner and only gets the new permissions. This also
  // works for "/", which attach() would reject for having no name.
  if (place.node && place.node->kind == FileKind::DIRECTORY) {
    place.node->permissions = permissions;
    return;
  }
  attach(path, make_node(static_cast<int>(FileKind::DIRECTORY), permissions));
}

void FakeFileSystem::add_file(const std::string& path, std::string_view contents, std::uint32_t permissions) {
  auto node = make_node(static_cast<int>(FileKind::REGULAR), permissions);
  node->data = contents;
  attach(path, std::move(node));
}

void FakeFileSystem::add_link(const std::string& path, const std::string& target) {
  auto node = make_node(static_cast<int>(FileKind::SYMLINK), 0777);
  node->data = target;
  attach(path, std::move(node));
}

void FakeFileSystem::add_device(const std::string& path) {
  attach(path, make_node(static_cast<int>(FileKind::OTHER), 0666));
}

void FakeFileSystem::add_hard_link(const std::string& path, const std::string& existing) {
  // The link is not followed, so a second name for a symbolic link shares the link node and not
  // its target.
  const Place place = find(existing, false);
  if (!place.node) throw std::invalid_argument("no file " + existing);
  attach(path, place.node);
}

void FakeFileSystem::set_owner(const std::string& path, std::uint32_t owner) {
  const Place place = find(path, true);
  if (!place.node) throw std::invalid_argument("no file " + path);
  place.node->owner = owner;
  // Users have a group of the same number here, so the group moves along with the owner.
  place.node->group = owner;
}

void FakeFileSystem::set_permissions(const std::string& path, std::uint32_t permissions) {
  const Place place = find(path, true);
  if (!place.node) throw std::invalid_argument("no file " + path);
  place.node->permissions = permissions;
}

void FakeFileSystem::set_working_directory(const std::string& path) {
  const Place place = find(path, true);
  if (!place.node || place.node->kind != FileKind::DIRECTORY)
    throw std::invalid_argument("no directory " + path);
  // Stored without links or "..", so that working_directory() reports a resolved path and relative
  // lookups can simply be appended to it.
  working_directory_ = place.canonical;
}

void FakeFileSystem::set_user(std::uint32_t user) { user_ = user; }

// A dangling link counts as existing, because the link's own node is found.
bool FakeFileSystem::exists(const std::string& path) { return find(path, false).node != nullptr; }

std::string FakeFileSystem::contents(const std::string& path) {
  const Place place = find(path, true);
  if (!place.node) throw std::invalid_argument("no file " + path);
  return place.node->data;
}

std::vector<std::string> FakeFileSystem::names(const std::string& directory) {
  const Place place = find(directory, true);
  if (!place.node) throw std::invalid_argument("no directory " + directory);
  std::vector<std::string> result;
  for (const auto& entry : place.node->entries) result.push_back(entry.first);
  return result;
}

std::uint32_t FakeFileSystem::permissions_of(const std::string& path) {
  const Place place = find(path, true);
  if (!place.node) throw std::invalid_argument("no file " + path);
  return place.node->permissions;
}

std::uint32_t FakeFileSystem::owner_of(const std::string& path) {
  const Place place = find(path, true);
  if (!place.node) throw std::invalid_argument("no file " + path);
  return place.node->owner;
}

int FakeFileSystem::writes_with_signals_free(const std::string& path) const {
  const auto found = writes_with_signals_free_.find(path);
  return found == writes_with_signals_free_.end() ? 0 : found->second;
}

int FakeFileSystem::open_handles() const { return static_cast<int>(handles_.size()); }

int FakeFileSystem::calls(FileOperation operation) const {
  const auto found = calls_.find(operation);
  return found == calls_.end() ? 0 : found->second;
}

int FakeFileSystem::opened_for_writing(const std::string& path) const {
  const auto found = writing_opens_.find(path);
  return found == writing_opens_.end() ? 0 : found->second;
}

std::vector<std::string> FakeFileSystem::temporary_files() const { return temporary_; }

void FakeFileSystem::fail_writes_after(std::int64_t bytes) { write_allowance_ = bytes; }

void FakeFileSystem::refuse(FileOperation operation, const std::string& path, HostError reason, int times) {
  refusals_.push_back(Refusal{operation, path, reason, times});
}

// The countdown runs over all operations that pass refused(), whatever their kind. fail_call(2,
// reason) lets one through, going from 2 to 1, and fails the next as it reaches 0.
void FakeFileSystem::fail_call(int call, HostError reason) {
  calls_to_failure_ = call;
  failure_reason_ = reason;
  call_failed_ = false;
}

void FakeFileSystem::set_handle_limit(int count) { handle_limit_ = count; }

// Removes the faults but keeps the counters and call_failed(), so a test can clear them and still
// ask afterwards what happened.
void FakeFileSystem::clear_faults() {
  refusals_.clear();
  calls_to_failure_ = 0;
  write_allowance_ = -1;
  handle_limit_ = -1;
}

// Must be called before an operation has any effect, so that a refused call changes nothing;
// close() is the deliberate exception. The numbered failure is looked at first, and when it
// strikes, no refusal uses up one of its times.
HostError FakeFileSystem::refused(FileOperation operation, const std::string& path) {
  ++calls_[operation];
  if (calls_to_failure_ > 0 && --calls_to_failure_ == 0) {
    call_failed_ = true;
    return failure_reason_;
  }
  for (Refusal& refusal : refusals_) {
    // A refusal with 0 times left is spent but stays in the list; a negative number is never
    // counted down and lasts until clear_faults().
    if (refusal.operation != operation || refusal.times == 0) continue;
    // The empty test must come first, since back() needs a non-empty string. "/work/" matches
    // "/work/a" and "/work/x/y" but not "/work" itself.
    const bool matches = refusal.path.empty() || refusal.path == path ||
                         (refusal.path.back() == '/' && path.starts_with(refusal.path));
    if (!matches) continue;
    if (refusal.times > 0) --refusal.times;
    // The first match in the order of the refuse() calls decides, and only that one is counted
    // down.
    return refusal.reason;
  }
  return HostError::NONE;
}

bool FakeFileSystem::allowed(const Node& node, int bit) const {
  if (user_ == 0) return true;
  // The group's bits are not consulted. For 0640 the owner gets 6 and may read and write, while
  // anyone else gets 0 and may do neither.
  const std::uint32_t bits = node.owner == user_ ? (node.permissions >> 6) & 7 : node.permissions & 7;
  return (bits & static_cast<std::uint32_t>(bit)) != 0;
}

FakeFileSystem::Handle* FakeFileSystem::handle_of(int handle) {
  const auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : &found->second;
}

HostError FakeFileSystem::new_handle(std::shared_ptr<Node> node, const std::string& path, Access access,
                                     int& handle) {
  // A negative limit means none. The check comes before the number is taken and the open is
  // counted, so a failed attempt leaves no trace in either.
  if (handle_limit_ >= 0 && static_cast<int>(handles_.size()) >= handle_limit_) return HostError::NO_HANDLE;
  // Numbers are not reused, so a handle used after close() gives BAD_HANDLE instead of reaching a
  // file opened later.
  handle = next_handle_++;
  if (writable(access)) ++writing_opens_[path];
  handles_.emplace(handle, Handle{std::move(node), path, access});
  return HostError::NONE;
}

namespace {

void fill_status(const FakeFileSystem::Node& node, HostStatus& status) {
  status.kind = node.kind;
  status.permissions = node.permissions;
  status.owner = node.owner;
  status.group = node.group;
  status.links = node.links;
  // A directory's size is its number of entries, and a link's size is the length of its target.
  status.size = node.kind == FileKind::DIRECTORY ? static_cast<std::int64_t>(node.entries.size())
                                                 : static_cast<std::int64_t>(node.data.size());
  // Everything sits on one device, so the inode alone tells two nodes apart, and hard links report
  // the same pair.
  status.device = 1;
  status.inode = node.inode;
}

}  // namespace

HostError FakeFileSystem::open_existing(const std::string& path, Access access, Listed listed,
                                        OpenedFile& opened) {
  if (const HostError reason = refused(FileOperation::OPEN, path); reason != HostError::NONE) return reason;
  // Here a link in last position is refused with LINK_LOOP, the error a POSIX open with O_NOFOLLOW
  // gives. Links among the directories before it are still followed.
  if (listed == Listed::REGULAR) {
    const Place unfollowed = find(path, false);
    if (unfollowed.node && unfollowed.node->kind == FileKind::SYMLINK) return HostError::LINK_LOOP;
  }
  const Place place = find(path, true);
  if (place.error != HostError::NONE) return place.error;
  if (!place.node) return HostError::NOT_FOUND;
  if (place.node->kind == FileKind::DIRECTORY) return HostError::IS_A_DIRECTORY;
  if (place.node->kind != FileKind::REGULAR) return HostError::NOT_A_REGULAR_FILE;
  if ((readable(access) && !allowed(*place.node, READ_BIT)) ||
      (writable(access) && !allowed(*place.node, WRITE_BIT))) {
    return HostError::ACCESS_REFUSED;
  }
  const HostError error = new_handle(place.node, path, access, opened.handle);
  if (error == HostError::NONE) fill_status(*place.node, opened.status);
  return error;
}

// The name must be free: a link in last position, even a dangling one, gives EXISTS because it is
// not followed. The new file's own permissions do not limit this handle, so a file made with 0444
// can still be written through it.
HostError FakeFileSystem::create_new(const std::string& path, Access access, std::uint32_t permissions,
                                     int& handle) {
  if (const HostError reason = refused(FileOperation::CREATE, path); reason != HostError::NONE) return reason;
  const Place place = find(path, false);
  if (place.error != HostError::NONE) return place.error;
  if (place.node) return HostError::EXISTS;
  if (!place.parent) return HostError::NOT_FOUND;
  if (!allowed(*place.parent, WRITE_BIT)) return HostError::ACCESS_REFUSED;
  // The same test as in new_handle(), made earlier so that running out of handles does not leave
  // an empty file behind.
  if (handle_limit_ >= 0 && static_cast<int>(handles_.size()) >= handle_limit_) return HostError::NO_HANDLE;
  // For example, 0666 becomes 0644 and 0600 stays as it is.
  auto node = make_node(static_cast<int>(FileKind::REGULAR), permissions & ~CREATION_MASK);
  node->links = 1;
  place.parent->entries.emplace_back(place.name, node);
  return new_handle(node, path, access, handle);
}

HostError FakeFileSystem::create_temporary(const std::string& path, std::uint32_t permissions, int& handle) {
  const HostError error = create_new(path, Access::WRITE, permissions, handle);
  // Listed under the exact spelling given, and forget_temporary() compares strings, so rename() or
  // remove() must be passed the same spelling to take it off the list.
  if (error == HostError::NONE) temporary_.push_back(path);
  return error;
}

HostError FakeFileSystem::read_at(int handle, std::int64_t offset, char* buffer, std::size_t size,
                                  std::size_t& count) {
  Handle* open = handle_of(handle);
  // Asked before the handle is checked, so a call on a bad handle is counted too. Its path is then
  // empty and matches only refusals made for every path.
  if (const HostError reason = refused(FileOperation::READ, open ? open->path : "");
      reason != HostError::NONE) {
    return reason;
  }
  if (!open || !readable(open->access)) return HostError::BAD_HANDLE;
  const std::string& data = open->node->data;
  count = 0;
  // Reading at or past the end succeeds with count 0, which is how the end of the file shows.
  if (offset >= static_cast<std::int64_t>(data.size())) return HostError::NONE;
  // Short near the end: with 10 bytes, offset 8 and size 16, count is 2.
  count = std::min(size, data.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, data.data() + offset, count);
  return HostError::NONE;
}

HostError FakeFileSystem::write_at(int handle, std::int64_t offset, const char* data, std::size_t size,
                                   std::size_t& count) {
  Handle* open = handle_of(handle);
  if (const HostError reason = refused(FileOperation::WRITE, open ? open->path : "");
      reason != HostError::NONE) {
    return reason;
  }
  if (!open || !writable(open->access)) return HostError::BAD_HANDLE;
  // Counted once the call is known to be neither refused nor on a bad handle, but before room is
  // checked, so a write that finds the disk full counts too.
  if (signals_held_ == 0) ++writes_with_signals_free_[open->path];
  std::string& bytes = open->node->data;
  count = size;
  // Only what lies beyond the end takes room.
  const auto start = static_cast<std::size_t>(offset);
  // With 10 bytes in the file, writing 6 at offset 8 ends at 14 and grows it by 4. Writing 5 at
  // offset 20 counts as 5: the gap between 10 and 20 takes no room, as in a sparse file.
  const std::size_t growth = start + size > bytes.size() ? start + size - std::max(start, bytes.size()) : 0;
  if (write_allowance_ >= 0 && growth > 0) {
    // Once the room is used up, a write that reaches beyond the end fails as a whole, and the part
    // that would overwrite existing bytes is not written either.
    if (write_allowance_ == 0) return HostError::NO_SPACE;
    const auto room = static_cast<std::size_t>(write_allowance_);
    // Only the tail that finds no room is cut. In the example of 6 bytes at offset 8 with growth 4
    // and room for 3, count is 6 - (4 - 3) = 5 and the allowance drops to 0.
    if (growth > room) count = size - (growth - room);
    write_allowance_ -= static_cast<std::int64_t>(std::min(growth, room));
  }
  if (count == 0) return HostError::NONE;
  const auto end = start + count;
  // The string only grows here, and a gap before the offset is filled with zero bytes.
  if (bytes.size() < end) bytes.resize(end, '\0');
  std::memcpy(bytes.data() + offset, data, count);
  return HostError::NONE;
}

HostError FakeFileSystem::truncate(int handle, std::int64_t length) {
  Handle* open = handle_of(handle);
  if (const HostError reason = refused(FileOperation::TRUNCATE, open ? open->path : "");
      reason != HostError::NONE) {
    return reason;
  }
  if (!open || !writable(open->access)) return HostError::BAD_HANDLE;
  // Works in both directions: a greater length extends the file with zero bytes, and this does not
  // draw on the write allowance.
  open->node->data.resize(static_cast<std::size_t>(length), '\0');
  return HostError::NONE;
}

HostError FakeFileSystem::handle_status(int handle, HostStatus& status) {
  Handle* open = handle_of(handle);
  if (const HostError reason = refused(FileOperation::STATUS, open ? open->path : "");
      reason != HostError::NONE) {
    return reason;
  }
  if (!open) return HostError::BAD_HANDLE;
  fill_status(*open->node, status);
  return HostError::NONE;
}

HostError FakeFileSystem::change_owner(int handle, std::uint32_t owner, std::uint32_t group) {
  Handle* open = handle_of(handle);
  if (const HostError reason = refused(FileOperation::CHANGE_OWNER, open ? open->path : "");
      reason != HostError::NONE) {
    return reason;
  }
  if (!open) return HostError::BAD_HANDLE;
  // All bits set, the value -1 that POSIX fchown takes to mean that this id is left as it is.
  constexpr std::uint32_t UNCHANGED = 0xFFFFFFFFu;
  // Only root gives a file away; the fake user belongs to its own group alone.
  if (user_ != 0 && ((owner != UNCHANGED && owner != user_) || (group != UNCHANGED && group != user_) ||
                     open->node->owner != user_)) {
    return HostError::ACCESS_REFUSED;
  }
  if (owner != UNCHANGED) open->node->owner = owner;
  if (group != UNCHANGED) open->node->group = group;
  return HostError::NONE;
}

HostError FakeFileSystem::change_permissions(int handle, std::uint32_t permissions) {
  Handle* open = handle_of(handle);
  if (const HostError reason = refused(FileOperation::CHANGE_PERMISSIONS, open ? open->path : "");
      reason != HostError::NONE) {
    return reason;
  }
  if (!open) return HostError::BAD_HANDLE;
  if (user_ != 0 && open->node->owner != user_) return HostError::ACCESS_REFUSED;
  // Keeps the nine permission bits together with set-user-id, set-group-id and sticky. The
  // creation mask does not apply here, as with chmod.
  open->node->permissions = permissions & 07777;
  return HostError::NONE;
}

HostError FakeFileSystem::close(int handle) {
  Handle* open = handle_of(handle);
  // The reason is kept instead of returned at once, since the handle must go in any case. For an
  // unknown handle BAD_HANDLE takes precedence over an injected reason.
  const HostError reason = refused(FileOperation::CLOSE, open ? open->path : "");
  if (!open) return HostError::BAD_HANDLE;
  handles_.erase(handle);  // released even when the close reports an error
  return reason;
}

HostError FakeFileSystem::list(const std::string& directory, std::vector<HostEntry>& entries) {
  // Cleared before anything can fail, so the caller never sees entries of an earlier listing
  // beside an error.
  entries.clear();
  if (const HostError reason = refused(FileOperation::LIST, directory); reason != HostError::NONE)
    return reason;
  const Place place = find(directory, true);
  if (place.error != HostError::NONE) return place.error;
  if (!place.node) return HostError::NOT_FOUND;
  if (place.node->kind != FileKind::DIRECTORY) return HostError::NOT_A_DIRECTORY;
  if (!allowed(*place.node, READ_BIT)) return HostError::ACCESS_REFUSED;
  // Each entry reports its own kind, so a symbolic link is listed as a link whatever it leads to.
  for (const auto& [name, node] : place.node->entries) entries.push_back(HostEntry{name, node->kind});
  return HostError::NONE;
}

HostError FakeFileSystem::status(const std::string& path, HostStatus& status) {
  if (const HostError reason = refused(FileOperation::STATUS, path); reason != HostError::NONE) return reason;
  const Place place = find(path, true);
  if (place.error != HostError::NONE) return place.error;
  if (!place.node) return HostError::NOT_FOUND;
  fill_status(*place.node, status);
  return HostError::NONE;
}

// Differs from status() in not following a link in last position. Both count as STATUS, so a
// refusal for that operation hits either one.
HostError FakeFileSystem::link_status(const std::string& path, HostStatus& status) {
  if (const HostError reason = refused(FileOperation::STATUS, path); reason != HostError::NONE) return reason;
  const Place place = find(path, false);
  if (place.error != HostError::NONE) return place.error;
  if (!place.node) return HostError::NOT_FOUND;
  fill_status(*place.node, status);
  return HostError::NONE;
}

HostError FakeFileSystem::working_directory(std::string& path) {
  if (const HostError reason = refused(FileOperation::WORKING_DIRECTORY, ""); reason != HostError::NONE) {
    return reason;
  }
  // Looked up again on each call, because a rename may have taken the directory away since it was
  // set; the stored path would then lead nowhere.
  const Place place = find(working_directory_, true);
  if (!place.node) return HostError::NOT_FOUND;
  path = working_directory_;
  return HostError::NONE;
}

HostError FakeFileSystem::real_path(const std::string& path, std::string& resolved) {
  if (const HostError reason = refused(FileOperation::REAL_PATH, path); reason != HostError::NONE)
    return reason;
  const Place place = find(path, true);
  if (place.error != HostError::NONE) return place.error;
  // The last part must exist as well; find() alone would also give a canonical path for a missing
  // name.
  if (!place.node) return HostError::NOT_FOUND;
  resolved = place.canonical;
  return HostError::NONE;
}

// Moves the entry and not the node, so the inode, link count and open handles of the source stay
// as they are. Links in last position are moved or replaced themselves, not followed.
HostError FakeFileSystem::rename(const std::string& from, const std::string& to) {
  const HostError from_reason = refused(FileOperation::RENAME, from);
  // Both paths are asked before either answer is returned, so a rename adds 2 to the count and to
  // the progress of fail_call(), and refusals on both sides use up a time. The source's reason
  // wins.
  const HostError to_reason = refused(FileOperation::RENAME, to);
  if (from_reason != HostError::NONE) return from_reason;
  if (to_reason != HostError::NONE) return to_reason;
  const Place source = find(from, false);
  if (source.error != HostError::NONE) return source.error;
  if (!source.node) return HostError::NOT_FOUND;
  const Place target = find(to, false);
  if (target.error != HostError::NONE) return target.error;
  if (!target.parent) return HostError::NOT_FOUND;
  if (!allowed(*source.parent, WRITE_BIT) || !allowed(*target.parent, WRITE_BIT)) {
    return HostError::ACCESS_REFUSED;
  }
  // Two names of one node, or the same name twice: as POSIX rename prescribes, this succeeds and
  // both names stay.
  if (target.node == source.node) return HostError::NONE;
  if (target.node && target.node->kind == FileKind::DIRECTORY) return HostError::IS_A_DIRECTORY;
  forget_temporary(from);
  // Done before the loop below, since source and target may share a directory and erasing during
  // the loop would invalidate its iterators. source.node keeps the file alive in between.
  source.parent->drop(source.name);
  for (auto& entry : target.parent->entries) {
    if (entry.first == target.name) {
      --entry.second->links;
      // Overwriting the entry in place keeps the target's position in the listing. The replaced
      // node has lost one link and survives only through other names or open handles.
      entry.second = source.node;
      return HostError::NONE;
    }
  }
  target.parent->entries.emplace_back(target.name, source.node);
  return HostError::NONE;
}

HostError FakeFileSystem::remove(const std::string& path) {
  if (const HostError reason = refused(FileOperation::REMOVE, path); reason != HostError::NONE) return reason;
  const Place place = find(path, false);
  if (place.error != HostError::NONE) return place.error;
  if (!place.node) {
    // A temporary file that is already gone must leave the list too, or it would be reported as
    // still to be cleaned up.
    forget_temporary(path);
    return HostError::NOT_FOUND;
  }
  if (place.node->kind == FileKind::DIRECTORY) return HostError::IS_A_DIRECTORY;
  if (!allowed(*place.parent, WRITE_BIT)) return HostError::ACCESS_REFUSED;
  // Handles opened earlier still reach the node, and handle_status() then shows 0 links for a file
  // that had one name.
  --place.node->links;
  place.parent->drop(place.name);
  forget_temporary(path);
  return HostError::NONE;
}

void FakeFileSystem::forget_temporary(const std::string& path) {
  temporary_.erase(std::remove(temporary_.begin(), temporary_.end(), path), temporary_.end());
}

std::uint32_t FakeFileSystem::user_id() { return user_; }

std::uint32_t FakeFileSystem::group_id() { return user_; }

}  // namespace testing_support
