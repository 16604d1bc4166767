// What the program start keeps for the rest of the run.
#pragma once

#include <string>

namespace conventions {

struct ProgramState {
  // The program's name, padded to 8 characters in reports.
  std::string module_name = "        ";
  // The command tail as the system passed it, before cleaning.
  std::string raw_tail;
};

// The program's state in the run in use. Set by the runtime that owns it, so that
// asking costs no call.
extern ProgramState* program_state_in_use;
inline ProgramState& program_state() { return *program_state_in_use; }

}  // namespace conventions
