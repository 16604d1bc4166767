// Runs a real program with redirected input and output and no terminal at
// all (a new session, as in scripts), and gives what it wrote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct RunResult {
  std::string output;
  std::string error_output;  // with `Redirection`: standard error apart
  int exit_code = -1;
};

// Standard input from `input`, standard output and standard error into one
// file, read back as RunResult::output.
RunResult run_redirected(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, std::string_view input = {});

// Where run_redirected puts standard output, and what it does with the
// other descriptors.
enum class StandardOutput {
  FILE,         // a file, read back as RunResult::output
  CLOSED,       // no descriptor 1 at all (>&-)
  FULL_DEVICE,  // /dev/full: every write fails with "no space"
  READER_GONE,  // a pipe whose reader has left
};
struct Redirection {
  std::string_view input = {};
  StandardOutput output = StandardOutput::FILE;
  bool input_closed = false;  // no descriptor 0 (<&-)
  bool error_closed = false;  // no descriptor 2 (2>&-)
};
RunResult run_redirected(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, const Redirection& redirection);

}  // namespace testing_support
