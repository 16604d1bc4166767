// Turns the bytes a terminal sends for its keys into the keys the line
// editor knows. Byte-fed and free of I/O: the caller feeds every byte read
// and, when a sequence has begun and nothing follows within ESCAPE_TIME_MS,
// a timeout, which is how a lone Esc is told from the start of a sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace conventions {

// How long the decoder waits for the rest of a sequence after Esc.
inline constexpr int ESCAPE_TIME_MS = 50;

enum class KeyCode : std::uint8_t {
  CHARACTER,  // `value` is the code: a byte as typed (0 to 31 are Ctrl-@ to
              // Ctrl-_) or a character decoded from UTF-8 to code page 437
  BACKSPACE,
  ESCAPE,
  UP,
  DOWN,
  LEFT,
  RIGHT,
  HOME,
  END,
  INSERT,
  DELETE,
  PAGE_UP,
  PAGE_DOWN,
  BACK_TAB,  // Shift-Tab
  FUNCTION,  // `value` is 1 to 12
  UNKNOWN,   // a sequence or byte that names no key: refused
};

enum KeyModifier : std::uint8_t {
  MOD_NONE = 0,
  MOD_SHIFT = 1,
  MOD_ALT = 2,
  MOD_CTRL = 4,
};

struct Key {
  KeyCode code = KeyCode::UNKNOWN;
  std::uint8_t value = 0;
  std::uint8_t modifiers = MOD_NONE;

  static constexpr Key character(std::uint8_t c) { return {KeyCode::CHARACTER, c, MOD_NONE}; }
  static constexpr Key named(KeyCode code, std::uint8_t modifiers = MOD_NONE) { return {code, 0, modifiers}; }
  static constexpr Key function(std::uint8_t n, std::uint8_t modifiers = MOD_NONE) {
    return {KeyCode::FUNCTION, n, modifiers};
  }
  bool operator==(const Key&) const = default;
};

// The keys that one byte or one timeout completed: none, one, or two (a
// broken sequence followed by the byte that broke it).
class DecodedKeys {
 public:
  void push(Key key) { keys_[count_++] = key; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const Key& operator[](std::size_t i) const { return keys_[i]; }
  const Key* begin() const { return keys_.data(); }
  const Key* end() const { return keys_.data() + count_; }

 private:
  std::array<Key, 2> keys_{};
  std::size_t count_ = 0;
};

class KeyDecoder {
 public:
  DecodedKeys feed(std::uint8_t byte);
  // ESCAPE_TIME_MS passed without a byte: a lone Esc, or a broken sequence.
  DecodedKeys timeout();
  // True while a sequence has begun and is not complete.
  bool in_sequence() const { return state_ != State::GROUND; }

 private:
  enum class State { GROUND, ESCAPE, CSI, SS3, LINUX_FUNCTION, UTF8 };

  void ground(std::uint8_t byte, DecodedKeys& out);
  void escape(std::uint8_t byte, DecodedKeys& out);
  void csi(std::uint8_t byte, DecodedKeys& out);
  void ss3(std::uint8_t byte, DecodedKeys& out);
  void utf8(std::uint8_t byte, DecodedKeys& out);
  // A parameter byte of CSI or SS3: digits and ';'.
  bool parameter(std::uint8_t byte);
  // The sequence ends unknown; a byte that cannot belong to any sequence is
  // read again on its own.
  void broken(std::uint8_t byte, DecodedKeys& out);
  void start_sequence(State state);
  void finish(Key key, DecodedKeys& out);
  std::uint8_t modifier_parameter() const;

  State state_ = State::GROUND;
  std::uint8_t alt_ = MOD_NONE;  // Esc in front of the key: Alt held
  // CSI and SS3 parameters: at most two numbers; anything more is unknown.
  std::array<int, 2> numbers_{};
  int number_count_ = 0;
  bool odd_ = false;  // a byte no key sequence has, seen inside the sequence
  // UTF-8: the code point so far and the continuation bytes still due.
  char32_t code_point_ = 0;
  int continuation_due_ = 0;
};

}  // namespace conventions
