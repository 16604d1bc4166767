/*
 * Moves buffered output to disk and ends the use of an open file, choosing the steps by what
 * file.part and an output's route hold. For output not held, close_open_file runs write_out before
 * it closes the handle, then renames or removes a replacing file. An input file about to be
 * replaced passes its handle to the file table's one file_to_replace slot instead. Errors are
 * returned, and a failed write still lets the handle be closed.
 */
#include "dos_files/open_files.h"

#include <utility>

#include "conventions/files.h"
#include "dos_files/disk_writes.h"
#include "dos_files/dos_error_table.h"
#include "dos_files/in_place_rewrite.h"
#include "ports/file_system_port.h"

namespace conventions {

std::optional<ErrorNumber> write_out(OpenFile& file) {
  OutputText* output = std::get_if<OutputText>(&file.part);
  if (output == nullptr) return std::nullopt;
  if (HeldUntilClose* held = std::get_if<HeldUntilClose>(&output->route)) return hold_output(*output, *held);
  WrittenStraight* straight = std::get_if<WrittenStraight>(&output->route);
  const bool emptying = straight != nullptr && straight->pending_emptying;
  // A pending emptying goes on even with an empty buffer, so a file that printed nothing still
  // loses its old content.
  if (!emptying && output->buffer_fill == 0) return std::nullopt;
  FileSystemPort& host = file_system();
  if (emptying) {
    const HostError refused = host.truncate(file.handle, 0);
    // The flag and the buffer stay as they are here, so a later call tries the emptying again.
    if (refused != HostError::NONE) return dos_error(HostOperation::WRITE, refused);
    straight->pending_emptying = false;
    output->disk_offset = 0;
  }
  std::size_t written = 0;
  const std::optional<ErrorNumber> error =
      write_all(file.handle, output->disk_offset, {output->buffer.get(), output->buffer_fill}, written);
  // Counts only the bytes that went out: 300 written at offset 512 make the next write start at
  // 812.
  output->disk_offset += static_cast<std::int64_t>(written);
  // What did not go out is not tried again: the program ends with the error.
  output->empty_buffer();
  return error;
}

void close_file_to_replace() noexcept {
  std::optional<FileToReplace>& kept = file_table().file_to_replace;
  if (kept) file_system().close(kept->handle);
  kept.reset();
}

namespace {

// Keeps the handle of an input file for the save that replaces it next, in
// place of one kept before.
void keep_for_replacing(OpenFile& file, InputText& input) noexcept {
  close_file_to_replace();
  FileToReplace& kept = file_table().file_to_replace.emplace();
  // The slot owns the handle from here, so it must not be closed through `file` as well.
  kept.handle = file.handle;
  kept.resolved_name = std::move(file.resolved_name);
  kept.found = std::move(*input.replaced_next);
}

}  // namespace

std::optional<ErrorNumber> close_open_file(OpenFile& file, bool dropping) {
  FileSystemPort& host = file_system();
  OutputText* output = std::get_if<OutputText>(&file.part);
  WrittenBeside* beside = output != nullptr ? std::get_if<WrittenBeside>(&output->route) : nullptr;
  InputText* input = std::get_if<InputText>(&file.part);
  if (input != nullptr && input->replaced_next && !dropping) {
    keep_for_replacing(file, *input);
    return std::nullopt;
  }
  std::optional<ErrorNumber> error;
  if (HeldUntilClose* held = output != nullptr ? std::get_if<HeldUntilClose>(&output->route) : nullptr) {
    // Dropped, the file was never touched.
    if (!dropping) error = rewrite_in_place(file.handle, *output, *held);
  } else if (output != nullptr && !(dropping && beside != nullptr)) {
    // Reached when dropping too, unless the output goes to a replacing file.
    error = write_out(file);
  }
  const HostError closed = host.close(file.handle);
  // An earlier write error outranks the one from closing.
  if (closed != HostError::NONE && !error) error = dos_error(HostOperation::WRITE, closed);
  if (beside == nullptr) return error;
  // The target keeps its host name, so no DOS name changes.
  if (dropping || error) {
    host.remove(beside->replacing_path);
  } else {
    // Renamed only after every write and the close succeeded, so the target's name never leads to
    // a partial file.
    const HostError renamed = host.rename(beside->replacing_path, beside->target_path);
    if (renamed != HostError::NONE) {
      error = dos_error(HostOperation::WRITE, renamed);
      host.remove(beside->replacing_path);
    }
  }
  return error;
}

}  // namespace conventions
