// Temporary files that must not outlive the program: a save in progress
// writes the new content into one beside the file it replaces. The file side
// tells this place of each such file while it exists, and a signal that ends
// the program removes every one still told of:
//
//   remember_temporary_file(path)   once the file is made
//   forget_temporary_file(path)     once it is renamed into place or removed
//
// Both are called in the program's flow, never from a signal handler. The
// paths live here, outside the runtime, since a handler can reach nothing else.
#pragma once

#include <cstddef>
#include <string_view>

namespace conventions {

// Paths remembered at the same time, at most.
inline constexpr std::size_t TEMPORARY_FILE_SLOTS = 256;

// Remembers `path` (a host path) until forgotten; false when every slot is
// taken or no memory is left, and the file is then not removed by a signal.
bool remember_temporary_file(std::string_view path);
// Forgets `path`; nothing when it was not remembered.
void forget_temporary_file(std::string_view path);

// Removes every file remembered and not forgotten. Async-signal-safe: the
// signal handlers call it before the program dies.
void remove_temporary_files() noexcept;

}  // namespace conventions
