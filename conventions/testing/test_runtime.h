// A runtime for one test, on fakes or on the real host.
//
//   TestRuntime on_disk;                  // a fake terminal, the real file system
//   TestRuntime on_fake(fake_files);      // a fake terminal, a fake file system
//   TestRuntime both(terminal, files);    // the ports given
//   on_disk.run("MORVELT", {}, routine);  // a whole program run in this process
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "posix/posix_file_system.h"
#include "runtime/runtime.h"
#include "testing/fake_terminal.h"

namespace testing_support {

class TestRuntime {
 public:
  TestRuntime();
  explicit TestRuntime(conventions::FileSystemPort& file_system);
  explicit TestRuntime(conventions::TerminalDevice& terminal);
  TestRuntime(conventions::TerminalDevice& terminal, conventions::FileSystemPort& file_system);

  conventions::Runtime& runtime() { return runtime_; }
  conventions::Terminal& terminal() { return runtime_.terminal; }
  conventions::FileSystemPort& file_system() { return runtime_.file_system; }

  // A program's run as from its start, on a runtime of its own over the
  // same ports, as a new process would have; its exit code.
  int run(std::string_view module_name, const std::vector<std::string>& arguments, void (*main_routine)());

 private:
  FakeTerminal own_terminal_;
  conventions::PosixFileSystem own_file_system_;
  conventions::Runtime runtime_;
};

}  // namespace testing_support
