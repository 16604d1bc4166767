/*
 * Starts a program whose standard output and error each lead into a pipe, and returns its pid with
 * both read ends, which the caller then owns; nothing here waits for the child.
 */
#include "tests/support/piped_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

PipedProgram start_piped(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory) {
  int output[2];
  int errors[2];
  if (pipe(output) != 0 || pipe(errors) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid();
    if (chdir(directory.c_str()) != 0) _exit(126);
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(output[1], 1);
    dup2(errors[1], 2);
    for (const int fd : {output[0], output[1], errors[0], errors[1]}) close(fd);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The parent gives up its write ends; while it held them, a reader would see no end of file
  // after the program had ended.
  close(output[1]);
  close(errors[1]);
  return {child, output[0], errors[0]};
}

}  // namespace testing_support
