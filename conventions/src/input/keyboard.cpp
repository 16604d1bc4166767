#include "conventions/keyboard.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "console/broken_output.h"
#include "console/console_state.h"
#include "conventions/console.h"
#include "conventions/number_reading.h"
#include "conventions/program.h"
#include "conventions/run_time_error.h"
#include "conventions/text_files.h"
#include "dos_files/dos_error_table.h"
#include "input/key_decoder.h"
#include "input/keyboard_state.h"
#include "input/line_editor.h"
#include "terminal/terminal.h"

namespace conventions {
namespace {

using KeyRead = Terminal::KeyRead;

// The next byte of standard input: a key of the keyboard, or a byte of
// redirected input. When none is there yet read_line has to wait, and that
// is when a Ctrl-Break pressed earlier or meanwhile ends the program. Inside
// a key sequence the next byte belongs to it only when it came by
// `sequence_until`, whenever it is read.
KeyRead next_byte(Terminal& terminal, bool from_keyboard, std::optional<std::int64_t> sequence_until) {
  using InputWait = Terminal::InputWait;
  if (from_keyboard && sequence_until) return terminal.read_key(sequence_until);
  KeyRead read =
      from_keyboard ? terminal.read_key(terminal.now()) : terminal.read_input_byte(InputWait::IF_THERE);
  if (read.outcome != KeyRead::Outcome::TIMED_OUT) return read;
  console_in_use().flush();
  return from_keyboard ? terminal.read_key(std::nullopt, Terminal::OnBreak::ENDS_READ)
                       : terminal.read_input_byte(InputWait::UNTIL_IT_COMES);
}

class LineReader {
 public:
  explicit LineReader(Where where)
      : where_(where),
        terminal_(terminal()),
        from_terminal_(terminal_.input_is_terminal()),
        plain_bytes_(!from_terminal_ || terminal_.keys_are_plain()) {
    console_in_use().begin_typed_line();
  }

  std::string read() {
    show_cursor_shape();
    // The question goes out before its answer is read: an output that
    // cannot take it fails the read before anything is done with the answer.
    console_in_use().flush();
    for (;;) {
      Key key = next_key();
      bool was_insert = editor_.insert_mode();
      EditOutcome outcome = editor_.apply(key);
      console_in_use().show_typed_line(editor_.line(), editor_.cursor());
      if (editor_.insert_mode() != was_insert) show_cursor_shape();
      switch (outcome) {
        case EditOutcome::CONTINUE:
          break;
        case EditOutcome::BEEP:
          console_in_use().refuse_key();
          break;
        case EditOutcome::END_LINE:
          finish();
          return editor_.line();
        case EditOutcome::BREAK:
          finish();
          break_program(where_);
      }
    }
  }

