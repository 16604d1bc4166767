#include "posix/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace conventions {
namespace {

// Enough for the exception, the report and the end, and below the size at
// which the C library maps memory of its own: given back, it stays with the
// process for the allocations that follow.
constexpr std::size_t RESERVE_SIZE = 64 * 1024;

void* reserve = nullptr;

void on_memory_out() {
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

bool take_memory_reserve() {
  if (reserve == nullptr) reserve = std::malloc(RESERVE_SIZE);
  if (reserve == nullptr) return false;
  std::set_new_handler(on_memory_out);
  return true;
}

}  // namespace conventions
