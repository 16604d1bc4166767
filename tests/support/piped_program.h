// A real program whose standard output and error are pipes that the test
// reads as it likes: slowly, or leaving in the middle.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

struct PipedProgram {
  pid_t pid = -1;
  int output = -1;  // the read ends
  int errors = -1;
};

// `program` with `arguments`, started in `directory` in a session of its
// own (no terminal), standard input from /dev/null.
PipedProgram start_piped(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory);

}  // namespace testing_support
