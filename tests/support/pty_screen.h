// Runs a real program in a pseudo-terminal and reads its screen through
// libvterm, as a person at a terminal would see it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace testing_support {

struct ScreenCell {
  std::string text;     // UTF-8 of the cell; empty for a cell never drawn
  int foreground = -1;  // palette index 0-15; -1 for the terminal's default
  int background = -1;  // palette index 0-7; -1 for the terminal's default
  bool bold = false;
  bool blink = false;
};

class PtyScreen {
 public:
  PtyScreen(int rows = 25, int columns = 80);
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Bytes shown on the emulated terminal before the program starts, as the
  // shell's own output would be (e.g. "\x1b[25;1H" to put the cursor down).
  void show_before_start(std::string_view bytes);
  // Starts `program` with `arguments` in `directory`, standard input and
  // output on the pseudo-terminal.
  void start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& directory);
  // Before start: the terminal's type as TERM names it (empty: no TERM at
  // all), and a file or directory for standard input instead of the
  // terminal, which stays the controlling one.
  void set_terminal_type(std::string type) { terminal_type_ = std::move(type); }
  void set_standard_input(std::string path) { standard_input_ = std::move(path); }
  // The same under a shell with job control, as a user runs it: the program
  // is the shell's foreground job. When the job stops, the shell writes
  // "[stopped N]" and waits for a line (type "\n") before it continues the
  // job with fg. When the job ends it writes "[exit N]", then
  // "[left:...]" with what it reads of the keys typed ahead before its line
  // or half a second has passed, and exits with the job's exit code.
  void start_under_shell(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory);
  // The program's process: the one started, or the shell's job.
  pid_t program_pid();

  // Whether the terminal answers the program's questions (its cursor
  // position and cursor style) at once; when held, the answers wait until
  // released, or for ever.
  void hold_answers() { holding_answers_ = true; }
  void release_answers();
  // What the terminal answers when asked what it is (the bytes after CSI ?,
  // up to the final c). By default the answer of a VT420-class terminal
  // with the usual features, as xterm gives it.
  void identify_as(std::string parameters) { identity_ = std::move(parameters); }
  // Every answer the terminal gives passes through `rewrite` first: a
  // terminal that answers only some questions (an empty text keeps one
  // back), or answers at length.
  void rewrite_answers(std::function<std::string(std::string_view)> rewrite) {
    rewrite_ = std::move(rewrite);
  }
  // The terminal takes no more output, as a frozen link or a suspended
  // emulator: what the program writes stays in the pseudo-terminal, and
  // once that is full the program's writes wait.
  void stop_reading(bool stopped = true) { reading_ = !stopped; }
  // Bytes shown on the terminal as another program (the shell) writes them.
  void show(std::string_view bytes) { feed(bytes.data(), bytes.size()); }

  void type(std::string_view bytes);
  // As type(), but gives up after `timeout_ms` when the program takes no
  // more; the number of bytes typed.
  std::size_t type_for(std::string_view bytes, int timeout_ms);
  // Ctrl-Break: SIGINT to the program.
  void send_break();
  void send_signal(int signal_number);
  // A new window size: the terminal's and the pseudo-terminal's, which
  // tells the program's foreground (SIGWINCH).
  void resize(int rows, int columns);
  // Waits until the program has stopped (by a signal); false on time-out.
  bool wait_stopped(int timeout_ms = 5000);
  // Waits until the program's process has ended, whoever collects it, even
  // while the terminal reads nothing; false on time-out.
  bool wait_ended(int timeout_ms = 5000);
  // Reads output until `text` shows anywhere on the screen; false on time-out.
  bool wait_for(std::string_view text, int timeout_ms = 5000);
  // Reads output until the program has sent `bytes`; false on time-out.
  bool wait_for_output(std::string_view bytes, int timeout_ms = 5000);
  // Reads output until none came for `quiet_ms`.
  void settle(int quiet_ms = 150);
  // Waits for the program's end; its exit code, or 128 + signal.
  int wait_exit(int timeout_ms = 5000);
  // Types `key` again and again until the program ends, as a person does
  // at "Hit any key": a key typed during the end pause's delay is thrown
  // away by design. The exit code, or -1 on time-out.
  int type_until_exit(std::string_view key, int timeout_ms = 5000);

  // Rows and columns count from 1. Row text has its trailing blanks removed.
  std::string row(int row) const;
  std::string screen_text() const;
  ScreenCell cell(int row, int column) const;
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // 1 block, 2 underline, 3 bar
  int bells() const { return bells_; }
  const std::string& output() const { return output_; }
  bool exited() const { return exited_; }
  bool cursor_blinking() const { return cursor_blinking_; }
  // The pseudo-terminal's input modes as the program left them.
  bool echo_and_canonical_on() const;
  // The program's own modes: no echo, no line editing, no signals from keys.
  bool raw_modes_on() const;
  // Puts the pseudo-terminal in its usual line modes, as a shell does.
  void set_line_modes();
  // Asks the terminal itself: its scroll region as "top;bottom", and its
  // colours and attributes as the parameters of SGR ("0" when plain).
  std::string scroll_region();
  std::string pen();

 private:
  bool pump(int timeout_ms);
  void feed(const char* bytes, std::size_t length);
  std::string ask_terminal(std::string_view setting);
  static int on_property(int property, void* value, void* user);
  static int on_bell(void* user);
  static void on_terminal_output(const char* bytes, std::size_t length, void* user);

  int rows_;
  int columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
  int master_ = -1;
  pid_t child_ = -1;
  bool under_shell_ = false;
  pid_t job_ = -1;
  bool exited_ = false;
  int exit_code_ = -1;
  bool cursor_visible_ = true;
  int cursor_shape_ = 1;
  bool cursor_blinking_ = true;
  bool holding_answers_ = false;
  bool reading_ = true;
  std::function<std::string(std::string_view)> rewrite_;
  std::string held_answers_;
  std::string identity_ = "64;1;2;6;9;15;16;17;18;21;22;28";
  std::string terminal_type_ = "xterm-256color";
  std::string standard_input_;
  // While the terminal is asked something by a test: its answer lands here,
  // not at the program.
  std::string* answer_for_test_ = nullptr;
  int bells_ = 0;
  std::string output_;
};

}  // namespace testing_support
