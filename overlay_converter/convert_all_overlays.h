// The main routine of MORVELT: every overlay file of the current directory
// converted to the new layout.
#pragma once

namespace morvelt {

inline constexpr const char* OVERLAY_PATTERN = "*.ovl";

// One screen line per file, each file loaded and saved back in place, then
// the normal end; returns only by ending the program.
[[noreturn]] void convert_all_overlays();

}  // namespace morvelt
