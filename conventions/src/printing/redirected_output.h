// Standard output that is not the screen, as a print target.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "printing/print_target.h"
#include "printing/redirected_line.h"
#include "terminal/terminal.h"

namespace conventions {

// Every byte as itself, 10 and 13 each as 13 10, nothing wrapped; the
// column is counted here, 80 columns wide for the print rules, and may run
// past them. A text with a line end behind it is copied looking only at 10
// and 13: the line end sets the column to 0. The bytes of one print
// operation, with the line ends and blanks around its text, are gathered
// and go to the terminal in one write. A dump of a large file spends its
// time here: the short steps are inline.
class RedirectedOutput final : public PrintTarget {
 public:
  RedirectedOutput();

  // Column 0, as at the start of a run.
  void start();
  // The terminal that the gathered bytes go to: the runtime's, given
  // before each use, so that the console prints even before it is started.
  void send_to(Terminal& terminal) { terminal_ = &terminal; }

  int column() const override { return column_; }
  void put(std::string_view bytes) override;
  void line_end() override {
    char* const out = room_for(2);
    out[0] = '\r';
    out[1] = '\n';
    fill_ += 2;
    column_ = 0;
  }
  void put_line(std::string_view text) override {
    char* const out = room_for(line_copy_room(text.size()));
    fill_ += static_cast<std::size_t>(copy_redirected_line(text, out) - out);
    column_ = 0;
  }
  void put_lines(std::string_view text, std::size_t width) override {
    char* const out = room_for(line_copy_room(text.size(), width));
    fill_ += static_cast<std::size_t>(copy_redirected_lines(text, width, out) - out);
    if (!text.empty()) column_ = 0;
  }
  void end_item() override {
    if (fill_ == 0) return;
    terminal_->write(std::string_view(gathered_.get(), fill_));
    fill_ = 0;
  }

 private:
  // Room for `size` more bytes behind those gathered.
  char* room_for(std::size_t size) {
    if (capacity_ - fill_ < size) grow(size);
    return gathered_.get() + fill_;
  }
  void grow(std::size_t size);

  Terminal* terminal_ = nullptr;
  int column_ = 0;
  std::unique_ptr<char[]> gathered_;
  std::size_t capacity_ = 0;
  std::size_t fill_ = 0;
};

}  // namespace conventions
