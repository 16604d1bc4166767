// The overlay data set held in memory: 51 entries, 11 groups, two tables
// and a trailer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace morvelt {

inline constexpr int ENTRY_COUNT = 51;
inline constexpr int ENTRY_VALUE_COUNT = 11;
inline constexpr int KIND_INDEX = 7;
inline constexpr float RECORD_FILE_KIND = 13;
inline constexpr std::size_t CODE_LENGTH = 2;
inline constexpr int GROUP_COUNT = 11;
inline constexpr int GROUP_LINE_COUNT = 21;
inline constexpr int TRIPLE_ROWS = 6;
inline constexpr int TRIPLE_COLUMNS = 3;
inline constexpr int WIDE_ROWS = 4;
inline constexpr int WIDE_COLUMNS = 21;
inline constexpr int TRAILER_VALUE_COUNT = 10;

inline constexpr float OVERLAY_LOAD = 8;
inline constexpr float OVERLAY_SAVE = 7;
inline constexpr const char* OVERLAY_EXTENSION = ".ovl";
inline constexpr int OVERLAY_FILE_NUMBER = 1;
inline constexpr int RECORD_FILE_NUMBER = 100;
inline constexpr int RECORD_FILE_LENGTH = 4;

struct OverlayEntry {
  // Value KIND_INDEX is the kind: RECORD_FILE_KIND marks a text that names a record file.
  std::array<float, ENTRY_VALUE_COUNT> values{};
  std::string text;
  // Exactly CODE_LENGTH bytes of any value.
  std::string code = std::string(CODE_LENGTH, '\0');
};

struct OverlayGroup {
  std::array<std::string, GROUP_LINE_COUNT> lines;
  std::int16_t number = 0;
};

struct OverlayDataSet {
  std::array<OverlayEntry, ENTRY_COUNT> entries;
  std::array<OverlayGroup, GROUP_COUNT> groups;
  std::array<std::array<std::int16_t, TRIPLE_COLUMNS>, TRIPLE_ROWS> triple_table{};
  // The old layout has no column 20: it is never loaded and stays 0.
  std::array<std::array<std::int16_t, WIDE_COLUMNS>, WIDE_ROWS> wide_table{};
  std::array<float, TRAILER_VALUE_COUNT> trailer_values{};
  std::string trailer_text;
  // Rounded to a whole number, it names one entry.
  float selected_entry = 0;

  // The file of the last load when it already held the new layout: its
  // save leaves it as it is.
  std::string file_left_alone;
};

}  // namespace morvelt
