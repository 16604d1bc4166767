/*
 * Turns the command tail into either the usage banner or a dump. kestrin_main fetches the tail
 * once, tests it for the banner first, and only otherwise splits it into a file name and a width
 * text, which dump_file interprets. Both paths end the program instead of returning to the caller.
 */
#include "record_dump_viewer/kestrin_start.h"

#include "conventions/console.h"
#include "conventions/program.h"
#include "record_dump_viewer/dump_file.h"

namespace kestrin {

using conventions::CONSOLE;
using conventions::print_text;
using conventions::SEP_LINE_END;

bool wants_usage(std::string_view tail) { return tail.empty() || tail == "/?"; }

CommandLine split_command_tail(std::string_view tail) {
  // Only the first blank separates; tabs and later blanks belong to a part.
  const std::size_t blank = tail.find(' ');
  if (blank == std::string_view::npos) return CommandLine{std::string(tail), std::nullopt};
  // "A.BIN 40" gives "A.BIN" and "40". "A.BIN " gives an empty width text that is still present,
  // so settle_width reads it as a number instead of taking DEFAULT_WIDTH.
  return CommandLine{std::string(tail.substr(0, blank)), std::string(tail.substr(blank + 1))};
}

void show_usage() {
  conventions::set_colour(15, 0);
  print_text(CONSOLE, "Random file dump utility", SEP_LINE_END);
  conventions::set_colour(7, 0);
  print_text(CONSOLE, "Shows any file a fixed number of bytes a line", SEP_LINE_END);
  print_text(CONSOLE, "Specify filename, followed by # characters per line", SEP_LINE_END);
  print_text(CONSOLE, "", SEP_LINE_END);
  print_text(CONSOLE, "Example:", SEP_LINE_END);
  print_text(CONSOLE, "", SEP_LINE_END);
  print_text(CONSOLE, "KESTRIN somefile.bin 80", SEP_LINE_END);
  print_text(CONSOLE, "", SEP_LINE_END);
}

void kestrin_main() {
  conventions::end_when_output_goes();  // the dump is the work: nobody reads it once the output has gone
  const std::string tail = conventions::command_tail();
  if (wants_usage(tail)) {
    show_usage();
    // Must not return: an empty tail or "/?" would go on to the dump as a file name.
    conventions::end_program();
  }
  const CommandLine line = split_command_tail(tail);
  dump_file(line.file_name, line.width_text);
}

}  // namespace kestrin
