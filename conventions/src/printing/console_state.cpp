/*
 * Switches between redirected output and an owned screen; in_use_ leaves the screen before that is
 * destroyed, so it never dangles.
 */
#include "printing/console_state.h"

#include <utility>

namespace conventions {

void ConsoleState::start(std::unique_ptr<ScreenConsole> screen) {
  redirected_.start();
  screen_ = std::move(screen);
  in_use_ = screen_ ? static_cast<ConsoleKind*>(screen_.get()) : &redirected_;
}

void ConsoleState::finish() {
  in_use_->finish();
  in_use_ = &redirected_;
  screen_.reset();
}

}  // namespace conventions
