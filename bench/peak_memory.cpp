// Runs a command and writes its peak resident memory in KiB into FIGURE. A
// small program of its own: a child's peak starts from what its parent held
// when it was made, so the parent must hold less than the command it
// measures.
//
//   peak_memory FIGURE COMMAND [ARG...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return 1;
  std::FILE* const figure = std::fopen(argv[1], "w");
  if (figure == nullptr) return 1;
  std::fprintf(figure, "%ld\n", usage.ru_maxrss);
  return std::fclose(figure) == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
