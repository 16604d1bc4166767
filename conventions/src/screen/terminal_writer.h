// Mirrors the screen model to a real terminal with ANSI/xterm sequences,
// sending only what changed and placing the cursor once per run.
#pragma once

#include <cstdint>
#include <string>

#include "ports/terminal_port.h"
#include "screen/screen_model.h"

namespace conventions {

enum class CursorShape;

class TerminalWriter : public ScreenListener {
 public:
  TerminalWriter(TerminalPort& port, int rows, int cursor_row, int cursor_column);

  // The print region as the terminal's scroll region, the cursor hidden.
  void start();
  // Scroll region, colours, cursor shape and visibility as they were; the
  // cursor where the model has it.
  void finish(int cursor_row, int cursor_column);
  // The terminal's cursor to the model's, then everything out.
  void flush(int cursor_row, int cursor_column);
  void set_cursor_shape(CursorShape shape);

  void cells_drawn(int row, int column, const Cell* cells, int count) override;
  void scrolled_up(int top, int bottom, std::uint8_t attribute) override;
  void rows_cleared(int top, int bottom, std::uint8_t attribute) override;
  void beeped() override;

  // The sequence that puts the terminal back, for a signal handler.
  static std::string restore_sequence();

 private:
  void move_to(int row, int column);
  void use_attribute(std::uint8_t attribute);
  void send(std::string_view bytes) { port_.write(bytes); }
  void send_out();

  TerminalPort& port_;
  int rows_;
  int row_;  // where the terminal's cursor is; 0 when unknown
  int column_;
  bool wrap_pending_ = false;
  int attribute_ = -1;  // the terminal's current colours; -1 when unknown
};

}  // namespace conventions
