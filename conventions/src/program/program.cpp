#include "conventions/program.h"

#include <string>

#include "conventions/files.h"
#include "printing/console_inner.h"
#include "program/end_pause.h"
#include "program/straight_output.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

ProgramState& program() { return runtime().program; }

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

}  // namespace conventions
