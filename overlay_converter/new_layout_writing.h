// The save's writing of a data set in the new layout.
#pragma once

#include "overlay_converter/overlay_data_set.h"

namespace morvelt {

// Writes every value of `data_set` in the new layout into the overlay file
// (OVERLAY_FILE_NUMBER, open for output), one value a line. The codes are
// escaped in the data set itself. Every failure is a run-time error.
void write_new_layout(OverlayDataSet& data_set);

}  // namespace morvelt
