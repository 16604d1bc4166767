/*
 * Repeats host writes until every byte is taken or one fails; empty input makes no host call.
 */
#include "dos_files/disk_writes.h"

#include "dos_files/dos_error_table.h"
#include "ports/file_system_port.h"

namespace conventions {

std::optional<ErrorNumber> write_all(int handle, std::int64_t offset, std::string_view bytes,
                                     std::size_t& written) {
  FileSystemPort& host = file_system();
  written = 0;
  while (written < bytes.size()) {
    // If 4 of 10 bytes went, the next write sends 6 from `offset` + 4; should it fail, `written`
    // stays 4.
    std::size_t count = 0;
    const HostError refused = host.write_at(handle, offset + static_cast<std::int64_t>(written),
                                            bytes.data() + written, bytes.size() - written, count);
    if (refused != HostError::NONE) return dos_error(HostOperation::WRITE, refused);
    if (count == 0) return DISK_FULL;
    written += count;
  }
  return std::nullopt;
}

}  // namespace conventions
