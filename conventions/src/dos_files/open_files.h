// The open files of the run, as the file operations reach them by number.
#pragma once

#include <optional>

#include "conventions/run_time_error.h"
#include "dos_files/file_table.h"
#include "ports/file_system_port.h"

namespace conventions {

// The open file under `file_number`; error 52 when there is none. Inline:
// every item read or printed asks for its file.
inline OpenFile& open_file_of(int file_number, Where where) {
  OpenFile* file = file_table().find(file_number);
  if (file == nullptr) fail(BAD_FILE_NAME_OR_NUMBER, where);
  return *file;
}

// Writes out a MODE_OUTPUT file's buffer, emptying the file first when that
// is pending; a file rewritten in place holds it until the close. Returns
// the error, if any; never raises.
std::optional<ErrorNumber> write_out(OpenFile& file);

// Closes a file taken from the table: its output written out, the handle
// released, a replacing file put in the target's place, held content
// written in place; the handle of an input file that a save replaces next
// is kept for it (FileToReplace). After an error (`dropping`) a replacing
// file is removed, held content dropped, and the target left as it was.
// Returns the first error, if any; never raises.
std::optional<ErrorNumber> close_open_file(OpenFile& file, bool dropping);

// Closes the handle kept for a save, if there is one; never raises.
void close_file_to_replace() noexcept;

}  // namespace conventions
