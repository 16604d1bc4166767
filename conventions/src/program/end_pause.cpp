#include "program/end_pause.h"

#include "printing/console_in_use.h"
#include "terminal/terminal.h"

namespace conventions {

bool end_pause() {
  Terminal& port = terminal();
  // No pause where nobody sees it: redirected, or the terminal no longer takes output.
  if (!port.input_is_terminal() || !port.output_is_terminal() || port.output_broken()) return false;
  console_straight_line_end();
  console_write_straight("Hit any key to return to system");
  console_flush();
  // The short fixed delay: keys hit while the report appears are let go.
  volatile long steps = 0;
  for (long k = 0; k < 200L * 1000L; ++k) steps = steps + 1;
  port.discard_typeahead();
  const Terminal::KeyRead key = port.read_key(std::nullopt);
  // A keyboard lost meanwhile: the program ends as it would.
  if (key.outcome == Terminal::KeyRead::Outcome::LOST) return false;
  port.discard_typeahead();
  console_straight_line_end();
  console_flush();
  return key.outcome == Terminal::KeyRead::Outcome::BYTE && key.byte == QUIT_KEY;
}

}  // namespace conventions
