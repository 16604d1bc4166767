#include "conventions/keyboard.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <variant>
#include <vector>

#include "conventions/console.h"
#include "conventions/number_reading.h"
#include "conventions/program.h"
#include "conventions/run_time_error.h"
#include "conventions/text_files.h"
#include "input/key_decoder.h"
#include "input/line_editor.h"
#include "ports/terminal_port.h"
#include "printing/console_inner.h"
#include "runtime/runtime.h"

namespace conventions {
namespace {

// While read_line waits for a key it looks for a Ctrl-Break this often.
constexpr int BREAK_POLL_MS = 100;

// The typed line on the screen: where it starts, and what was drawn of it,
// so that a change redraws only from the first character that differs.
class LineView {
 public:
  LineView() : start_(console_cursor()), scrolls_(console_scroll_count()) {}

  void show(const std::string& line, std::size_t cursor) {
    std::size_t same = 0;
    while (same < line.size() && same < shown_.size() && line[same] == shown_[same]) ++same;
    if (same < std::max(line.size(), shown_.size())) {
      console_set_cursor(place(same, true));
      for (std::size_t i = same; i < line.size(); ++i)
        console_draw_symbol(static_cast<std::uint8_t>(line[i]));
      for (std::size_t i = line.size(); i < shown_.size(); ++i) console_draw_symbol(' ');
      shown_ = line;
      follow_scrolling();
    }
    console_set_cursor(place(cursor, cursor == line.size()));
  }

 private:
  // Where the character at `offset` goes. At a row's end `pending_wrap`
  // gives column 81 of that row (the next character wraps, scrolling when
  // needed), otherwise column 1 of the next row.
  CursorPosition place(std::size_t offset, bool pending_wrap) const {
    long cell = start_.column - 1 + static_cast<long>(offset);
    long row = start_.row + cell / SCREEN_WIDTH;
    long column = cell % SCREEN_WIDTH + 1;
    if (pending_wrap && column == 1 && cell > 0) {
      --row;
      column = SCREEN_WIDTH + 1;
    }
    return {static_cast<int>(std::max(row, 1L)), static_cast<int>(column)};
  }

  // Rows that scrolled while the line was drawn moved its start up.
  void follow_scrolling() {
    long now = console_scroll_count();
    start_.row -= static_cast<int>(now - scrolls_);
    scrolls_ = now;
  }

  CursorPosition start_;
  long scrolls_;
  std::string shown_;
};

// The next byte of standard input. When none is typed ahead read_line has
// to wait, and that is when a Ctrl-Break pressed earlier or meanwhile ends
// the program.
int next_byte(TerminalPort& port, bool in_sequence) {
  if (in_sequence) return port.read_byte(ESCAPE_TIME_MS);
  int byte = port.read_byte(0);
  if (byte != KEY_TIMEOUT) return byte;
  console_flush();
  for (;;) {
    if (port.take_break()) return KEY_TIMEOUT;
    byte = port.read_byte(BREAK_POLL_MS);
    if (byte != KEY_TIMEOUT) return byte;
  }
}

class LineReader {
 public:
  explicit LineReader(Where where)
      : where_(where),
        port_(terminal()),
        from_terminal_(port_.input_is_terminal()),
        drawing_(!console_is_redirected()) {}

  std::string read() {
    show_cursor_shape();
    for (;;) {
      Key key = next_key();
      bool was_insert = editor_.insert_mode();
      EditOutcome outcome = editor_.apply(key);
      if (drawing_) view_.show(editor_.line(), editor_.cursor());
      if (editor_.insert_mode() != was_insert) show_cursor_shape();
      switch (outcome) {
        case EditOutcome::CONTINUE:
          break;
        case EditOutcome::BEEP:
          // A refusal has nothing to say to a file or a pipe.
          if (drawing_) console_beep();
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
      int byte = next_byte(port_, from_terminal_ && decoder_.in_sequence());
      // The question could not be shown: standard output failed.
      if (const auto error = port_.output_failure()) {
        finish();
        fail(*error, where_);
      }
      if (byte == INPUT_END) {
        runtime().keyboard.input_after_carriage_return = false;  // whatever input comes next starts afresh
        finish();
        fail(INPUT_PAST_END, where_);
      }
      if (byte == KEY_TIMEOUT) {
        if (from_terminal_ && decoder_.in_sequence()) {
          for (const Key& key : decoder_.timeout()) keys_.push_back(key);
          continue;
        }
        finish();
        break_program(where_);  // a Ctrl-Break while waiting for a key
      }
      auto code = static_cast<std::uint8_t>(byte);
      if (!from_terminal_) {
        // Redirected input: every byte is the key of that code, undecoded,
        // but for line feeds. Behind a carriage return one is dropped, so
        // CR LF is one Enter; any other ends the line as Enter does, so
        // that files with line feeds only give one answer a line.
        bool after_carriage_return =
            std::exchange(runtime().keyboard.input_after_carriage_return, code == 13);
        if (code == 10 && after_carriage_return) continue;
        keys_.push_back(Key::character(code == 10 ? std::uint8_t{13} : code));
      } else {
        for (const Key& key : decoder_.feed(code)) keys_.push_back(key);
      }
    }
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void show_cursor_shape() {
    console_set_cursor_shape(editor_.insert_mode() ? CursorShape::BLOCK : CursorShape::UNDERLINE);
  }

  // The line is done with, read or not: the cursor hidden, and where the
  // screen shows nothing of the editing, the line written once, behind its
  // prompt as typed (no line-fit rule between the two).
  void finish() {
    console_set_cursor_shape(CursorShape::HIDDEN);
    if (!drawing_) console_write(editor_.line());
  }

  Where where_;
  TerminalPort& port_;
  bool from_terminal_;
  bool drawing_;
  LineEditor editor_;
  KeyDecoder decoder_;
  LineView view_;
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
    console_write(prompt);
    if (!suppress_question) console_write("? ");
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
  // Without a keyboard and a screen the wait returns at once: it is no wait
  // that output must reach the screen before, so redirected output stays
  // buffered in large pieces.
  TerminalPort& port = terminal();
  if (!port.input_is_terminal() || !port.output_is_terminal()) return;
  console_flush();
  // Nothing to wait for once the screen takes no more output; the next
  // print item tells why.
  if (port.output_broken()) return;
  port.wait_new_key();
}

}  // namespace conventions
