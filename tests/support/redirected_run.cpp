/*
 * Runs a program to its end without a terminal and returns its exit code with what it wrote. Both
 * overloads put the input into a scratch file, fork, redirect the child's standard descriptors and
 * read the output files only after wait_for_child. The first sends output and errors into one
 * file; the second keeps them apart and can also give the program a full device, a pipe without a
 * reader, or closed descriptors.
 */
#include "tests/support/redirected_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/child_process.h"
#include "tests/support/temporary_directory.h"

namespace testing_support {

RunResult run_redirected(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, std::string_view input) {
  TemporaryDirectory scratch;
  scratch.write("input", input);
  std::string input_path = scratch.file("input");
  std::string output_path = scratch.file("output");
  auto argv = argument_vector(program, arguments);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid();  // no controlling terminal, as in a script
    int in = open(input_path.c_str(), O_RDONLY);
    int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || chdir(directory.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    // Both descriptors share one open file and so one write position; errors and output land in
    // the order written, without overwriting each other.
    dup2(out, 2);
    no_core_files();
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  RunResult result;
  result.exit_code = wait_for_child(child);
  result.output = scratch.read("output");
  return result;
}

RunResult run_redirected(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, const Redirection& redirection) {
  TemporaryDirectory scratch;
  scratch.write("input", redirection.input);
  const std::string input_path = scratch.file("input");
  const std::string output_path = scratch.file("output");
  const std::string error_path = scratch.file("error");
  auto argv = argument_vector(program, arguments);
  // The reader of a READER_GONE pipe leaves before the program starts: the
  // child waits on `ready` until the parent has closed its end too.
  int pipe_ends[2] = {-1, -1};
  int ready[2] = {-1, -1};
  if (pipe(pipe_ends) != 0 || pipe(ready) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid();
    if (chdir(directory.c_str()) != 0) _exit(126);
    int in = open(input_path.c_str(), O_RDONLY);
    int error = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int out = -1;
    switch (redirection.output) {
      case StandardOutput::FILE:
        out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
      case StandardOutput::FULL_DEVICE:
        out = open("/dev/full", O_WRONLY);
        break;
      case StandardOutput::READER_GONE:
        // With every read end closed, a write to this pipe raises SIGPIPE, or fails with EPIPE
        // where that signal is ignored.
        out = dup(pipe_ends[1]);
        break;
      case StandardOutput::CLOSED:
        break;
    }
    dup2(in, 0);
    if (out >= 0) dup2(out, 1);
    dup2(error, 2);
    // This also closes the child's copy of the read end, which would otherwise count as a reader.
    // Its copy of ready[1] goes too, so if the parent dies the read below sees end of file and the
    // child leaves with 126.
    for (int fd = 3; fd < 64; ++fd) {
      if (fd != ready[0]) close(fd);
    }
    char go;
    if (read(ready[0], &go, 1) != 1) _exit(126);
    close(ready[0]);
    // The closing waits until all files are open and in place; a number freed earlier could be
    // given to the next file opened.
    if (redirection.output == StandardOutput::CLOSED) close(1);
    if (redirection.input_closed) close(0);
    if (redirection.error_closed) close(2);
    no_core_files();
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // These closes must come before the byte is sent, or the program could start while the pipe
  // still has a reader.
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  close(ready[0]);
  ssize_t sent = write(ready[1], "g", 1);
  (void)sent;
  close(ready[1]);
  RunResult result;
  result.exit_code = wait_for_child(child);
  result.output = scratch.read("output");
  result.error_output = scratch.read("error");
  return result;
}

}  // namespace testing_support
