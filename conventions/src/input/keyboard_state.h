// What the keyboard side keeps from one line read to the next.
#pragma once

namespace conventions {

struct KeyboardState {
  // Redirected standard input: whether its last byte was a carriage return,
  // so that the line feed of a CR LF pair, which the next line read meets
  // first, is dropped.
  bool input_after_carriage_return = false;
};

// The keyboard's state in the run in use. Set by the runtime that owns it, so that
// asking costs no call.
extern KeyboardState* keyboard_state_in_use;
inline KeyboardState& keyboard_state() { return *keyboard_state_in_use; }

}  // namespace conventions
