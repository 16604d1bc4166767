// The real terminal: file descriptors 0 and 1 of a Linux process.
#pragma once

#include <string>

#include "ports/terminal_port.h"

namespace conventions {

class PosixTerminal : public TerminalPort {
 public:
  PosixTerminal();

  bool output_is_terminal() override { return output_is_terminal_; }
  bool input_is_terminal() override { return input_is_terminal_; }
  void write(std::string_view bytes) override;
  void flush() override;
  bool output_broken() override { return output_broken_; }
  std::optional<TerminalSize> size() override;
  std::optional<std::pair<int, int>> query_cursor() override;
  int read_byte(int timeout_ms) override;
  void wait_new_key() override;
  void discard_typeahead() override;
  bool take_break() override;
  bool break_pending() override;
  void start(std::string_view restore_sequence) override;
  void restore() override;

 private:
  int pending_input_bytes() const;

  bool output_is_terminal_;
  bool input_is_terminal_;
  bool output_broken_ = false;
  std::string buffer_;
};

}  // namespace conventions
