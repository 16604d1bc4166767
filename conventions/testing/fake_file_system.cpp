#include "testing/fake_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <utility>

namespace conventions {

struct FakeFileSystem::Node {
  FileKind kind = FileKind::REGULAR;
  std::string data;  // a file's bytes, or a link's target
  std::uint32_t permissions = 0644;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t inode = 0;
  std::uint64_t links = 0;
  std::int64_t modified = 0;
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> entries;

  std::shared_ptr<Node> entry(const std::string& name) const {
    for (const auto& [entry_name, node] : entries) {
      if (entry_name == name) return node;
    }
    return nullptr;
  }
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
  int error = 0;
};

struct FakeFileSystem::Handle {
  std::shared_ptr<Node> node;
  std::string path;
  Access access;
};

namespace {

constexpr int READ_BIT = 4;
constexpr int WRITE_BIT = 2;
constexpr std::uint32_t CREATION_MASK = 022;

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
  root_ = make_node(static_cast<int>(FileKind::DIRECTORY), 0755);
  root_->owner = 0;
  root_->links = 1;
}

FakeFileSystem::~FakeFileSystem() = default;

std::shared_ptr<FakeFileSystem::Node> FakeFileSystem::make_node(int kind, std::uint32_t permissions) {
  auto node = std::make_shared<Node>();
  node->kind = static_cast<FileKind>(kind);
  node->permissions = permissions;
  node->owner = user_;
  node->group = user_;
  node->inode = next_inode_++;
  node->modified = ++clock_;
  return node;
}

void FakeFileSystem::touch(Node& node) { node.modified = ++clock_; }

FakeFileSystem::Place FakeFileSystem::find(const std::string& path, bool follow_last) {
  const std::string absolute = !path.empty() && path[0] == '/' ? path : working_directory_ + "/" + path;
  std::deque<std::string> parts;
  for (std::string& part : split(absolute)) parts.push_back(std::move(part));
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
      place.error = ENOTDIR;
      return place;
    }
    const std::shared_ptr<Node> child = directory->entry(part);
    const bool last = parts.empty();
    if (!child) {
      if (!last) {
        place.error = ENOENT;
        return place;
      }
      place.parent = directory;
      place.name = part;
      for (std::size_t i = 1; i < way.size(); ++i) place.canonical += "/" + way[i].first;
      place.canonical += "/" + part;
      return place;
    }
    if (child->kind == FileKind::SYMLINK && (!last || follow_last)) {
      if (++links_followed > 40) {
        place.error = ELOOP;
        return place;
      }
      if (!child->data.empty() && child->data[0] == '/') way.resize(1);
      const std::vector<std::string> target = split(child->data);
      parts.insert(parts.begin(), target.begin(), target.end());
      continue;
    }
    way.emplace_back(part, child);
  }
  place.node = way.back().second;
  place.name = way.back().first;
  place.parent = way.size() > 1 ? way[way.size() - 2].second : root_;
  for (std::size_t i = 1; i < way.size(); ++i) place.canonical += "/" + way[i].first;
  if (place.canonical.empty()) place.canonical = "/";
  return place;
}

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
      touch(*directory);
    }
    if (next->kind == FileKind::SYMLINK) next = find(next->data, true).node;
    if (!next || next->kind != FileKind::DIRECTORY) throw std::invalid_argument("not a directory in " + path);
    directory = next;
  }
  if (std::shared_ptr<Node> old = directory->entry(parts.back())) {
    --old->links;
    directory->drop(parts.back());
  }
  ++node->links;
  directory->entries.emplace_back(parts.back(), std::move(node));
  touch(*directory);
}

void FakeFileSystem::add_directory(const std::string& path, std::uint32_t permissions) {
  const Place place = find(path, true);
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
  const Place place = find(existing, false);
  if (!place.node) throw std::invalid_argument("no file " + existing);
  attach(path, place.node);
}

void FakeFileSystem::set_owner(const std::string& path, std::uint32_t owner) {
  const Place place = find(path, true);
  if (!place.node) throw std::invalid_argument("no file " + path);
  place.node->owner = owner;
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
  working_directory_ = place.canonical;
}

void FakeFileSystem::set_user(std::uint32_t user) { user_ = user; }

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

int FakeFileSystem::open_handles() const { return static_cast<int>(handles_.size()); }

int FakeFileSystem::calls(FileOperation operation) const {
  const auto found = calls_.find(operation);
  return found == calls_.end() ? 0 : found->second;
}

void FakeFileSystem::fail_writes_after(std::int64_t bytes) { write_allowance_ = bytes; }

void FakeFileSystem::refuse(FileOperation operation, const std::string& path, int reason, int times) {
  refusals_.push_back(Refusal{operation, path, reason, times});
}

void FakeFileSystem::set_handle_limit(int count) { handle_limit_ = count; }

void FakeFileSystem::clear_faults() {
  refusals_.clear();
  write_allowance_ = -1;
  handle_limit_ = -1;
}

