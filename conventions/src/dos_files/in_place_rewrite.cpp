#include "dos_files/in_place_rewrite.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "conventions/run_time_error.h"
#include "dos_files/disk_writes.h"
#include "dos_files/dos_error_table.h"
#include "ports/file_system_port.h"

namespace conventions {
namespace {

// The first `size` bytes of the file, fewer when it ends first.
std::optional<ErrorNumber> read_start(int handle, std::size_t size, std::string& bytes) {
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return OUT_OF_MEMORY;
  }
  std::size_t taken = 0;
  while (taken < size) {
    std::size_t count = 0;
    const HostError error = file_system().read_at(handle, static_cast<std::int64_t>(taken),
                                                  bytes.data() + taken, size - taken, count);
    if (error != HostError::NONE) return dos_error(HostOperation::READ, error);
    if (count == 0) break;
    taken += count;
  }
  bytes.resize(taken);
  return std::nullopt;
}

// The signals that would end the program wait while it lives.
class SignalsWait {
 public:
  SignalsWait() { file_system().hold_signals(); }
  ~SignalsWait() { file_system().release_signals(); }
  SignalsWait(const SignalsWait&) = delete;
  SignalsWait& operator=(const SignalsWait&) = delete;
};

}  // namespace

std::optional<ErrorNumber> hold_output(OutputText& output, HeldUntilClose& held) {
  std::optional<ErrorNumber> error;
  try {
    held.held.append(output.buffer.get(), output.buffer_fill);
  } catch (const std::bad_alloc&) {
    error = OUT_OF_MEMORY;
  }
  output.empty_buffer();
  return error;
}

std::optional<ErrorNumber> rewrite_in_place(int handle, OutputText& output, HeldUntilClose& held) {
  if (const auto error = hold_output(output, held)) return error;
  FileSystemPort& host = file_system();
  HostStatus status;
  if (const HostError error = host.handle_status(handle, status); error != HostError::NONE) {
    return dos_error(HostOperation::QUERY, error);
  }
  const std::string_view content = held.held;
  const auto old_length = static_cast<std::size_t>(std::max<std::int64_t>(status.size, 0));
  const std::size_t shared = std::min(content.size(), old_length);
  std::string old;
  if (held.readable) {
    if (const auto error = read_start(handle, shared, old)) return error;
  }
  const auto old_end = static_cast<std::int64_t>(old_length);
  // From the first byte written to the last, a signal would leave the file
  // neither old nor new: it waits until the rewrite is over.
  const SignalsWait wait;
  std::size_t written = 0;  // not looked at: a write that fails is undone whole
  if (content.size() > old_length) {
    if (const auto error = write_all(handle, old_end, content.substr(old_length), written)) {
      host.truncate(handle, old_end);
      return error;
    }
  }
  std::optional<ErrorNumber> error = write_all(handle, 0, content.substr(0, shared), written);
  if (!error && content.size() < old_length) {
    const HostError cut = host.truncate(handle, static_cast<std::int64_t>(content.size()));
    if (cut != HostError::NONE) error = dos_error(HostOperation::WRITE, cut);
  }
  // The room was taken, so what failed is a fault of the device: the old
  // bytes are put back where they could be read.
  if (error && old.size() == shared && !write_all(handle, 0, old, written)) {
    host.truncate(handle, old_end);
  }
  return error;
}

}  // namespace conventions
