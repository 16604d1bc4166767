// The paged dump: the file shown `width` bytes a line, 24 lines a page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrin {

inline constexpr std::int16_t DEFAULT_WIDTH = 80;
inline constexpr std::int64_t PAGE_LENGTH = 24;
inline constexpr int DUMP_FILE_NUMBER = 1;

// The width text read as a number and rounded, halves to the even one;
// DEFAULT_WIDTH when absent. Raises "Overflow" outside 16 bits.
std::int16_t settle_width(const std::optional<std::string>& width_text);

// Lines of `width` bytes announced for a file of `file_size` bytes: the
// quotient rounded to the nearest whole number, halves to the even one.
// Exact integer arithmetic, so any length gives the same answer as an
// exact division would. `width` must be 1 or more.
std::int64_t count_lines(std::int64_t file_size, std::int64_t width);

// Shows the file and ends the program; returns only by ending it.
[[noreturn]] void dump_file(const std::string& file_name, const std::optional<std::string>& width_text);

}  // namespace kestrin
