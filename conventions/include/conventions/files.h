// Record files and file-system services under DOS names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "conventions/run_time_error.h"

namespace conventions {

inline constexpr int MODE_INPUT = 1;
inline constexpr int MODE_OUTPUT = 2;
inline constexpr int MODE_RANDOM = 4;
inline constexpr int MODE_BINARY = 32;
inline constexpr int DEFAULT_RECORD_LENGTH = -1;

// The case of DOS names and of the command tail: the letters "a" to "z"
// turned into upper case, every other byte unchanged.
std::string dos_upper(std::string_view text);

struct ResolvedName {
  std::string name;  // drive, ":", "\", the path, upper case
  bool wildcard = false;
};

ResolvedName resolve_file_name(std::string_view name, Where where = CONVENTIONS_HERE);

void open_file(std::string_view name, int file_number, int record_length, int mode,
               Where where = CONVENTIONS_HERE);

// MODE_INPUT for a file that open_file_replacing replaces next: reading is
// as open_file's, but the host is asked for reading and writing first, and
// where it allows that, the handle and what the host told of the file stay
// after the close for the save of the same name, which then opens nothing
// again (the end, or the next such open, closes a handle no save took).
void open_file_to_be_replaced(std::string_view name, int file_number, Where where = CONVENTIONS_HERE);

// MODE_OUTPUT that never leaves the file half written: the new content goes
// to a new file beside it, which replaces the file only when closed by
// close_files or at a normal end; after a run-time error the file stays as it
// was. Where no new file can take its place, the content is held until the
// close and written over the file once the room it needs is taken.
void open_file_replacing(std::string_view name, int file_number, Where where = CONVENTIONS_HERE);

void put_record(int file_number, std::int32_t record_number, std::string_view bytes,
                Where where = CONVENTIONS_HERE);
// Reads the next text.size() bytes of a MODE_BINARY file into `text`,
// NUL-filled past the end of the file.
void get_record(int file_number, std::string& text, Where where = CONVENTIONS_HERE);
std::int32_t file_length(int file_number, Where where = CONVENTIONS_HERE);
// The full length of a file of any size.
std::int64_t file_length_64(int file_number, Where where = CONVENTIONS_HERE);

// An empty list closes every open file.
void close_files(std::initializer_list<int> file_numbers, Where where = CONVENTIONS_HERE);
void close_all_files(Where where = CONVENTIONS_HERE);
// The close of the error path: output is written out where it can be, files
// opened replacing are dropped, and nothing raises an error.
void close_all_files_after_error() noexcept;

std::string list_directory(std::string_view pattern, Where where = CONVENTIONS_HERE);
std::string list_directory_next(Where where = CONVENTIONS_HERE);
std::string current_directory(Where where = CONVENTIONS_HERE);

}  // namespace conventions
