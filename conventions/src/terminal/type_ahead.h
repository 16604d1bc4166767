// The type-ahead buffer: key bytes read from the keyboard that the program
// has not taken yet, oldest first. Pure.
#pragma once

#include <cstddef>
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

  // Adds bytes behind those held, dropping the oldest beyond CAPACITY.
  void add(std::string_view bytes);
  bool empty() const { return bytes_.empty(); }
  bool contains(unsigned char byte) const;
  std::size_t size() const { return bytes_.size(); }
  // The oldest byte, taken out; the buffer must not be empty.
  unsigned char take();
  // Every byte held, oldest first, taken out.
  std::string take_all();
  void clear() { bytes_.clear(); }

 private:
  std::deque<unsigned char> bytes_;
};

}  // namespace conventions
