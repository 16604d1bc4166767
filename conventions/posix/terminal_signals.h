// The signals a program on a real terminal answers, and what their handlers
// need. That state lives here, outside the runtime, since a handler can
// reach nothing else; the handlers only set flags or do what is safe in a
// handler (a write, a change of the terminal's modes, an unlink).
//
// - SIGINT, the Ctrl-Break: counted.
// - Every other signal whose default ends the process: the finished lines
//   of redirected output written out, the terminal put back, the temporary
//   files of saves in progress removed, then the death of the same signal;
//   SIGQUIT, the terminal's quit key, leaves no core.
// - SIGTSTP, SIGTTIN, SIGTTOU: the terminal put back, then the stop; once
//   continued, the program's modes again and the screen to be drawn anew.
// - SIGCONT: the program's modes again, the screen to be drawn anew.
// - SIGWINCH: the screen to be drawn anew.
// - SIGPIPE: ignored, so that writing to a reader who left fails instead.
// A signal that the program's parent ignored (nohup) stays ignored. A
// program in the background leaves the terminal alone: it is the
// foreground's then.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace conventions::terminal_signals {

// Puts the handlers in; `terminal_fd` is the terminal whose foreground they ask.
void install(int terminal_fd);

// The modes the terminal `fd` had when the program found it, put back when
// the terminal is, and the program's own, taken again after a stop.
void keep_modes(int fd, const termios& found, const termios& own);
void forget_modes();

// What puts the screen back (nothing: the program changed nothing in it).
// The handlers write it to standard output behind a CAN, which cancels
// whatever sequence the program was in the middle of sending.
void set_restore_sequence(std::string_view bytes);

// Standard output's bytes not yet written when it is no terminal: a signal
// that ends the program writes out `bytes` from `from` to `to`, the end of
// the last finished line, so that what was printed is not lost. The bytes
// stay where they are until told again.
void keep_pending_output(const char* bytes, std::size_t from, std::size_t to);
void pending_output_finished_to(std::size_t to);
void pending_output_written_to(std::size_t from);

// How many Ctrl-Breaks came so far.
unsigned long break_count();

// Whether the screen is to be drawn anew (continued, or a new window size)
// since the last call.
bool take_screen_change();

// True unless the terminal says another process group is its foreground.
bool in_foreground();

}  // namespace conventions::terminal_signals
