#include "cd_file_maker/cd_record.h"

#include "conventions/text_files.h"

namespace tulvan {

std::string record_bytes(const CdRecord& record) {
  std::string bytes;
  bytes.reserve(CD_RECORD_LENGTH);
  // The fields are kept at 50 bytes; the store keeps that true regardless.
  bytes += conventions::store_fixed_text(record.artist, TEXT_FIELD_LENGTH);
  bytes += conventions::store_fixed_text(record.title, TEXT_FIELD_LENGTH);
  for (const std::uint8_t byte : record.extra_bytes) bytes += static_cast<char>(byte);
  const auto seconds = static_cast<std::uint16_t>(record.seconds);
  bytes += static_cast<char>(seconds & 0xFF);
  bytes += static_cast<char>(seconds >> 8);
  return bytes;
}

}  // namespace tulvan
