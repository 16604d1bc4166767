// The text screen as the print rules see it: cells, cursor, print region.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace conventions {

struct Cell {
  std::uint8_t code = 32;
  std::uint8_t attribute = 7;
  // Never drawn, cleared or scrolled in by the program: the terminal shows
  // there what it showed before the program started, which the model does
  // not know.
  bool unknown = false;
  bool operator==(const Cell&) const = default;
};

class ScreenModel;

// Told of every change, so that a writer can mirror the model to a terminal.
class ScreenListener {
 public:
  virtual ~ScreenListener() = default;
  // The model that tells this listener, once it is made; a writer draws
  // the whole screen anew from it when the terminal lost what it showed.
  virtual void attached(const ScreenModel& /*model*/) {}
  // `count` cells from (row, column) on one row changed to `cells`.
  virtual void cells_drawn(int row, int column, const Cell* cells, int count) = 0;
  // Rows top..bottom moved up one row; the bottom row is blank in `attribute`.
  virtual void scrolled_up(int top, int bottom, std::uint8_t attribute) = 0;
  // Rows top..bottom became blank in `attribute`.
  virtual void rows_cleared(int top, int bottom, std::uint8_t attribute) = 0;
  virtual void beeped() = 0;
};

// An 80-column screen of `rows` rows whose print region is every row but the
// last. Rows and columns count from 1; column 81 is a pending wrap.
class ScreenModel {
 public:
  static constexpr int COLUMNS = 80;

  // `cursor_row` and `cursor_column` are where the screen's cursor was found.
  ScreenModel(int rows, int cursor_row, int cursor_column, ScreenListener* listener);

  int rows() const { return rows_; }
  int print_rows() const { return rows_ - 1; }
  int row() const { return row_; }
  int column() const { return column_; }
  std::uint8_t attribute() const { return attribute_; }
  long scroll_count() const { return scroll_count_; }
  const Cell& cell(int row, int column) const;

  // Text by the screen rules: control codes act, the rest is drawn.
  void write(std::string_view bytes);
  // One code drawn as its symbol, whatever it is.
  void draw_symbol(std::uint8_t code);
  void advance_line();
  void carriage_return();
  void line_feed();
  void clear();
  void set_attribute(std::uint8_t attribute);
  void set_cursor(int row, int column);

 private:
  void first_operation();
  void draw_run(const std::uint8_t* codes, int count);
  void control(std::uint8_t code);
  Cell& at(int row, int column) { return cells_[(row - 1) * COLUMNS + (column - 1)]; }

  int rows_;
  int row_;
  int column_;
  std::uint8_t attribute_ = 7;
  bool scroll_before_first_operation_ = false;
  long scroll_count_ = 0;
  std::vector<Cell> cells_;
  ScreenListener* listener_;
  std::vector<Cell> run_;
};

}  // namespace conventions
