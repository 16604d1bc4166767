// Mirrors the screen model to a real terminal with ANSI/xterm sequences,
// sending only what changed and placing the cursor once per run. The window
// is a view of the screen (WindowView): what lies outside it is not sent,
// and the view follows where the program draws and where its cursor is.
//
// The bytes mean the same whatever the terminal's output modes: the cursor
// is moved by escape sequences alone, never by a line feed or a carriage
// return, which a mode such as onlcr may turn into something else.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen_model.h"
#include "screen/window_view.h"
#include "terminal/terminal.h"
#include "terminal/terminal_changes.h"

namespace conventions {

enum class CursorShape;

class TerminalWriter : public ScreenListener {
 public:
  TerminalWriter(Terminal& terminal, int rows, int cursor_row, int cursor_column);
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  // The print region as the terminal's scroll region, the cursor hidden.
  void start();
  // What the program changed in the terminal put back (scroll region,
  // colours, cursor shape and visibility); the cursor where the model has it.
  void finish(int cursor_row, int cursor_column);
  // The terminal's cursor to the model's, in view, then everything out.
  void flush(int cursor_row, int cursor_column);
  void set_cursor_shape(CursorShape shape);

  void attached(const ScreenModel& model) override;
  void cells_drawn(int row, int column, const Cell* cells, int count) override;
  void scrolled_up(int top, int bottom, std::uint8_t attribute) override;
  void rows_cleared(int top, int bottom, std::uint8_t attribute) override;
  void beeped() override;

  // The whole screen anew from the model, for the window's size now (after
  // a stop, or when the window changed it): the terminal cleared, every cell
  // the program showed that is in view drawn, the scroll region, the cursor
  // and its shape set again. Rows `first_row` to `last_row` stay in view,
  // and the cursor's row whatever else does not fit.
  void redraw_screen(int first_row, int last_row);
  void redraw_screen();
  // The restore sequence anew, with the cursor style as found.
  void cursor_style_found();

  // Where the screen shows in the window.
  const WindowView& view() const { return view_; }

 private:
  // The view moved so that lines `first` to `last` show.
  void show_lines(int first, int last);
  void shift_view(int top);
  // Cells of one row, on the lines of the view they fall on.
  void draw(int row, int column, const Cell* cells, int count);
  // The cells the program showed on window lines `first` to `last`, which
  // are blank now.
  void draw_lines(int first, int last);
  // Window lines `first` to `last` blanked and drawn anew.
  void repaint(int first, int last);
  void scroll_lines(int count);
  void move_to(int row, int column);
  void move_to_cursor(int cursor_row, int cursor_column);
  void use_attribute(std::uint8_t attribute);
  void plain_attribute();
  void send(std::string_view bytes) { terminal_.write(bytes); }
  void send_out();
  void set_scroll_region(int bottom);
  void note_cursor_shape();
  // Tells the terminal the new restore sequence when `changed`; called
  // before the change is sent, so that it covers what reached the terminal.
  void publish(bool changed);

  Terminal& terminal_;
  int rows_;
  WindowView view_;
  // Where the terminal's cursor is, in the window; 0 when unknown.
  int row_;
  int column_;
  bool wrap_pending_ = false;
  int region_bottom_ = 0;  // the terminal's scroll region is lines 1 to this; 0 when unknown
  int attribute_ = -1;     // the terminal's current colours; -1 when unknown or plain
  CursorShape shape_;
  TerminalChanges changes_;
  const ScreenModel* model_ = nullptr;
};

}  // namespace conventions
