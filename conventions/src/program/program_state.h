// What the program start keeps for the rest of the run.
#pragma once

#include <string>

namespace conventions {

struct ProgramState {
  // The program's name, padded to 8 characters in reports.
  std::string module_name = "        ";
  // The command tail as the system passed it, before cleaning.
  std::string raw_tail;
  // What the program writes to standard output is its work: once the
  // output has gone, the program ends.
  bool output_is_work = false;
};

}  // namespace conventions
