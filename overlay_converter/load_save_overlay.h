// The overlay data set's load from the old file layout and its save in the
// new one.
#pragma once

#include <string>

#include "overlay_converter/overlay_data_set.h"

namespace morvelt {

// Mode OVERLAY_LOAD reads `data_set` from the file `name` in the old
// layout; mode OVERLAY_SAVE writes it back in the new layout. `name` is
// upper-cased in place. A file that already holds the new layout is left
// as it is: its load opens no record file and its save writes nothing.
// Every failure is a run-time error.
void load_save_overlay(OverlayDataSet& data_set, std::string& name, float mode);

}  // namespace morvelt
