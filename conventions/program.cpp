#include "conventions/program.h"

#include <cstdio>
#include <string>

#include "conventions/console.h"
#include "conventions/console_state.h"
#include "conventions/files.h"
#include "conventions/terminal_port.h"

namespace conventions {
namespace {

constexpr std::size_t COMMAND_TAIL_LIMIT = 126;

struct ProgramState {
  std::string module_name = "        ";
  std::string raw_tail;
};

ProgramState& program() {
  static ProgramState state;
  return state;
}

// A carriage return and a line feed straight to standard output: on the
// screen the cursor goes to column 1, then one row down.
void write_straight_line_end() {
  ConsoleState& console = console_state();
  if (console.screen) {
    console.screen->carriage_return();
    console.screen->line_feed();
  } else {
    console_write("\r");
  }
}

void write_straight(std::string_view text) {
  ConsoleState& console = console_state();
  if (console.screen) {
    for (char c : text) console.screen->draw_symbol(static_cast<std::uint8_t>(c));
  } else {
    console_write(text);
  }
}

// After a report or a break, when a person sits at the console.
void end_pause() {
  TerminalPort& port = terminal();
  if (!port.input_is_terminal() || !port.output_is_terminal()) return;
  write_straight_line_end();
  write_straight("Hit any key to return to system");
  console_flush();
  // The short fixed delay: keys hit while the report appears are let go.
  volatile long steps = 0;
  for (long k = 0; k < 200L * 1000L; ++k) steps = steps + 1;
  port.discard_typeahead();
  while (port.read_byte(-1) == KEY_TIMEOUT) {
  }
  port.discard_typeahead();
  write_straight_line_end();
  console_flush();
}

void finish() {
  finish_console();
  terminal().restore();
}

int report_and_end(const RunTimeError& error) {
  show_error_report(error.number(), error.site());
  close_all_files_after_error();
  end_pause();
  finish();
  return 255;
}

// The answer to --help or --version, for the shell rather than the screen:
// written plainly, with line feeds alone.
int tell_about(std::string_view module_name, const ProgramAbout& about, std::string_view option) {
  std::string text;
  if (option == "--help") {
    text = about.usage;
  } else {
    for (char c : module_name.substr(0, module_name.find(' '))) {
      text += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    text += ' ';
    text += about.version;
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace

std::string command_tail() {
  std::string_view raw = program().raw_tail;
  std::size_t start = raw.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  raw.remove_prefix(start);
  raw = raw.substr(0, raw.find_first_of(std::string_view("\r\0", 2)));
  std::string tail(raw);
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

void show_error_report(int number, CallSite site) {
  static const char HEX[] = "0123456789ABCDEF";
  std::string place(9, ':');
  for (int k = 0; k < 4; ++k) {
    place[k] = HEX[(site.segment >> (12 - 4 * k)) & 15];
    place[5 + k] = HEX[(site.offset >> (12 - 4 * k)) & 15];
  }
  write_straight_line_end();
  std::string line(error_message(number));
  line += " in module ";
  line += program().module_name;
  line += " at address ";
  line += place;
  write_straight(line);
  write_straight_line_end();
  console_flush();
}

void end_program(Where where) {
  close_all_files(where);
  throw ProgramExit{0};
}

void end_quietly() {
  close_all_files_after_error();
  throw ProgramExit{0};
}

void break_program() {
  terminal().discard_typeahead();
  write_straight("*Break*");
  close_all_files();
  end_pause();
  throw ProgramExit{0};
}

int run_program(std::string_view module_name, int argc, char** argv, void (*main_routine)(),
                const ProgramAbout& about) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version")) {
    return tell_about(module_name, about, argv[1]);
  }
  ProgramState& state = program();
  state.module_name = std::string(module_name.substr(0, 8));
  state.module_name.resize(8, ' ');
  // The command tail as the system would pass it: the words after the
  // program's name, each behind one blank.
  state.raw_tail.clear();
  for (int k = 1; k < argc; ++k) {
    state.raw_tail += ' ';
    state.raw_tail += argv[k];
  }
  if (state.raw_tail.size() > COMMAND_TAIL_LIMIT) state.raw_tail.resize(COMMAND_TAIL_LIMIT);

  terminal().start();
  start_console();
  try {
    try {
      main_routine();
      end_program();
    } catch (const ProgramExit& exit) {
      finish();
      return exit.exit_code;
    }
  } catch (const RunTimeError& error) {
    return report_and_end(error);
  }
}

}  // namespace conventions
