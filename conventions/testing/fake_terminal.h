// An in-memory terminal for tests: queued input bytes, captured output.
#pragma once

#include <deque>
#include <string>

#include "ports/terminal_port.h"

namespace testing_support {

class FakeTerminal : public conventions::TerminalPort {
 public:
  // A terminal on both sides unless told otherwise.
  bool output_terminal = true;
  bool input_terminal = true;
  conventions::TerminalSize terminal_size{25, 80};
  std::pair<int, int> cursor_at{1, 1};  // what the cursor query answers
  bool answers_cursor_query = true;

  // Bytes to read; a KEY_TIMEOUT entry acts as a pause. Once the queue is
  // empty every read gives INPUT_END, so a test never waits.
  std::deque<int> input;
  std::string output;        // every byte written and flushed
  std::string error_output;  // every byte written to standard error
  // Standard output has gone (a reader who left), or failed with this
  // run-time error; from then on what is written is dropped.
  bool output_gone = false;
  std::optional<conventions::ErrorNumber> output_error;
  std::optional<int> terminal_cursor_style;  // what the terminal says of its cursor style
  std::string restore_sequence;              // as the writer last told it
  int wait_count = 0;                        // calls of wait_new_key
  int discard_count = 0;
  bool break_flag = false;
  bool started = false;
  bool restored = false;

  void type(std::string_view bytes) {
    for (char c : bytes) input.push_back(static_cast<unsigned char>(c));
  }

  bool output_is_terminal() override { return output_terminal; }
  bool input_is_terminal() override { return input_terminal; }
  void write(std::string_view bytes) override {
    if (!output_broken()) pending_ += bytes;
  }
  void flush() override {
    if (!output_broken()) output += pending_;
    pending_.clear();
  }
  bool output_broken() override { return output_gone || output_error.has_value(); }
  std::optional<conventions::ErrorNumber> output_failure() override { return output_error; }
  void write_error_output(std::string_view bytes) override { error_output += bytes; }
  std::optional<int> cursor_style() override { return terminal_cursor_style; }
  void set_restore_sequence(std::string_view bytes) override { restore_sequence = bytes; }
  std::optional<conventions::TerminalSize> size() override { return terminal_size; }
  std::optional<std::pair<int, int>> query_cursor() override {
    if (!answers_cursor_query) return std::nullopt;
    return cursor_at;
  }
  int read_byte(int) override {
    if (input.empty()) return conventions::INPUT_END;
    int byte = input.front();
    input.pop_front();
    return byte;
  }
  void wait_new_key() override { ++wait_count; }
  void discard_typeahead() override {
    ++discard_count;
    input.clear();
  }
  bool take_break() override {
    bool was = break_flag;
    break_flag = false;
    return was;
  }
  bool break_pending() override { return break_flag; }
  void start(std::string_view) override { started = true; }
  void restore() override { restored = true; }

 private:
  std::string pending_;
};

}  // namespace testing_support
