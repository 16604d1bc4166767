// The line being typed: its text, cursor and insert flag, and what every
// key of the line editor does to them. No screen and no keyboard here: the
// caller feeds keys and shows the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "conventions/keyboard.h"
#include "input/key_decoder.h"

namespace conventions {

// What a key means to the line editor.
enum class EditAction {
  TYPE,           // the character goes into the line
  ENTER,          // Enter, Ctrl-M
  BACKSPACE,      // Backspace, Ctrl-H
  DELETE,         // Del
  LEFT,           // Left arrow, Ctrl-]
  RIGHT,          // Right arrow, Ctrl-backslash
  HOME,           // Home, Ctrl-K
  END,            // End, Ctrl-N
  WORD_LEFT,      // Ctrl-Left arrow, Ctrl-B
  WORD_RIGHT,     // Ctrl-Right arrow, Ctrl-F
  DELETE_TO_END,  // Ctrl-End, Ctrl-E
  CLEAR_LINE,     // Esc, Ctrl-U
  TOGGLE_INSERT,  // Ins, Ctrl-R
  TAB,            // Tab, Ctrl-I
  LINE_FEED,      // Ctrl-J: nothing, but insert mode ends
  NOTHING,        // F1 to F12, Ctrl-T
  BREAK,          // Ctrl-C
  REFUSE,         // every other key: a beep
};

EditAction action_of(const Key& key);

enum class EditOutcome {
  CONTINUE,  // keep reading keys
  BEEP,      // keep reading, after a beep
  END_LINE,  // the line is complete
  BREAK,     // Ctrl-C: the cursor is at the end of the line; end the program
};

class LineEditor {
 public:
  EditOutcome apply(const Key& key);

  const std::string& line() const { return line_; }
  std::size_t cursor() const { return cursor_; }
  bool insert_mode() const { return insert_; }

 private:
  // Writes one character at the cursor; false when the line is full.
  bool type(std::uint8_t code);
  std::size_t word_left() const;
  std::size_t word_right() const;

  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

}  // namespace conventions
