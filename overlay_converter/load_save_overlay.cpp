#include "overlay_converter/load_save_overlay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "conventions/console.h"
#include "conventions/files.h"
#include "conventions/number_text.h"
#include "conventions/text_files.h"
#include "overlay_converter/new_layout_check.h"
#include "overlay_converter/replace_all.h"

namespace morvelt {
namespace {

using conventions::NumberType;
using conventions::SEP_LINE_END;
using conventions::SEP_ZONE;

// The bytes that a code line cannot carry (a carriage return ends the line,
// a NUL is dropped) and the bytes that stand for them in the file.
constexpr std::string_view BYTE_0{"\0", 1};
constexpr std::string_view BYTE_1{"\x01", 1};
constexpr std::string_view BYTE_2{"\x02", 1};
constexpr std::string_view BYTE_13{"\r", 1};

// The layout check reads the file in pieces of this size.
constexpr std::int64_t CHECK_CHUNK_BYTES = 4096;

void upper_case(std::string& name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// The file that `name` stands for; empty when it stands for none, so that
// the first read or write fails on a file number that is not open.
std::string overlay_file_name(const std::string& name) {
  if (name.size() <= 2) return {};
  if (name[1] == ':') return name;
  return name + OVERLAY_EXTENSION;
}

float read_single() {
  return static_cast<float>(conventions::read_number_field(OVERLAY_FILE_NUMBER, NumberType::SINGLE));
}

std::int16_t read_integer() {
  return static_cast<std::int16_t>(conventions::read_number_field(OVERLAY_FILE_NUMBER, NumberType::INT16));
}

std::string read_line() { return conventions::read_text_line(OVERLAY_FILE_NUMBER); }

// Reads the overlay file's bytes as a byte stream and tells whether they
// already form the new layout.
bool holds_new_layout(const std::string& file) {
  conventions::open_file(file, OVERLAY_FILE_NUMBER, conventions::DEFAULT_RECORD_LENGTH,
                         conventions::MODE_BINARY);
  std::int64_t bytes_left = conventions::file_length_64(OVERLAY_FILE_NUMBER);
  std::string chunk;
  const bool new_layout = reads_as_new_layout([&]() -> std::string_view {
    if (bytes_left <= 0) return {};
    chunk.assign(static_cast<std::size_t>(std::min(bytes_left, CHECK_CHUNK_BYTES)), '\0');
    conventions::get_record(OVERLAY_FILE_NUMBER, chunk);
    bytes_left -= static_cast<std::int64_t>(chunk.size());
    return chunk;
  });
  conventions::close_files({OVERLAY_FILE_NUMBER});
  return new_layout;
}

// Returns whether every code line read had the form of the new layout.
bool read_old_layout(OverlayDataSet& data_set) {
  bool new_code_lines = true;
  for (OverlayEntry& entry : data_set.entries) {
    for (float& value : entry.values) value = read_single();
    entry.text = read_line();
    const std::string code_line = read_line();
    new_code_lines = new_code_lines && is_new_code_line(code_line);
    entry.code = conventions::store_fixed_text(code_line, CODE_LENGTH);
    replace_all(BYTE_2, entry.code, BYTE_0);
    replace_all(BYTE_1, entry.code, BYTE_13);
  }
  for (OverlayGroup& group : data_set.groups) {
    for (std::string& line : group.lines) line = read_line();
    group.number = read_integer();
  }
  for (auto& row : data_set.triple_table) {
    for (std::int16_t& value : row) value = read_integer();
  }
  for (auto& row : data_set.wide_table) {
    for (int column = 0; column < OLD_WIDE_COLUMNS; ++column) row[column] = read_integer();
  }
  for (float& value : data_set.trailer_values) value = read_single();
  data_set.trailer_text = read_line();
  data_set.selected_entry = read_single();
  return new_code_lines;
}

// The selected entry's record file, opened and left open until the save.
// A selection outside the entries opens nothing.
void open_record_file(const OverlayDataSet& data_set) {
  const double k = std::nearbyint(static_cast<double>(data_set.selected_entry));
  if (!(k >= 0 && k <= ENTRY_COUNT - 1)) return;
  const OverlayEntry& entry = data_set.entries[static_cast<std::size_t>(k)];
  if (entry.values[KIND_INDEX] != RECORD_FILE_KIND) return;
  conventions::open_file(entry.text, RECORD_FILE_NUMBER, RECORD_FILE_LENGTH, conventions::MODE_RANDOM);
}

void load(OverlayDataSet& data_set, const std::string& file) {
  data_set.file_left_alone.clear();
  if (!file.empty()) {
    conventions::open_file(file, OVERLAY_FILE_NUMBER, conventions::DEFAULT_RECORD_LENGTH,
                           conventions::MODE_INPUT);
  }
  const bool new_code_lines = read_old_layout(data_set);
  conventions::close_files({OVERLAY_FILE_NUMBER, RECORD_FILE_NUMBER});
  // Only a file whose code lines all carry their number can be a converted
  // one; its bytes decide. Read as the old layout, its last values were
  // shifted, so its selection is not followed either.
  if (new_code_lines && !file.empty() && holds_new_layout(file)) {
    data_set.file_left_alone = file;
    return;
  }
  open_record_file(data_set);
}

void write_new_layout(OverlayDataSet& data_set) {
  const conventions::OutputTarget file = conventions::text_file(OVERLAY_FILE_NUMBER);
  for (OverlayEntry& entry : data_set.entries) {
    for (float value : entry.values) conventions::print_single(file, value, SEP_LINE_END);
    conventions::print_text(file, entry.text, SEP_LINE_END);
    replace_all(BYTE_13, entry.code, BYTE_1);
    replace_all(BYTE_0, entry.code, BYTE_2);
    conventions::print_text(file, entry.code, SEP_ZONE);
    conventions::print_integer(file, 1, SEP_LINE_END);
  }
  for (const OverlayGroup& group : data_set.groups) {
    for (const std::string& line : group.lines) conventions::print_text(file, line, SEP_LINE_END);
    conventions::print_integer(file, group.number, SEP_LINE_END);
  }
  for (const auto& row : data_set.triple_table) {
    for (std::int16_t value : row) conventions::print_integer(file, value, SEP_LINE_END);
  }
  for (const auto& row : data_set.wide_table) {
    for (std::int16_t value : row) conventions::print_integer(file, value, SEP_LINE_END);
  }
  for (float value : data_set.trailer_values) conventions::print_single(file, value, SEP_LINE_END);
  conventions::print_text(file, data_set.trailer_text, SEP_LINE_END);
  conventions::print_single(file, data_set.selected_entry, SEP_LINE_END);
}

void save(OverlayDataSet& data_set, const std::string& file) {
  const bool left_alone = !file.empty() && file == data_set.file_left_alone;
  data_set.file_left_alone.clear();
  if (!left_alone) {
    // The new content replaces the file only once it is complete.
    if (!file.empty()) conventions::open_file_replacing(file, OVERLAY_FILE_NUMBER);
    write_new_layout(data_set);
  }
  conventions::close_files({OVERLAY_FILE_NUMBER, RECORD_FILE_NUMBER});
}

}  // namespace

void load_save_overlay(OverlayDataSet& data_set, std::string& name, float mode) {
  upper_case(name);
  const std::string file = overlay_file_name(name);
  if (mode == OVERLAY_LOAD) {
    load(data_set, file);
  } else if (mode == OVERLAY_SAVE) {
    save(data_set, file);
  }
}

}  // namespace morvelt
