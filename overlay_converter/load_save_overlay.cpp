#include "overlay_converter/load_save_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "conventions/files.h"
#include "overlay_converter/new_layout_check.h"
#include "overlay_converter/new_layout_writing.h"
#include "overlay_converter/old_layout_reading.h"

namespace morvelt {
namespace {

// The layout check reads the file in pieces of this size.
constexpr std::int64_t CHECK_CHUNK_BYTES = 4096;

// The file that `name` stands for; empty when it stands for none, so that
// the first read or write fails on a file number that is not open.
std::string overlay_file_name(const std::string& name) {
  if (name.size() <= 2) return {};
  if (name[1] == ':') return name;
  return name + OVERLAY_EXTENSION;
}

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
  // Opened for the save that follows too, which then asks the host nothing
  // more of it.
  if (!file.empty()) conventions::open_file_to_be_replaced(file, OVERLAY_FILE_NUMBER);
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
  name = conventions::dos_upper(name);
  const std::string file = overlay_file_name(name);
  if (mode == OVERLAY_LOAD) {
    load(data_set, file);
  } else if (mode == OVERLAY_SAVE) {
    save(data_set, file);
  }
}

}  // namespace morvelt
