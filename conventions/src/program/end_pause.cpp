#include "program/end_pause.h"

#include "console/console_state.h"
#include "terminal/terminal.h"

namespace conventions {

bool end_pause() {
  // No pause where nobody sees it: redirected, or the terminal no longer takes output.
  if (!terminal().input_is_terminal() || !terminal().output_is_terminal() || terminal().output_broken())
    return false;
  console_in_use().straight_line_end();
  console_in_use().write_straight("Hit any key to return to system");
  console_in_use().flush();
  // The short fixed delay: keys hit while the report appears are let go.
  volatile long steps = 0;
  for (long k = 0; k < 200L * 1000L; ++k) steps = steps + 1;
  terminal().discard_typeahead();
  const Terminal::KeyRead key = terminal().read_key(std::nullopt);
  // A keyboard lost meanwhile: the program ends as it would.
  if (key.outcome == Terminal::KeyRead::Outcome::LOST) return false;
  terminal().discard_typeahead();
  console_in_use().straight_line_end();
  console_in_use().flush();
  return key.outcome == Terminal::KeyRead::Outcome::BYTE && key.byte == QUIT_KEY;
}

}  // namespace conventions
