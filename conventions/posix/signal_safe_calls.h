// The two calls that the program's flow and the signal handlers both make on
// the terminal, written once in the form a handler may run: system calls
// through the call table and nothing else, no memory asked for.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <limits>
#include <string_view>

namespace conventions::signal_safe {

using Clock = std::chrono::steady_clock;

// No deadline: a write that waits as long as `fd` takes to have room.
inline constexpr Clock::time_point NO_DEADLINE = Clock::time_point::max();

// Writes `bytes` to `fd` in pieces of at most `piece` bytes, each once `fd`
// has room, until `deadline`; a call cut short by a signal is made again.
// False when not all of it went: `fd` refused it, or the deadline passed.
bool write_all(int fd, std::string_view bytes, std::size_t piece = std::numeric_limits<std::size_t>::max(),
               Clock::time_point deadline = NO_DEADLINE);

// Sets the terminal modes of `fd` at once, again when a signal cuts the call
// short. False when the terminal refuses them: EIO for a program its job
// left behind in the background, or a terminal that hung up. A program in
// the background of a live job stops here (SIGTTOU) until it is continued.
bool set_modes(int fd, const struct termios& modes);

}  // namespace conventions::signal_safe
