// The real terminal: file descriptors 0, 1 and 2 of a Linux process.
#pragma once

#include <termios.h>

#include <string>

#include "ports/terminal_port.h"
#include "posix/type_ahead.h"

namespace conventions {

class PosixTerminal : public TerminalPort {
 public:
  // `output_closed`: standard output was closed when the program started,
  // which counts as output that has gone.
  explicit PosixTerminal(bool output_closed = false);

  bool output_is_terminal() override { return output_is_terminal_; }
  bool input_is_terminal() override { return input_is_terminal_; }
  void write(std::string_view bytes) override;
  void flush() override;
  bool output_broken() override { return output_ != Output::WORKING; }
  std::optional<ErrorNumber> output_failure() override { return failure_; }
  void write_error_output(std::string_view bytes) override;
  std::optional<TerminalSize> size() override;
  std::optional<std::pair<int, int>> query_cursor() override;
  std::optional<int> cursor_style() override { return cursor_style_; }
  int read_byte(int timeout_ms) override;
  void wait_new_key() override;
  void discard_typeahead() override;
  bool take_break() override;
  bool break_pending() override;
  void start(std::string_view restore_sequence) override;
  void set_restore_sequence(std::string_view bytes) override;
  void set_screen_redrawer(ScreenRedrawer* redrawer) override { redrawer_ = redrawer; }
  void restore() override;

 private:
  enum class Output { WORKING, GONE, FAILED };

  void lose_output(int reason);
  int read_redirected_byte(int timeout_ms);
  bool wait_for_keyboard(int timeout_ms);
  int read_keyboard();
  void drain_keyboard();
  void give_back_type_ahead();
  void redraw_if_due();

  bool output_is_terminal_;
  bool input_is_terminal_;
  Output output_ = Output::WORKING;
  std::optional<ErrorNumber> failure_;
  std::string buffer_;
  // Bytes read from the keyboard and not taken yet: typed while the cursor
  // was asked for, or drained by a wait for a new key.
  TypeAhead type_ahead_;
  std::optional<int> cursor_style_;
  ScreenRedrawer* redrawer_ = nullptr;
  bool modes_taken_ = false;
  struct termios found_modes_;
};

}  // namespace conventions
