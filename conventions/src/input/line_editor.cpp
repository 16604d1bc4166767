#include "input/line_editor.h"

#include <array>

#include "conventions/console.h"

namespace conventions {
namespace {

// The control characters Ctrl-@ (0) to Ctrl-_ (31) as editing keys; TYPE
// for those without an editing meaning, which go into the line.
constexpr std::array<EditAction, 32> CONTROL_ACTIONS{
    EditAction::REFUSE,         // 0 Ctrl-@
    EditAction::TYPE,           // 1 Ctrl-A
    EditAction::WORD_LEFT,      // 2 Ctrl-B
    EditAction::BREAK,          // 3 Ctrl-C
    EditAction::TYPE,           // 4 Ctrl-D
    EditAction::DELETE_TO_END,  // 5 Ctrl-E
    EditAction::WORD_RIGHT,     // 6 Ctrl-F
    EditAction::REFUSE,         // 7 Ctrl-G
    EditAction::BACKSPACE,      // 8 Ctrl-H
    EditAction::TAB,            // 9 Ctrl-I
    EditAction::LINE_FEED,      // 10 Ctrl-J
    EditAction::HOME,           // 11 Ctrl-K
    EditAction::REFUSE,         // 12 Ctrl-L
    EditAction::ENTER,          // 13 Ctrl-M
    EditAction::END,            // 14 Ctrl-N
    EditAction::TYPE,           // 15 Ctrl-O
    EditAction::TYPE,           // 16 Ctrl-P
    EditAction::TYPE,           // 17 Ctrl-Q
    EditAction::TOGGLE_INSERT,  // 18 Ctrl-R
    EditAction::TYPE,           // 19 Ctrl-S
    EditAction::NOTHING,        // 20 Ctrl-T: no function-key labels to show
    EditAction::CLEAR_LINE,     // 21 Ctrl-U
    EditAction::TYPE,           // 22 Ctrl-V
    EditAction::TYPE,           // 23 Ctrl-W
    EditAction::TYPE,           // 24 Ctrl-X
    EditAction::TYPE,           // 25 Ctrl-Y
    EditAction::TYPE,           // 26 Ctrl-Z
    EditAction::CLEAR_LINE,     // 27 Esc
    EditAction::RIGHT,          // 28 Ctrl-backslash
    EditAction::LEFT,           // 29 Ctrl-]
    EditAction::REFUSE,         // 30 Ctrl-^
    EditAction::REFUSE,         // 31 Ctrl-_
};

bool is_word_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The keys that end insert mode when used.
bool ends_insert_mode(EditAction action) {
  switch (action) {
    case EditAction::ENTER:
    case EditAction::LEFT:
    case EditAction::RIGHT:
    case EditAction::HOME:
    case EditAction::END:
    case EditAction::WORD_LEFT:
    case EditAction::WORD_RIGHT:
    case EditAction::DELETE_TO_END:
    case EditAction::CLEAR_LINE:
    case EditAction::LINE_FEED:
      return true;
    default:
      return false;
  }
}

}  // namespace

EditAction action_of(const Key& key) {
  // With Alt held no key has an editing meaning or a character, as on the PC
  // keyboard; Shift alone does not change the cursor keys.
  if (key.modifiers & MOD_ALT) return EditAction::REFUSE;
  bool ctrl = (key.modifiers & MOD_CTRL) != 0;
  switch (key.code) {
    case KeyCode::CHARACTER:
      return key.value < CONTROL_ACTIONS.size() ? CONTROL_ACTIONS[key.value] : EditAction::TYPE;
    case KeyCode::BACKSPACE:
      return EditAction::BACKSPACE;
    case KeyCode::ESCAPE:
      return EditAction::CLEAR_LINE;
    case KeyCode::LEFT:
      return ctrl ? EditAction::WORD_LEFT : EditAction::LEFT;
    case KeyCode::RIGHT:
      return ctrl ? EditAction::WORD_RIGHT : EditAction::RIGHT;
    case KeyCode::HOME:
      return ctrl ? EditAction::REFUSE : EditAction::HOME;
    case KeyCode::END:
      return ctrl ? EditAction::DELETE_TO_END : EditAction::END;
    case KeyCode::INSERT:
      return ctrl ? EditAction::REFUSE : EditAction::TOGGLE_INSERT;
    case KeyCode::DELETE:
      return ctrl ? EditAction::REFUSE : EditAction::DELETE;
    case KeyCode::FUNCTION:
      return key.modifiers == MOD_NONE ? EditAction::NOTHING : EditAction::REFUSE;
    case KeyCode::UP:
    case KeyCode::DOWN:
    case KeyCode::PAGE_UP:
    case KeyCode::PAGE_DOWN:
    case KeyCode::BACK_TAB:
    case KeyCode::UNKNOWN:
      return EditAction::REFUSE;
  }
  return EditAction::REFUSE;
}

EditOutcome LineEditor::apply(const Key& key) {
  EditAction action = action_of(key);
  if (ends_insert_mode(action)) insert_ = false;
  switch (action) {
    case EditAction::TYPE:
      return type(key.value) ? EditOutcome::CONTINUE : EditOutcome::BEEP;
    case EditAction::ENTER:
      return EditOutcome::END_LINE;
    case EditAction::BACKSPACE:
      if (cursor_ > 0) {
        --cursor_;
        line_.erase(cursor_, 1);
      } else if (!line_.empty()) {
        line_.erase(0, 1);  // at the start: the character under the cursor
      }
      return EditOutcome::CONTINUE;
    case EditAction::DELETE:
      if (cursor_ < line_.size()) line_.erase(cursor_, 1);
      return EditOutcome::CONTINUE;
    case EditAction::LEFT:
      if (cursor_ > 0) --cursor_;
      return EditOutcome::CONTINUE;
    case EditAction::RIGHT:
      if (cursor_ < line_.size()) {
        ++cursor_;
        return EditOutcome::CONTINUE;
      }
      return type(' ') ? EditOutcome::CONTINUE : EditOutcome::BEEP;  // at the end it adds a blank
    case EditAction::HOME:
      cursor_ = 0;
      return EditOutcome::CONTINUE;
    case EditAction::END:
      cursor_ = line_.size();
      return EditOutcome::CONTINUE;
    case EditAction::WORD_LEFT:
      cursor_ = word_left();
      return EditOutcome::CONTINUE;
    case EditAction::WORD_RIGHT:
      cursor_ = word_right();
      return EditOutcome::CONTINUE;
    case EditAction::DELETE_TO_END:
      line_.erase(cursor_);
      return EditOutcome::CONTINUE;
    case EditAction::CLEAR_LINE:
      line_.clear();
      cursor_ = 0;
      return EditOutcome::CONTINUE;
    case EditAction::TOGGLE_INSERT:
      insert_ = !insert_;
      return EditOutcome::CONTINUE;
    case EditAction::TAB: {
      // Blanks up to the next tab stop, each typed like a character.
      std::size_t blanks = TAB_STOP - cursor_ % TAB_STOP;
      for (std::size_t i = 0; i < blanks; ++i) {
        if (!type(' ')) return EditOutcome::BEEP;
      }
      return EditOutcome::CONTINUE;
    }
    case EditAction::LINE_FEED:
    case EditAction::NOTHING:
      return EditOutcome::CONTINUE;
    case EditAction::BREAK:
      cursor_ = line_.size();
      return EditOutcome::BREAK;
    case EditAction::REFUSE:
      return EditOutcome::BEEP;
  }
  return EditOutcome::BEEP;
}

bool LineEditor::type(std::uint8_t code) {
  char c = static_cast<char>(code);
  if (!insert_ && cursor_ < line_.size()) {
    line_[cursor_++] = c;
    return true;
  }
  if (line_.size() >= MAX_INPUT_LINE) return false;
  line_.insert(cursor_++, 1, c);
  return true;
}

std::size_t LineEditor::word_left() const {
  std::size_t p = cursor_;
  while (p > 0 && !is_word_character(line_[p - 1])) --p;
  while (p > 0 && is_word_character(line_[p - 1])) --p;
  return p;
}

std::size_t LineEditor::word_right() const {
  std::size_t p = cursor_;
  while (p < line_.size() && is_word_character(line_[p])) ++p;
  while (p < line_.size() && !is_word_character(line_[p])) ++p;
  return p;
}

}  // namespace conventions
