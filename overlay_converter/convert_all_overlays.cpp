#include "overlay_converter/convert_all_overlays.h"

#include <string>

#include "conventions/console.h"
#include "conventions/files.h"
#include "conventions/program.h"
#include "overlay_converter/load_save_overlay.h"

namespace morvelt {

void convert_all_overlays() {
  OverlayDataSet data_set;
  std::string name = conventions::list_directory(OVERLAY_PATTERN);
  while (!name.empty()) {
    // The screen line runs the directory and the name together, no separator.
    conventions::print_text(conventions::CONSOLE, conventions::current_directory() + name,
                            conventions::SEP_LINE_END);
    // Each call gets a path of its own: the operation upper-cases it.
    std::string path = conventions::current_directory() + "\\" + name;
    load_save_overlay(data_set, path, OVERLAY_LOAD);
    path = conventions::current_directory() + "\\" + name;
    load_save_overlay(data_set, path, OVERLAY_SAVE);
    name = conventions::list_directory_next();
  }
  conventions::end_program();
}

}  // namespace morvelt
