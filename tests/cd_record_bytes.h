// The bytes of one CD record as the player reads it, written out by hand
// so that tests of tulvan do not take them from tulvan itself.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// Artist and title cut or padded to 50 bytes, 128 zero bytes, then the
// seconds as a little-endian 16-bit integer.
inline std::string cd_record_bytes(const std::string& artist, const std::string& title, int seconds) {
  std::string bytes = artist.substr(0, 50);
  bytes.resize(50, ' ');
  std::string title_field = title.substr(0, 50);
  title_field.resize(50, ' ');
  bytes += title_field;
  bytes += std::string(128, '\0');
  const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(seconds));
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
  return bytes;
}

}  // namespace testing_support
