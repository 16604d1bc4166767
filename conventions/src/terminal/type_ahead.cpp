#include "terminal/type_ahead.h"

#include <algorithm>

namespace conventions {

void TypeAhead::add(std::string_view bytes) {
  // Of more than CAPACITY new bytes only the newest can stay.
  if (bytes.size() > CAPACITY) bytes.remove_prefix(bytes.size() - CAPACITY);
  const std::size_t kept = CAPACITY - bytes.size();
  if (bytes_.size() > kept)
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(bytes_.size() - kept));
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

bool TypeAhead::contains(unsigned char byte) const {
  return std::find(bytes_.begin(), bytes_.end(), byte) != bytes_.end();
}

unsigned char TypeAhead::take() {
  const unsigned char byte = bytes_.front();
  bytes_.pop_front();
  return byte;
}

std::string TypeAhead::take_all() {
  std::string all(bytes_.begin(), bytes_.end());
  bytes_.clear();
  return all;
}

}  // namespace conventions
