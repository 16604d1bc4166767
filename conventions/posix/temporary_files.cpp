#include "posix/temporary_files.h"

#include <atomic>
#include <cstring>
#include <new>

#include "posix/posix_calls.h"

namespace conventions {
namespace {

// A slot holds a path of its own or nothing. The flow fills a copy before it
// publishes the pointer and clears the slot before it frees the copy, so a
// handler that interrupts it at any point finds whole paths only.
std::atomic<char*> slots[TEMPORARY_FILE_SLOTS];
static_assert(std::atomic<char*>::is_always_lock_free, "a handler may not wait for a lock");

bool same(const char* held, std::string_view path) {
  return std::strlen(held) == path.size() && std::memcmp(held, path.data(), path.size()) == 0;
}

}  // namespace

bool remember_temporary_file(std::string_view path) {
  for (std::atomic<char*>& slot : slots) {
    if (slot.load() != nullptr) continue;
    // Made after the file: memory that runs out now must not leave it.
    char* copy = new (std::nothrow) char[path.size() + 1];
    if (copy == nullptr) return false;
    std::memcpy(copy, path.data(), path.size());
    copy[path.size()] = '\0';
    slot.store(copy);
    return true;
  }
  return false;
}

void forget_temporary_file(std::string_view path) {
  for (std::atomic<char*>& slot : slots) {
    char* held = slot.load();
    if (held == nullptr || !same(held, path)) continue;
    slot.store(nullptr);
    delete[] held;
    return;
  }
}

void remove_temporary_files() noexcept {
  for (std::atomic<char*>& slot : slots) {
    const char* held = slot.load();
    if (held != nullptr) posix_calls().unlink(held);
  }
}

}  // namespace conventions
