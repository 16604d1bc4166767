/*
 * Builds a Runtime over the fixture's own terminal and file system or over ports handed in, and
 * runs whole programs on those ports. Each run gets a fresh Runtime but the same ports, so files
 * and terminal output carry over between runs.
 */
#include "testing/test_runtime.h"

#include "runtime/program_start.h"

namespace testing_support {

TestRuntime::TestRuntime() : runtime_(own_terminal_, own_file_system_) {}

TestRuntime::TestRuntime(conventions::FileSystemPort& file_system) : runtime_(own_terminal_, file_system) {
  // With both sides off, has_keyboard() is false too, although controlling_terminal stays true.
  own_terminal_.output_terminal = false;
  own_terminal_.input_terminal = false;
}

TestRuntime::TestRuntime(conventions::TerminalDevice& terminal) : runtime_(terminal, own_file_system_) {}

TestRuntime::TestRuntime(conventions::TerminalDevice& terminal, conventions::FileSystemPort& file_system)
    : runtime_(terminal, file_system) {}

int TestRuntime::run(std::string_view module_name, const std::vector<std::string>& arguments,
                     void (*main_routine)()) {
  std::string name(module_name);
  // argv needs writable characters, hence the copies; words is complete before pointers into it
  // are taken.
  std::vector<std::string> words = arguments;
  std::vector<char*> argv{name.data()};
  for (std::string& word : words) argv.push_back(word.data());
  conventions::Runtime fresh(runtime_.terminal.device(), runtime_.file_system);
  return conventions::run_program_on(fresh, module_name, static_cast<int>(argv.size()), argv.data(),
                                     main_routine);
}

}  // namespace testing_support
