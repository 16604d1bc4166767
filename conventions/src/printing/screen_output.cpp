/*
 * Keeps no column of its own: each step acts on the screen model, whose column 1 is column 0 here.
 */
#include "printing/screen_output.h"

#include "conventions/console.h"

namespace conventions {

ScreenOutput::ScreenOutput(ScreenModel& screen) : PrintTarget(SCREEN_WIDTH), screen_(screen) {}

int ScreenOutput::column() const { return screen_.column() - 1; }

void ScreenOutput::put(std::string_view bytes) { screen_.write(bytes); }

void ScreenOutput::line_end() { screen_.advance_line(); }

}  // namespace conventions
