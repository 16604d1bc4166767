// The type-ahead buffer: key bytes read from the keyboard that the program
// has not taken yet, oldest first, each with the time it came. Pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace conventions {

class TypeAhead {
 public:
  // As much as the system's own input queue holds. Beyond it the oldest
  // bytes are dropped, as a full type-ahead buffer drops keys, so that a
  // new key always has room.
  static constexpr std::size_t CAPACITY = 4096;

  // Adds bytes that came at `at` behind those held, dropping the oldest
  // beyond CAPACITY.
  void add(std::string_view bytes, std::int64_t at);
  bool empty() const { return keys_.empty(); }
  bool contains(unsigned char byte) const;
  std::size_t size() const { return keys_.size(); }
  // When the oldest byte came; the buffer must not be empty.
  std::int64_t oldest_at() const { return keys_.front().at; }
  // The oldest byte, taken out; the buffer must not be empty.
  unsigned char take();
  // Every byte held, oldest first, taken out.
  std::string take_all();
  void clear() { keys_.clear(); }

 private:
  struct TypedByte {
    unsigned char byte;
    std::int64_t at;
  };
  std::deque<TypedByte> keys_;
};

}  // namespace conventions
