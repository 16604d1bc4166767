#include "dos_files/replacing_file.h"

#include "dos_files/dos_error_table.h"
#include "dos_files/dos_names.h"
#include "dos_files/file_table.h"
#include "dos_files/host_places.h"
#include "dos_files/open_files.h"
#include "ports/file_system_port.h"

namespace conventions {
namespace {

constexpr std::uint32_t PERMISSION_BITS = 0777;
constexpr std::uint32_t GROUP_BITS = 0070;

// The user and group who own the files this process makes, asked once.
const FileMaker& file_maker() {
  FileMaker& maker = file_table().maker;
  if (!maker.known) {
    maker.user = file_system().user_id();
    maker.group = file_system().group_id();
    maker.known = true;
  }
  return maker;
}

// Gives the new file the target's owner and group, then its permissions,
// changing only what differs. Returns the host's refusal, NONE when both
// are taken.
HostError take_owner_and_permissions(int handle, const HostStatus& target) {
  FileSystemPort& host = file_system();
  HostStatus made;
  const bool known = host.handle_status(handle, made) == HostError::NONE;
  const bool owner_differs = !known || made.owner != target.owner || made.group != target.group;
  if (owner_differs) {
    const HostError error = host.change_owner(handle, target.owner, target.group);
    if (error != HostError::NONE) return error;
  }
  // After the owner, since a change of owner may clear some permission bits.
  if (owner_differs || made.permissions != target.permissions) {
    return host.change_permissions(handle, target.permissions);
  }
  return HostError::NONE;
}

}  // namespace

ReplacingOutcome make_replacing_file(const std::string& target, const HostStatus& status) {
  FileSystemPort& host = file_system();
  const FileMaker& maker = file_maker();
  // Only root gives a file away: the file of another user keeps its owner by
  // being rewritten in place (nor could it be replaced in a sticky directory).
  if (maker.user != 0 && status.owner != maker.user) return RewriteInPlace{};
  // Made with the target's permissions where they give nobody more than the
  // target does; the group's bits only once the group is the target's.
  std::uint32_t permissions = status.permissions & PERMISSION_BITS;
  if (status.group != maker.group) permissions &= ~GROUP_BITS;
  const std::string directory = directory_of(target);
  ReplacingFile made;
  // Every name is tried in turn until one is free.
  for (;;) {
    made.path = join_host_path(
        directory, std::string(REPLACING_FILE_PREFIX) + std::to_string(++file_table().replacing_files_made));
    const HostError error = host.create_temporary(made.path, permissions, made.handle);
    if (error == HostError::NONE) break;
    if (error == HostError::EXISTS) continue;
    if (const auto refusal = dos_error(SaveStep::MAKE_REPLACING_FILE, error)) return *refusal;
    return RewriteInPlace{};
  }
  HostError refused = HostError::NONE;
  try {
    refused = take_owner_and_permissions(made.handle, status);
  } catch (...) {
    // Memory ran out on the way: nothing made is left.
    host.close(made.handle);
    host.remove(made.path);
    throw;
  }
  if (refused == HostError::NONE) return made;
  host.close(made.handle);
  const HostError removed = host.remove(made.path);
  if (const auto fault = dos_error(SaveStep::GIVE_OWNER_AND_PERMISSIONS, refused)) return *fault;
  if (removed != HostError::NONE) return dos_error(HostOperation::WRITE, removed);
  return RewriteInPlace{};
}

}  // namespace conventions
