// Mirrors the screen model to a real terminal with ANSI/xterm sequences,
// sending only what changed and placing the cursor once per run.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen_model.h"
#include "terminal/terminal.h"
#include "terminal/terminal_changes.h"

namespace conventions {

enum class CursorShape;

class TerminalWriter : public ScreenListener, public TerminalListener {
 public:
  TerminalWriter(Terminal& terminal, int rows, int cursor_row, int cursor_column);
  ~TerminalWriter() override;
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  // The print region as the terminal's scroll region, the cursor hidden.
  void start();
  // What the program changed in the terminal put back (scroll region,
  // colours, cursor shape and visibility); the cursor where the model has it.
  void finish(int cursor_row, int cursor_column);
  // The terminal's cursor to the model's, then everything out.
  void flush(int cursor_row, int cursor_column);
  void set_cursor_shape(CursorShape shape);

  void attached(const ScreenModel& model) override;
  void cells_drawn(int row, int column, const Cell* cells, int count) override;
  void scrolled_up(int top, int bottom, std::uint8_t attribute) override;
  void rows_cleared(int top, int bottom, std::uint8_t attribute) override;
  void beeped() override;

  // The whole screen anew from the model: the terminal cleared, every cell
  // the program showed drawn (on as many rows as the terminal has now), the
  // scroll region, the cursor and its shape set again.
  void redraw_screen() override;
  // The restore sequence anew, with the cursor style as found.
  void cursor_style_found() override;

 private:
  void move_to(int row, int column);
  void use_attribute(std::uint8_t attribute);
  void send(std::string_view bytes) { port_.write(bytes); }
  void send_out();
  void send_scroll_region();
  void note_cursor_shape();
  // Tells the terminal the new restore sequence when `changed`; called
  // before the change is sent, so that it covers what reached the terminal.
  void publish(bool changed);

  Terminal& port_;
  int rows_;
  int row_;  // where the terminal's cursor is; 0 when unknown
  int column_;
  bool wrap_pending_ = false;
  int attribute_ = -1;  // the terminal's current colours; -1 when unknown
  CursorShape shape_;
  TerminalChanges changes_;
  const ScreenModel* model_ = nullptr;
};

}  // namespace conventions
