// The real terminal device: file descriptors 0, 1 and 2 of a Linux process,
// and the controlling terminal as the keyboard when standard input is not
// the terminal.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

#include "ports/terminal_device.h"

namespace conventions {

class PosixTerminalDevice final : public TerminalDevice {
 public:
  // `output_closed`: standard output was closed when the program started.
  explicit PosixTerminalDevice(bool output_closed = false);
  ~PosixTerminalDevice() override;
  PosixTerminalDevice(const PosixTerminalDevice&) = delete;
  PosixTerminalDevice& operator=(const PosixTerminalDevice&) = delete;

  bool output_is_terminal() override { return output_is_terminal_; }
  bool input_is_terminal() override { return input_is_terminal_; }
  bool has_keyboard() override { return keyboard_ >= 0; }
  std::string_view terminal_type() override { return terminal_type_; }
  bool output_closed_at_start() override { return output_closed_; }

  void write_output(std::string_view bytes) override;
  HostError flush_output() override;
  void write_error_output(std::string_view bytes) override;

  DeviceRead read(InputSource source, char* buffer, std::size_t size, int timeout_ms) override;
  void give_back(std::string_view keys) override;

  void raw_keyboard_modes() override;
  void keyboard_modes_as_found() override;
  bool found_modes_turn_enter_into_line_feed() override;
  bool take_signal_keys(bool taken) override;
  bool reach_keyboard() override;

  std::optional<TerminalSize> window_size() override;
  void watch_events() override;
  unsigned take_events() override;
  bool in_foreground() override;
  void set_restore_sequence(std::string_view bytes) override;
  std::int64_t now_ms() override;

 private:
  bool output_is_terminal_;
  bool input_is_terminal_;
  bool output_closed_;
  std::string terminal_type_;
  int keyboard_ = -1;             // the keyboard's descriptor; -1 when none
  bool keyboard_opened_ = false;  // opened here, not standard input
  std::string buffer_;
  // Redirected output: its finished lines are told to the signal handlers.
  bool output_kept_for_signals_ = false;
  std::size_t finished_lines_ = 0;  // the buffer's bytes up to its last line end
  // The most one write may give a pipe: so much it takes whole or not at all.
  std::size_t largest_write_;
  bool modes_taken_ = false;
  struct termios found_modes_ {};
  struct termios own_modes_ {};  // the modes the program set last
  unsigned long breaks_taken_ = 0;
};

}  // namespace conventions
