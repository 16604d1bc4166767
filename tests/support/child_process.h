// What a test's child process needs to become a program, and the wait for
// its end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// The argv of execv(): `program`, then `arguments`, then a null pointer. The
// pointers point into the strings given, which must outlive it.
std::vector<char*> argument_vector(const std::string& program, const std::vector<std::string>& arguments);

// A program killed by a signal in a test leaves no core file behind.
void no_core_files();

// Waits for `child` to end; its exit code, or 128 + the signal that ended
// it. One that hangs for a minute is killed, so that the test fails instead
// of waiting for ever.
int wait_for_child(pid_t child);

// The state of a process as /proc tells it: 'T' when stopped, 'Z' when it
// has ended and waits to be collected; 0 when gone.
char process_state(pid_t pid);

}  // namespace testing_support
