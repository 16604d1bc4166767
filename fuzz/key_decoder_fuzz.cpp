// Random keyboard input through the key decoder and the line editor, the
// way read_line takes it: terminal bytes with pauses, and redirected bytes.
// Byte 255 stands for a pause of the time limit (as a key byte it is no
// UTF-8 and behaves like 254, which stays).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "conventions/keyboard.h"
#include "input/key_decoder.h"
#include "input/line_editor.h"

namespace {

using namespace conventions;

constexpr std::uint8_t PAUSE = 255;

void check(bool condition) {
  if (!condition) std::abort();
}

// Applies a key and checks what must hold whatever the key.
void apply(LineEditor& editor, const Key& key) {
  std::string before = editor.line();
  EditOutcome outcome = editor.apply(key);
  check(editor.line().size() <= MAX_INPUT_LINE);
  check(editor.cursor() <= editor.line().size());
  if (action_of(key) == EditAction::REFUSE) check(outcome == EditOutcome::BEEP && editor.line() == before);
  if (outcome == EditOutcome::BREAK) check(editor.cursor() == editor.line().size());
  if (outcome == EditOutcome::END_LINE || outcome == EditOutcome::BREAK) editor = LineEditor();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  LineEditor terminal_line;
  for (std::size_t i = 0; i < size; ++i) {
    std::uint8_t byte = data[i];
    DecodedKeys keys = byte == PAUSE ? decoder.timeout() : decoder.feed(byte);
    if (byte == PAUSE) check(!decoder.in_sequence());
    for (const Key& key : keys) {
      // A control key comes only from its own byte (or the keypad's Enter),
      // never out of a sequence: a broken sequence never types into the line.
      if (key.code == KeyCode::CHARACTER && key.value < 32 && key.modifiers == MOD_NONE) {
        check(key.value == byte || key.value == 13);
      }
      apply(terminal_line, key);
    }
  }
  for (const Key& key : decoder.timeout()) apply(terminal_line, key);
  check(!decoder.in_sequence());

  // Redirected input: every byte is the key of its code.
  LineEditor redirected_line;
  for (std::size_t i = 0; i < size; ++i) apply(redirected_line, Key::character(data[i]));
  return 0;
}