 private:
  Key next_key() {
    while (keys_.empty()) {
      std::optional<std::int64_t> sequence_until;
      if (from_terminal_ && decoder_.in_sequence()) sequence_until = last_key_at_ + ESCAPE_TIME_MS;
      const KeyRead read = next_byte(terminal_, from_terminal_, sequence_until);
      // The question could not be shown: standard output failed.
      if (terminal_.output_failure() != HostError::NONE) {
        finish();
        fail_if_output_failed(where_);
      }
      switch (read.outcome) {
        case KeyRead::Outcome::BYTE:
          last_key_at_ = read.at;
          take_byte(read.byte);
          break;
        case KeyRead::Outcome::TIMED_OUT:
          // Nothing followed the start of a key sequence in time.
          for (const Key& key : decoder_.timeout()) keys_.push_back(key);
          break;
        case KeyRead::Outcome::BREAK:
          finish();
          break_program(where_);
        case KeyRead::Outcome::ENDED:
          keyboard_state().input_after_carriage_return = false;  // whatever input comes next starts afresh
          finish();
          fail(INPUT_PAST_END, where_);
        case KeyRead::Outcome::FAILED:
          finish();
          fail(dos_error(HostOperation::DEVICE_READ, read.error), where_);
        case KeyRead::Outcome::LOST:
          finish();
          keyboard_lost_end(where_);
      }
    }
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void take_byte(std::uint8_t code) {
    if (plain_bytes_) {
      // Redirected input, or a terminal that sends no key sequences: line
      // feeds end the line as Enter does, but behind a carriage return one
      // is dropped, so CR LF is one Enter and files (or editors) with line
      // feeds only give one answer a line.
      bool after_carriage_return = std::exchange(keyboard_state().input_after_carriage_return, code == 13);
      if (code == 10 && after_carriage_return) return;
      if (code == 10) code = 13;
    }
    if (!from_terminal_) {
      // Redirected input: every byte is the key of that code, undecoded.
      keys_.push_back(Key::character(code));
    } else {
      for (const Key& key : decoder_.feed(code)) keys_.push_back(key);
    }
  }

  void show_cursor_shape() {
    console_in_use().set_cursor_shape(editor_.insert_mode() ? CursorShape::BLOCK : CursorShape::UNDERLINE);
  }

  // The line is done with, read or not: the cursor hidden, and where the
  // screen shows nothing of the editing, the line written once, behind its
  // prompt as typed (no line-fit rule between the two).
  void finish() {
    console_in_use().set_cursor_shape(CursorShape::HIDDEN);
    console_in_use().end_typed_line(editor_.line());
  }

  Where where_;
  Terminal& terminal_;
  bool from_terminal_;
  bool plain_bytes_;
  LineEditor editor_;
  KeyDecoder decoder_;
  std::int64_t last_key_at_ = 0;  // when the last byte fed to the decoder came
  std::deque<Key> keys_;
};

bool is_skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void skip_blanks(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && is_skipped(line[pos])) ++pos;
}

// A text item: quoted up to the next double quote (or the end), or
// unquoted up to the next comma with its trailing blanks removed.
std::string take_text(std::string_view line, std::size_t& pos) {
  skip_blanks(line, pos);
  if (pos < line.size() && line[pos] == '"') {
    std::size_t close = line.find('"', pos + 1);
    std::size_t end = close == std::string_view::npos ? line.size() : close;
    std::string item(line.substr(pos + 1, end - pos - 1));
    pos = close == std::string_view::npos ? line.size() : close + 1;
    return item;
  }
  std::size_t end = std::min(line.find(',', pos), line.size());
  std::size_t last = end;
  while (last > pos && line[last - 1] == ' ') --last;
  std::string item(line.substr(pos, last - pos));
  pos = end;
  return item;
}

using Value = std::variant<std::string, std::int16_t>;

enum class Taken { ALL, REDO };

// The items of a prompted answer, one per target: every one taken, or a redo.
// A run-time error of a conversion is shown here and becomes a redo.
Taken take_items(std::string_view line, std::initializer_list<InputTarget> targets,
                 std::vector<Value>& values) {
  std::size_t pos = 0;
  std::size_t index = 0;
  for (const InputTarget& target : targets) {
    if (target.kind == InputTarget::Kind::INT16) {
      try {
        ReadNumber number = read_number(line.substr(pos), NumberType::INT16);
        values.emplace_back(static_cast<std::int16_t>(number.value));
        pos += number.end;
      } catch (const RunTimeError& error) {
        line_end(CONSOLE);
        print_text(CONSOLE, error_message(error.number()), SEP_NONE);
        return Taken::REDO;
      }
    } else {
      values.emplace_back(take_text(line, pos));
    }
    skip_blanks(line, pos);
    bool last = ++index == targets.size();
    if (last) return pos == line.size() ? Taken::ALL : Taken::REDO;
    if (pos >= line.size() || line[pos] != ',') return Taken::REDO;
    ++pos;
  }
  return Taken::ALL;
}

void assign(std::initializer_list<InputTarget> targets, const std::vector<Value>& values) {
  std::size_t index = 0;
  for (const InputTarget& target : targets) {
    const Value& value = values[index++];
    switch (target.kind) {
      case InputTarget::Kind::TEXT:
        *target.text = std::get<std::string>(value);
        break;
      case InputTarget::Kind::FIXED_TEXT:
        *target.text = store_fixed_text(std::get<std::string>(value), target.length);
        break;
      case InputTarget::Kind::INT16:
        *target.number = std::get<std::int16_t>(value);
        break;
    }
  }
}

}  // namespace

void input_prompted(std::string_view prompt, bool suppress_question,
                    std::initializer_list<InputTarget> targets, Where where) {
  for (;;) {
    console_in_use().write(prompt);
    if (!suppress_question) console_in_use().write("? ");
    std::string line = read_line(where);
    line_end(CONSOLE);
    std::vector<Value> values;
    if (take_items(line, targets, values) == Taken::ALL) {
      assign(targets, values);
      return;
    }
    line_end(CONSOLE);
    print_text(CONSOLE, "Redo from start", SEP_LINE_END);
  }
}

std::string read_line(Where where) { return LineReader(where).read(); }

void wait_key() {
  // The keyboard is the terminal, whatever standard input is. Without a
  // keyboard, or with output that no terminal shows, the wait returns at
  // once: it is no wait that output must reach the screen before, so
  // redirected output stays buffered in large pieces.
  if (!terminal().waits_for_keys()) return;
  console_in_use().flush();
  // Nothing to wait for once the screen takes no more output; the next
  // print item tells why.
  if (terminal().output_broken()) return;
  switch (terminal().wait_new_key()) {
    case Terminal::WaitEnd::QUIT:
      quit_program();
    case Terminal::WaitEnd::LOST:
      keyboard_lost_end();
    case Terminal::WaitEnd::KEY:
    case Terminal::WaitEnd::BREAK:
    case Terminal::WaitEnd::NO_WAIT:
      return;
  }
}

}  // namespace conventions