int FakeFileSystem::refused(FileOperation operation, const std::string& path) {
  ++calls_[operation];
  for (Refusal& refusal : refusals_) {
    if (refusal.operation != operation || refusal.times == 0) continue;
    const bool matches = refusal.path.empty() || refusal.path == path ||
                         (refusal.path.back() == '/' && path.starts_with(refusal.path));
    if (!matches) continue;
    if (refusal.times > 0) --refusal.times;
    return refusal.reason;
  }
  return 0;
}

bool FakeFileSystem::allowed(const Node& node, int bit) const {
  if (user_ == 0) return true;
  const std::uint32_t bits = node.owner == user_ ? (node.permissions >> 6) & 7 : node.permissions & 7;
  return (bits & static_cast<std::uint32_t>(bit)) != 0;
}

FakeFileSystem::Handle* FakeFileSystem::handle_of(int handle) {
  const auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : &found->second;
}

int FakeFileSystem::new_handle(std::shared_ptr<Node> node, const std::string& path, Access access) {
  if (handle_limit_ >= 0 && static_cast<int>(handles_.size()) >= handle_limit_) return -EMFILE;
  const int handle = next_handle_++;
  handles_.emplace(handle, Handle{std::move(node), path, access});
  return handle;
}

int FakeFileSystem::open_existing(const std::string& path, Access access) {
  if (const int reason = refused(FileOperation::OPEN, path)) return -reason;
  const Place place = find(path, true);
  if (place.error != 0) return -place.error;
  if (!place.node) return -ENOENT;
  if (place.node->kind == FileKind::DIRECTORY) return -EISDIR;
  if (place.node->kind != FileKind::REGULAR) return -EINVAL;
  if ((readable(access) && !allowed(*place.node, READ_BIT)) ||
      (writable(access) && !allowed(*place.node, WRITE_BIT))) {
    return -EACCES;
  }
  return new_handle(place.node, path, access);
}

int FakeFileSystem::create_new(const std::string& path, Access access, std::uint32_t permissions) {
  if (const int reason = refused(FileOperation::CREATE, path)) return -reason;
  const Place place = find(path, false);
  if (place.error != 0) return -place.error;
  if (place.node) return -EEXIST;
  if (!place.parent) return -ENOENT;
  if (!allowed(*place.parent, WRITE_BIT)) return -EACCES;
  if (handle_limit_ >= 0 && static_cast<int>(handles_.size()) >= handle_limit_) return -EMFILE;
  auto node = make_node(static_cast<int>(FileKind::REGULAR), permissions & ~CREATION_MASK);
  node->links = 1;
  place.parent->entries.emplace_back(place.name, node);
  touch(*place.parent);
  return new_handle(node, path, access);
}

std::int64_t FakeFileSystem::read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) {
  Handle* open = handle_of(handle);
  if (const int reason = refused(FileOperation::READ, open ? open->path : "")) return -reason;
  if (!open || !readable(open->access)) return -EBADF;
  const std::string& data = open->node->data;
  if (offset >= static_cast<std::int64_t>(data.size())) return 0;
  const std::size_t count = std::min(size, data.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, data.data() + offset, count);
  return static_cast<std::int64_t>(count);
}

std::int64_t FakeFileSystem::write_at(int handle, std::int64_t offset, const char* data, std::size_t size) {
  Handle* open = handle_of(handle);
  if (const int reason = refused(FileOperation::WRITE, open ? open->path : "")) return -reason;
  if (!open || !writable(open->access)) return -EBADF;
  std::size_t count = size;
  if (write_allowance_ >= 0) {
    if (write_allowance_ == 0 && size > 0) return -ENOSPC;
    count = std::min<std::size_t>(count, static_cast<std::size_t>(write_allowance_));
    write_allowance_ -= static_cast<std::int64_t>(count);
  }
  if (count == 0) return 0;
  std::string& bytes = open->node->data;
  const auto end = static_cast<std::size_t>(offset) + count;
  if (bytes.size() < end) bytes.resize(end, '\0');
  std::memcpy(bytes.data() + offset, data, count);
  touch(*open->node);
  return static_cast<std::int64_t>(count);
}

int FakeFileSystem::truncate(int handle, std::int64_t length) {
  Handle* open = handle_of(handle);
  if (const int reason = refused(FileOperation::TRUNCATE, open ? open->path : "")) return -reason;
  if (!open || !writable(open->access)) return -EBADF;
  open->node->data.resize(static_cast<std::size_t>(length), '\0');
  touch(*open->node);
  return 0;
}

namespace {

void fill_status(const FakeFileSystem::Node& node, HostStatus& status) {
  status.kind = node.kind;
  status.permissions = node.permissions;
  status.owner = node.owner;
  status.group = node.group;
  status.links = node.links;
  status.size = node.kind == FileKind::DIRECTORY ? static_cast<std::int64_t>(node.entries.size())
                                                 : static_cast<std::int64_t>(node.data.size());
  status.device = 1;
  status.inode = node.inode;
  status.modified_ns = node.modified;
  status.changed_ns = node.modified;
}

}  // namespace

