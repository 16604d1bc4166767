/*
 * Runs a program on a pseudo-terminal and plays the terminal for it with a libvterm emulator, from
 * which the queries read cells, cursor and settings. Program output is read only in pump(), which
 * records the raw bytes and feeds them to the emulator; the waiting methods call it in a loop, so
 * the screen shows the program's progress only as far as they have pumped. The emulator's replies
 * come back through a callback during feed() and go to the program, to a held buffer or to a
 * test's question. start() has to come before typing, waiting or signalling, which need its
 * descriptor and pid.
 */
#include "tests/support/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "tests/support/child_process.h"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0, so the loops can test for exactly 0; a remainder below one millisecond also counts
// as time over.
int milliseconds_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The first byte tells the length and holds the top bits, and each further byte holds six more:
// U+2588 takes the three-byte branch and gives E2 96 88.
void append_utf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The shell of start_under_shell: the job in the foreground, a line awaited
// whenever it stops, and what is typed ahead read once it has ended.
constexpr const char* JOB_SHELL = R"sh(set -m
"$@"; s=$?
while [ -n "$(jobs -p)" ]; do printf '\r\n[stopped %s]\r\n' "$s"; IFS= read -r _; fg; s=$?; done
printf '\r\n[exit %s]\r\n' "$s"
IFS= read -r -t 0.5 left; printf '[left:%s]\r\n' "$left"
exit "$s")sh";

}  // namespace

PtyScreen::PtyScreen(int rows, int columns) : rows_(rows), columns_(columns) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, on_terminal_output, this);
  screen_ = vterm_obtain_screen(vterm_);
  // libvterm keeps the pointer to this table, so it has to outlive the screen. One static table
  // serves every PtyScreen, because the object itself arrives as the user pointer.
  static VTermScreenCallbacks callbacks{};
  // The lambda turns libvterm's types into the plain ones of on_property, so the header gets by
  // without vterm.h.
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    return on_property(prop, value, user);
  };
  callbacks.bell = on_bell;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // The reset follows the registration, so the cursor properties it sets already reach
  // on_property.
  vterm_screen_reset(screen_, 1);
}

