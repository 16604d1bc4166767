// Where the bytes of a print item go: the screen console, redirected
// standard output or a text file. The print rules work over this and nothing
// else, so each rule is written once for every kind of target.
#pragma once

#include <cstddef>
#include <string_view>

namespace conventions {

class PrintTarget {
 public:
  // SCREEN_WIDTH, or UNLIMITED_WIDTH for a target that lets every item through.
  explicit PrintTarget(int width) : width_(width) {}
  virtual ~PrintTarget() = default;
  PrintTarget(const PrintTarget&) = delete;
  PrintTarget& operator=(const PrintTarget&) = delete;

  int width() const { return width_; }
  // The 0-based column the line-fit and zone rules look at; it may lie past
  // the width where nothing wraps.
  virtual int column() const = 0;
  // Bytes as the target takes them (control codes act on the screen, bytes
  // are translated in redirected output, stored as they are in a file).
  virtual void put(std::string_view bytes) = 0;
  virtual void line_end() = 0;
  // The text of an item and the line end after it. A target may write
  // them together faster: nothing reads the column between them.
  virtual void put_line(std::string_view text) {
    if (!text.empty()) put(text);
    line_end();
  }
  // `text` cut into lines of `width` bytes, each as put_line writes it.
  virtual void put_lines(std::string_view text, std::size_t width) {
    for (std::size_t at = 0; at < text.size(); at += width) put_line(text.substr(at, width));
  }
  // Every byte of one print operation has been given: a target that gathers
  // them hands them on now, in one piece.
  virtual void end_item() {}

 private:
  int width_;
};

}  // namespace conventions
