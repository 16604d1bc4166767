// The one write-all loop of the disk side: a text file's buffer, a record,
// a rewrite in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "conventions/run_time_error.h"

namespace conventions {

// Writes all of `bytes` at `offset` of the file open under `handle`, in as
// many host writes as it takes; `written` counts the bytes that went. A
// write that takes nothing and gives no reason is a full disk. Returns the
// error, if any; never raises.
std::optional<ErrorNumber> write_all(int handle, std::int64_t offset, std::string_view bytes,
                                     std::size_t& written);

}  // namespace conventions