// A program still running is killed and collected, so an abandoned test leaves neither a process
// nor a zombie. Once wait_exit has collected the child its pid may belong to another process,
// hence the check of exited_.
PtyScreen::~PtyScreen() {
  if (child_ > 0 && !exited_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

int PtyScreen::on_property(int property, void* value, void* user) {
  auto* self = static_cast<PtyScreen*>(user);
  auto* v = static_cast<VTermValue*>(value);
  if (property == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean != 0;
  if (property == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = v->number;
  if (property == VTERM_PROP_CURSORBLINK) self->cursor_blinking_ = v->boolean != 0;
  return 1;
}

int PtyScreen::on_bell(void* user) {
  ++static_cast<PtyScreen*>(user)->bells_;
  return 1;
}

void PtyScreen::on_terminal_output(const char* bytes, std::size_t length, void* user) {
  // The terminal's answers (to the cursor position query) go to the program.
  auto* self = static_cast<PtyScreen*>(user);
  // The emulator calls itself a VT100; the terminal being played is what
  // the test says.
  std::string identity;
  const std::string_view answer(bytes, length);
  // Only the reply to the identity question has this form, from CSI ? to a final c; cursor reports
  // pass unchanged.
  if (answer.starts_with("\x1b[?") && answer.ends_with("c")) {
    identity = "\x1b[?" + self->identity_ + "c";
    bytes = identity.data();
    length = identity.size();
  }
  // The rewrite sees the identity already replaced. Its result is a complete string before the
  // assignment, so `bytes` may still point into `identity` during the call.
  if (self->rewrite_) {
    identity = self->rewrite_(std::string_view(bytes, length));
    bytes = identity.data();
    length = identity.size();
  }
  // A test's own question comes before holding, so ask_terminal gets its answer even while the
  // program's answers are held. Before start() there is no master, and an answer that is not held
  // is dropped.
  if (self->answer_for_test_ != nullptr) {
    self->answer_for_test_->append(bytes, length);
  } else if (self->holding_answers_) {
    self->held_answers_.append(bytes, length);
  } else if (self->master_ >= 0) {
    ssize_t ignored = write(self->master_, bytes, length);
    (void)ignored;
  }
}

void PtyScreen::release_answers() {
  // Holding ends before the sending: type() may pump, and an answer raised then would otherwise be
  // appended to the very string being sent.
  holding_answers_ = false;
  type(held_answers_);
  held_answers_.clear();
}

void PtyScreen::show_before_start(std::string_view bytes) { feed(bytes.data(), bytes.size()); }

void PtyScreen::feed(const char* bytes, std::size_t length) {
  vterm_input_write(vterm_, bytes, length);
  vterm_screen_flush_damage(screen_);
}

void PtyScreen::start(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory) {
  // The size is handed to forkpty, so the program finds the right rows and columns at its first
  // look.
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  auto argv = argument_vector(program, arguments);
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    // Exit code 126 means that the directory or the input could not be set up, 127 that the
    // program could not be executed; wait_exit reports both like a program's own code. A relative
    // program or input path is looked up from `directory`, since chdir comes first.
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (terminal_type_.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", terminal_type_.c_str(), 1);
    }
    if (!standard_input_.empty()) {
      const int input = open(standard_input_.c_str(), O_RDONLY);
      if (input < 0 || dup2(input, 0) < 0) _exit(126);
      close(input);
    }
    no_core_files();
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // With a blocking master, type() could wait for the program to take keys while the program waits
  // for its output to be read. Non-blocking writes return, and type() can pump in between.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void PtyScreen::start_under_shell(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& directory) {
  // After -c, bash takes the first word behind the script as $0; "job-shell" fills that place, so
  // "$@" is exactly the program and its arguments.
  std::vector<std::string> words{"-c", JOB_SHELL, "job-shell", program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  under_shell_ = true;
  start("/bin/bash", words, directory);
}

pid_t PtyScreen::program_pid() {
  if (!under_shell_) return child_;
  if (job_ > 0) return job_;
  // The kernel lists the shell's children here. The list is polled for up to five seconds because
  // the shell may not have forked the job yet; the first pid found is kept in job_, so it stays
  // known after the job has ended. Without one, the shell's own pid is the result.
  const std::string children =
      "/proc/" + std::to_string(child_) + "/task/" + std::to_string(child_) + "/children";
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (milliseconds_left(deadline) > 0) {
    std::ifstream in(children);
    pid_t pid = 0;
    if (in >> pid && pid > 0) {
      job_ = pid;
      return job_;
    }
    pump(10);
  }
  return child_;
}

void PtyScreen::send_signal(int signal_number) { kill(program_pid(), signal_number); }

void PtyScreen::resize(int rows, int columns) {
  // row() and screen_text() run over these two, so they must change together with the emulator's
  // size.
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_flush_damage(screen_);
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

bool PtyScreen::wait_stopped(int timeout_ms) {
  const pid_t pid = program_pid();
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // The state is looked at before the deadline, so a time-out of 0 still makes one check.
    // Pumping between checks keeps a program from hanging on a full pseudo-terminal before it can
    // stop.
    if (process_state(pid) == 'T') return true;
    if (milliseconds_left(deadline) == 0) return false;
    pump(10);
  }
}

bool PtyScreen::wait_ended(int timeout_ms) {
  const pid_t pid = program_pid();
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const char state = process_state(pid);
    // A directly started program stays a zombie ('Z') until wait_exit collects it; a shell's job
    // may already be collected, and state 0 is taken as gone.
    if (state == 'Z' || state == 0) return true;
    if (milliseconds_left(deadline) == 0) return false;
    pump(10);
  }
}

// Makes at most one read and returns true only when bytes came. While reading is stopped it sleeps
// instead, so the callers' loops keep their pace. On Linux the read fails once the program's side
// is closed, which counts as no output.
bool PtyScreen::pump(int timeout_ms) {
  if (!reading_) {
    usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return false;
  }
  struct pollfd poller {
    master_, POLLIN, 0
  };
  if (poll(&poller, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  feed(buffer, static_cast<std::size_t>(n));
  return true;
}

// A write may take only part of the bytes, so the rest is offered again, with output read in
// between. There is no time limit; type_for has one.
void PtyScreen::type(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else
      pump(10);
  }
}

std::size_t PtyScreen::type_for(std::string_view bytes, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::size_t done = 0;
  while (done < bytes.size() && milliseconds_left(deadline) > 0) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else
      pump(10);
  }
  return done;
}

void PtyScreen::send_break() { kill(child_, SIGINT); }

bool PtyScreen::wait_for(std::string_view text, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Text already on the screen succeeds at once, even with a time-out of 0. Rows are joined by
    // line feeds without their trailing blanks, so a text running over a row's end does not match
    // unless it has the line feed.
    if (screen_text().find(text) != std::string::npos) return true;
    int left = milliseconds_left(deadline);
    if (left == 0) return false;
    pump(left < 50 ? left : 50);
  }
}

bool PtyScreen::wait_for_output(std::string_view bytes, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // The search covers everything recorded since the start, so bytes sent before this call count
    // too.
    if (output_.find(bytes) != std::string::npos) return true;
    int left = milliseconds_left(deadline);
    if (left == 0) return false;
    pump(left < 50 ? left : 50);
  }
}

void PtyScreen::settle(int quiet_ms) {
  // Each read that brings bytes starts the quiet time anew, so steady output prolongs the wait
  // without limit.
  while (pump(quiet_ms)) {
  }
}

int PtyScreen::wait_exit(int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!exited_) {
    int status = 0;
    pid_t done = waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      exited_ = true;
      // The result is remembered with exited_, so later calls do not collect the child twice. A
      // program ended by SIGINT, signal 2, gives 130.
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (milliseconds_left(deadline) == 0) return -1;
    pump(20);
  }
  // What the program wrote just before its end may still lie in the pseudo-terminal; this brings
  // it to the screen and the record.
  settle(20);
  return exit_code_;
}

int PtyScreen::type_until_exit(std::string_view key, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (milliseconds_left(deadline) > 0) {
    type(key);
    // Each key gets 100 ms to take effect. wait_exit gives -1 while the program runs, so a code of
    // 0 or more is a real end.
    int code = wait_exit(100);
    if (code >= 0) return code;
  }
  return -1;
}

std::string PtyScreen::row(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    std::string cell_text = cell(row, column).text;
    // An undrawn cell counts as a blank, which keeps the later text in its column.
    text += cell_text.empty() ? std::string(" ") : cell_text;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string PtyScreen::screen_text() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) {
    text += row(r);
    text += '\n';
  }
  return text;
}

