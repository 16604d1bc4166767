// The overlay file's layout, old and new: the data set's values in file
// order, one value a line. The load, the save and the check that a file is
// already converted all walk this one list.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

#include "conventions/run_time_error.h"
#include "overlay_converter/overlay_data_set.h"

namespace morvelt {

enum class Layout {
  OLD,  // read by the load
  NEW,  // written by the save
};

// The old layout has no column 20 in the wide table.
inline constexpr int OLD_WIDE_COLUMNS = 20;

constexpr int wide_columns(Layout layout) { return layout == Layout::NEW ? WIDE_COLUMNS : OLD_WIDE_COLUMNS; }

// The whole number behind the code on each code line of the new layout.
// A code line holds the code in its first CODE_LENGTH bytes; in the new
// layout blanks to the next print zone and this number, printed, follow
// it; in the old layout whatever follows is ignored.
inline constexpr std::int16_t CODE_LINE_NUMBER = 1;

template <typename DataSet>
concept OverlayData = std::same_as<std::remove_const_t<DataSet>, OverlayDataSet>;

// Hands every value of the file to `visit`, in file order, with the field
// of `data_set` that it belongs to and the place in the program that names
// it, for the error report:
//   visit.single(float&, where)          a single-precision number
//   visit.integer(std::int16_t&, where)  a 16-bit whole number
//   visit.text(std::string&, where)      a text, one whole line
//   visit.code(std::string&, where)      an entry's code line
// The fields are const when `data_set` is.
template <OverlayData DataSet, typename Visitor>
void walk_overlay_file(DataSet& data_set, Layout layout, Visitor& visit) {
  for (auto& entry : data_set.entries) {
    for (auto& value : entry.values) visit.single(value, CONVENTIONS_HERE);
    visit.text(entry.text, CONVENTIONS_HERE);
    visit.code(entry.code, CONVENTIONS_HERE);
  }
  for (auto& group : data_set.groups) {
    for (auto& line : group.lines) visit.text(line, CONVENTIONS_HERE);
    visit.integer(group.number, CONVENTIONS_HERE);
  }
  for (auto& row : data_set.triple_table) {
    for (auto& value : row) visit.integer(value, CONVENTIONS_HERE);
  }
  const int columns = wide_columns(layout);
  for (auto& row : data_set.wide_table) {
    for (int column = 0; column < columns; ++column) visit.integer(row[column], CONVENTIONS_HERE);
  }
  for (auto& value : data_set.trailer_values) visit.single(value, CONVENTIONS_HERE);
  visit.text(data_set.trailer_text, CONVENTIONS_HERE);
  visit.single(data_set.selected_entry, CONVENTIONS_HERE);
}

}  // namespace morvelt
