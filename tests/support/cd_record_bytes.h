// The bytes of CD records as the player reads them, written out by hand so
// that tests of tulvan do not take them from tulvan itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Tulvan's answers for a disc of two tracks, each ended by Enter, and the CD
// file they make: the disc's record, then one a track.
inline constexpr std::string_view TWO_TRACK_ANSWERS =
    "cd.dat\rVarious\rBest Of\rAnn\rFirst\r300\r\rSecond\r7\r**\r\r\r";
inline std::string two_track_cd_file() {
  return cd_record_bytes("Various", "Best Of", 0) + cd_record_bytes("Ann", "First", 300) +
         cd_record_bytes("Various", "Second", 7);
}

}  // namespace testing_support
