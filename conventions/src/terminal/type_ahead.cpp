/*
 * Queues key bytes in a deque, in at the back and out at the front, making room before each
 * insertion so that the size stays within CAPACITY.
 */
#include "terminal/type_ahead.h"

#include <algorithm>

namespace conventions {

void TypeAhead::add(std::string_view bytes, std::int64_t at) {
  // Of more than CAPACITY new bytes only the newest can stay.
  if (bytes.size() > CAPACITY) bytes.remove_prefix(bytes.size() - CAPACITY);
  // Cannot wrap below zero, since the trim above leaves at most CAPACITY new bytes.
  const std::size_t kept = CAPACITY - bytes.size();
  // With 4095 bytes held and 3 new, `kept` is 4093, so the 2 oldest go.
  if (keys_.size() > kept) keys_.erase(keys_.begin(), keys_.begin() + static_cast<long>(keys_.size() - kept));
  for (const char byte : bytes) keys_.push_back({static_cast<unsigned char>(byte), at});
}

bool TypeAhead::contains(unsigned char byte) const {
  return std::any_of(keys_.begin(), keys_.end(), [byte](const TypedByte& key) { return key.byte == byte; });
}

unsigned char TypeAhead::take() {
  // Copied before the pop, which destroys the element.
  const unsigned char byte = keys_.front().byte;
  keys_.pop_front();
  return byte;
}

std::string TypeAhead::take_all() {
  std::string all;
  all.reserve(keys_.size());
  for (const TypedByte& key : keys_) all += static_cast<char>(key.byte);
  keys_.clear();
  return all;
}

}  // namespace conventions
