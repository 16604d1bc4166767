// The one console of the run: the screen model, its writer and the screen as
// a print target, or redirected standard output.
#pragma once

#include <memory>
#include <optional>

#include "printing/redirected_output.h"
#include "printing/screen_output.h"
#include "screen/screen_model.h"
#include "screen/terminal_writer.h"

namespace conventions {

struct ConsoleState {
  // Standard output as bytes: when it is redirected, and also before the
  // screen is taken and after it is given back.
  RedirectedOutput redirected_output;
  // While the screen is drawn on.
  std::unique_ptr<TerminalWriter> writer;
  std::unique_ptr<ScreenModel> screen;
  std::optional<ScreenOutput> screen_output;

  // `step` on the console's print target in use, passed as its own kind so
  // that the print rules call it directly.
  template <typename Step>
  decltype(auto) on_output(Terminal& port, Step step) {
    if (screen_output) return step(*screen_output);
    redirected_output.send_to(port);
    return step(redirected_output);
  }
};

}  // namespace conventions
