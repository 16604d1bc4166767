// The load's reading of a data set in the old layout.
#pragma once

#include "overlay_converter/overlay_data_set.h"

namespace morvelt {

// Reads every value of `data_set` in the old layout from the overlay file
// (OVERLAY_FILE_NUMBER, open for input); column 20 of the wide table is not
// touched. Returns whether every code line read had the form of the new
// layout: only then can the file be a converted one. Every failure is a
// run-time error.
bool read_old_layout(OverlayDataSet& data_set);

}  // namespace morvelt