int FakeFileSystem::handle_status(int handle, HostStatus& status) {
  Handle* open = handle_of(handle);
  if (const int reason = refused(FileOperation::STATUS, open ? open->path : "")) return -reason;
  if (!open) return -EBADF;
  fill_status(*open->node, status);
  return 0;
}

int FakeFileSystem::change_owner(int handle, std::uint32_t owner, std::uint32_t group) {
  Handle* open = handle_of(handle);
  if (const int reason = refused(FileOperation::CHANGE_OWNER, open ? open->path : "")) return -reason;
  if (!open) return -EBADF;
  constexpr std::uint32_t UNCHANGED = 0xFFFFFFFFu;
  if (user_ != 0 && ((owner != UNCHANGED && owner != user_) || open->node->owner != user_)) return -EPERM;
  if (owner != UNCHANGED) open->node->owner = owner;
  if (group != UNCHANGED) open->node->group = group;
  return 0;
}

int FakeFileSystem::change_permissions(int handle, std::uint32_t permissions) {
  Handle* open = handle_of(handle);
  if (const int reason = refused(FileOperation::CHANGE_PERMISSIONS, open ? open->path : "")) return -reason;
  if (!open) return -EBADF;
  if (user_ != 0 && open->node->owner != user_) return -EPERM;
  open->node->permissions = permissions & 07777;
  return 0;
}

int FakeFileSystem::close(int handle) {
  Handle* open = handle_of(handle);
  const int reason = refused(FileOperation::CLOSE, open ? open->path : "");
  if (!open) return -EBADF;
  handles_.erase(handle);  // released even when the close reports an error
  return -reason;
}

int FakeFileSystem::list(const std::string& directory, std::vector<HostEntry>& entries) {
  entries.clear();
  if (const int reason = refused(FileOperation::LIST, directory)) return -reason;
  const Place place = find(directory, true);
  if (place.error != 0) return -place.error;
  if (!place.node) return -ENOENT;
  if (place.node->kind != FileKind::DIRECTORY) return -ENOTDIR;
  if (!allowed(*place.node, READ_BIT)) return -EACCES;
  for (const auto& [name, node] : place.node->entries) entries.push_back(HostEntry{name, node->kind});
  return 0;
}

int FakeFileSystem::status(const std::string& path, HostStatus& status) {
  if (const int reason = refused(FileOperation::STATUS, path)) return -reason;
  const Place place = find(path, true);
  if (place.error != 0) return -place.error;
  if (!place.node) return -ENOENT;
  fill_status(*place.node, status);
  return 0;
}

int FakeFileSystem::link_status(const std::string& path, HostStatus& status) {
  if (const int reason = refused(FileOperation::STATUS, path)) return -reason;
  const Place place = find(path, false);
  if (place.error != 0) return -place.error;
  if (!place.node) return -ENOENT;
  fill_status(*place.node, status);
  return 0;
}

int FakeFileSystem::working_directory(std::string& path) {
  if (const int reason = refused(FileOperation::WORKING_DIRECTORY, "")) return -reason;
  const Place place = find(working_directory_, true);
  if (!place.node) return -ENOENT;
  path = working_directory_;
  return 0;
}

int FakeFileSystem::real_path(const std::string& path, std::string& resolved) {
  if (const int reason = refused(FileOperation::REAL_PATH, path)) return -reason;
  const Place place = find(path, true);
  if (place.error != 0) return -place.error;
  if (!place.node) return -ENOENT;
  resolved = place.canonical;
  return 0;
}

int FakeFileSystem::rename(const std::string& from, const std::string& to) {
  const int from_reason = refused(FileOperation::RENAME, from);
  const int to_reason = refused(FileOperation::RENAME, to);
  if (from_reason != 0) return -from_reason;
  if (to_reason != 0) return -to_reason;
  const Place source = find(from, false);
  if (source.error != 0) return -source.error;
  if (!source.node) return -ENOENT;
  const Place target = find(to, false);
  if (target.error != 0) return -target.error;
  if (!target.parent) return -ENOENT;
  if (!allowed(*source.parent, WRITE_BIT) || !allowed(*target.parent, WRITE_BIT)) return -EACCES;
  if (target.node == source.node) return 0;
  if (target.node && target.node->kind == FileKind::DIRECTORY) return -EISDIR;
  source.parent->drop(source.name);
  touch(*source.parent);
  touch(*target.parent);
  for (auto& entry : target.parent->entries) {
    if (entry.first == target.name) {
      --entry.second->links;
      entry.second = source.node;
      return 0;
    }
  }
  target.parent->entries.emplace_back(target.name, source.node);
  return 0;
}

int FakeFileSystem::remove(const std::string& path) {
  if (const int reason = refused(FileOperation::REMOVE, path)) return -reason;
  const Place place = find(path, false);
  if (place.error != 0) return -place.error;
  if (!place.node) return -ENOENT;
  if (place.node->kind == FileKind::DIRECTORY) return -EISDIR;
  if (!allowed(*place.parent, WRITE_BIT)) return -EACCES;
  --place.node->links;
  place.parent->drop(place.name);
  touch(*place.parent);
  return 0;
}

std::uint32_t FakeFileSystem::user_id() { return user_; }

}  // namespace conventions
