#include "conventions/run_time_error.h"

#include <array>
#include <utility>

namespace conventions {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 26> MESSAGES{{
    {5, "Illegal function call"},   {6, "Overflow"},
    {7, "Out of memory"},           {11, "Division by zero"},
    {13, "Type mismatch"},          {14, "Out of string space"},
    {24, "Device timeout"},         {25, "Device fault"},
    {27, "Out of paper"},           {52, "Bad file name or number"},
    {53, "File not found"},         {54, "Bad file mode"},
    {55, "File already open"},      {57, "Device I/O error"},
    {59, "Bad record length"},      {61, "Disk full"},
    {62, "Input past end of file"}, {63, "Bad record number"},
    {64, "Bad file name"},          {67, "Too many files"},
    {68, "Device unavailable"},     {70, "Permission denied"},
    {71, "Disk not ready"},         {72, "Disk-media error"},
    {75, "Path/File access error"}, {76, "Path not found"},
}};

// FNV-1a over the file name: the same source file always gives the same
// segment, so one call gives one place in every run.
std::uint16_t segment_of(const char* file_name) {
  std::uint32_t hash = 2166136261u;
  for (const char* p = file_name; *p != '\0'; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

CallSite CallSite::from(const std::source_location& where) {
  return CallSite{segment_of(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

const char* RunTimeError::what() const noexcept { return error_message(number_).data(); }

std::string_view error_message(int number) {
  for (const auto& [n, text] : MESSAGES) {
    if (n == number) return text;
  }
  return "Unprintable error";
}

void fail(int number, std::source_location where) { throw RunTimeError(number, CallSite::from(where)); }

}  // namespace conventions