ScreenCell PtyScreen::cell(int row, int column) const {
  VTermScreenCell raw;
  VTermPos position{row - 1, column - 1};
  vterm_screen_get_cell(screen_, position, &raw);
  ScreenCell cell;
  // A cell can hold a base character with combining ones; a zero ends the list when it is not
  // full.
  for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && raw.chars[k] != 0; ++k)
    append_utf8(cell.text, raw.chars[k]);
  // Only palette colours are copied, so a colour given as RGB also leaves -1, like the default.
  if (VTERM_COLOR_IS_INDEXED(&raw.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&raw.fg))
    cell.foreground = raw.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&raw.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&raw.bg))
    cell.background = raw.bg.indexed.idx;
  cell.bold = raw.attrs.bold != 0;
  cell.blink = raw.attrs.blink != 0;
  return cell;
}

int PtyScreen::cursor_row() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int PtyScreen::cursor_column() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

bool PtyScreen::echo_and_canonical_on() const {
  struct termios modes;
  // On Linux the master descriptor gives the modes of the program's side.
  if (tcgetattr(master_, &modes) != 0) return false;
  return (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ISIG) != 0;
}

bool PtyScreen::raw_modes_on() const {
  struct termios modes;
  if (tcgetattr(master_, &modes) != 0) return false;
  // With ICRNL off, the Enter key reaches the program as 13 and not as 10.
  return (modes.c_lflag & (ECHO | ICANON | ISIG)) == 0 && (modes.c_iflag & ICRNL) == 0;
}

void PtyScreen::set_line_modes() {
  struct termios modes;
  if (tcgetattr(master_, &modes) != 0) return;
  modes.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
  modes.c_iflag |= ICRNL;
  tcsetattr(master_, TCSANOW, &modes);
}

// Asks the terminal for one of its settings (a status string) and gives
// its parameters.
std::string PtyScreen::ask_terminal(std::string_view setting) {
  std::string answer;
  // The emulator answers within feed(), so the answer is complete when that returns. The pointer
  // leads to a local string and must be cleared before the return. A rewrite set by the test
  // applies to this answer too.
  answer_for_test_ = &answer;
  const std::string question = "\x1bP$q" + std::string(setting) + "\x1b\\";
  feed(question.data(), question.size());
  answer_for_test_ = nullptr;
  const std::string head = "\x1bP1$r";
  const std::string tail = std::string(setting) + "\x1b\\";
  if (answer.size() < head.size() + tail.size() || answer.compare(0, head.size(), head) != 0 ||
      answer.compare(answer.size() - tail.size(), tail.size(), tail) != 0)
    return "?" + answer;
  return answer.substr(head.size(), answer.size() - head.size() - tail.size());
}

std::string PtyScreen::scroll_region() { return ask_terminal("r"); }

std::string PtyScreen::pen() {
  std::string parameters = ask_terminal("m");
  return parameters.empty() ? "0" : parameters;
}

}  // namespace testing_support
