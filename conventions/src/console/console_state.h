// The one console of the run: standard output as bytes until the console
// starts, then the kind chosen for the whole run, and bytes again once it
// has finished.
#pragma once

#include <memory>

#include "console/console_kind.h"
#include "console/dumb_terminal_console.h"
#include "console/redirected_console.h"
#include "console/screen_console.h"
#include "terminal/terminal.h"

namespace conventions {

class ConsoleState {
 public:
  explicit ConsoleState(Terminal& terminal) : redirected_(terminal) {}

  ConsoleKind& in_use() { return *in_use_; }

  // What the program writes to standard output is its work: once the
  // output has gone, the program ends.
  void end_when_output_goes() { output_is_work_ = true; }
  bool ends_when_output_goes() const { return output_is_work_; }
  // The screen while it is drawn on; none otherwise.
  ScreenConsole* screen() { return screen_.get(); }

  // At the start, the kind for the run, chosen once: the screen on a
  // terminal that takes escape sequences, taken as it is found; the text
  // the screen would show on one that takes none; bytes as they are when
  // standard output is not a terminal.
  void start(Terminal& terminal);
  // At the end: bytes again.
  void finish();

  // `step` on the print target in use, passed as its own kind so that the
  // print rules call it directly. The one place that looks at the kind:
  // the print items go through it.
  template <typename Step>
  decltype(auto) on_output(Step step) {
    if (screen_) return step(screen_->screen_output());
    if (dumb_terminal_) return step(dumb_terminal_->dumb_terminal_output());
    return step(redirected_.redirected_output());
  }

 private:
  RedirectedConsole redirected_;
  std::unique_ptr<ScreenConsole> screen_;
  std::unique_ptr<DumbTerminalConsole> dumb_terminal_;
  ConsoleKind* in_use_ = &redirected_;
  bool output_is_work_ = false;
};

// The console of the run in use. Set by the runtime that owns it, so that
// asking costs no call.
extern ConsoleState* console_state_in_use;
inline ConsoleState& console_state() { return *console_state_in_use; }

// The kind of console in use, for the operations below the print items:
// the keyboard side, and the program's start and end.
inline ConsoleKind& console_in_use() { return console_state().in_use(); }

}  // namespace conventions
