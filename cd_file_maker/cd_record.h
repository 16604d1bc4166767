// One record of a CD file: the disc record or one track, 230 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tulvan {

inline constexpr int CD_RECORD_LENGTH = 230;
inline constexpr std::size_t TEXT_FIELD_LENGTH = 50;
inline constexpr std::size_t EXTRA_BYTES_LENGTH = 128;
inline constexpr int CD_FILE_NUMBER = 100;
// Record 1 is the disc; records 2 to 200 hold tracks 1 to 199.
inline constexpr int LAST_RECORD = 200;

struct CdRecord {
  std::string artist = std::string(TEXT_FIELD_LENGTH, ' ');
  std::string title = std::string(TEXT_FIELD_LENGTH, ' ');
  std::array<std::uint8_t, EXTRA_BYTES_LENGTH> extra_bytes{};
  std::int16_t seconds = 0;
};

// The 230 bytes in field order: artist, title, extra bytes, then the
// seconds as a signed 16-bit number, least significant byte first.
std::string record_bytes(const CdRecord& record);

}  // namespace tulvan
