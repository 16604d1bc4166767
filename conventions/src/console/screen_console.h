// The console as the screen: the screen model, the writer that mirrors it
// to the terminal, the screen as a print target, and the line being typed.
#pragma once

#include <optional>

#include "console/console_kind.h"
#include "console/typed_line_view.h"
#include "printing/screen_output.h"
#include "screen/screen_model.h"
#include "screen/terminal_writer.h"
#include "terminal/terminal.h"

namespace conventions {

class ScreenConsole final : public ConsoleKind, public TerminalListener {
 public:
  // The screen as it is found: `rows` rows, the cursor at (row, column).
  ScreenConsole(Terminal& terminal, int rows, int cursor_row, int cursor_column);
  ~ScreenConsole() override;

  ScreenModel& model() { return model_; }
  TerminalWriter& writer() { return writer_; }
  ScreenOutput& screen_output() { return output_; }

  PrintTarget& output() override { return output_; }
  CursorPosition cursor() const override { return {model_.row(), model_.column()}; }
  void write_straight(std::string_view text) override;
  void straight_line_end() override;
  void set_cursor_shape(CursorShape shape) override { writer_.set_cursor_shape(shape); }
  void clear() override { model_.clear(); }
  void set_attribute(std::uint8_t attribute) override { model_.set_attribute(attribute); }
  void flush() override { writer_.flush(model_.row(), model_.column()); }
  void finish() override { writer_.finish(model_.row(), model_.column()); }

  void begin_typed_line() override { typed_line_.emplace(model_); }
  void show_typed_line(const std::string& line, std::size_t cursor) override;
  void refuse_key() override;
  void end_typed_line(const std::string&) override { typed_line_.reset(); }

  // Drawn anew, for the window's size now: the rows of the cursor and of
  // the line being typed stay in view.
  void redraw_screen() override;
  void cursor_style_found() override { writer_.cursor_style_found(); }

 private:
  Terminal& terminal_;
  TerminalWriter writer_;
  ScreenModel model_;
  ScreenOutput output_;
  std::optional<TypedLineView> typed_line_;
};

}  // namespace conventions
