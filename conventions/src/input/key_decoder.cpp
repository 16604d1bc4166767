#include "input/key_decoder.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "screen/cp437.h"

namespace conventions {
namespace {

constexpr std::uint8_t ESC = 27;
constexpr std::uint8_t DEL = 127;
constexpr int NUMBER_LIMIT = 9999;  // larger parameters name no key either

char32_t decode_utf8(std::string_view text) {
  auto lead = static_cast<std::uint8_t>(text[0]);
  if (text.size() == 1) return lead;
  char32_t value = lead & (0x3Fu >> (text.size() - 1));
  for (std::size_t i = 1; i < text.size(); ++i)
    value = (value << 6) | (static_cast<std::uint8_t>(text[i]) & 0x3Fu);
  return value;
}

// The code page 437 code of a character typed in UTF-8, or 0 when the
// character set has none. Codes 127 to 255 only: the symbols of codes 1 to
// 31 stay out, so a typed symbol is never taken for a control key.
std::uint8_t cp437_of(char32_t code_point) {
  static const auto table = [] {
    std::array<std::pair<char32_t, std::uint8_t>, 129> entries{};
    for (int code = 127; code <= 255; ++code) {
      auto c = static_cast<std::uint8_t>(code);
      entries[static_cast<std::size_t>(code - 127)] = {decode_utf8(cp437_utf8(c)), c};
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }();
  auto found = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, std::uint8_t>{code_point, 0});
  return found != table.end() && found->first == code_point ? found->second : 0;
}

// The key of ESC [ n ~ (xterm, the VT220 forms, the Linux console, rxvt).
Key tilde_key(int number) {
  switch (number) {
    case 1:
    case 7:
      return Key::named(KeyCode::HOME);
    case 2:
      return Key::named(KeyCode::INSERT);
    case 3:
      return Key::named(KeyCode::DELETE);
    case 4:
    case 8:
      return Key::named(KeyCode::END);
    case 5:
      return Key::named(KeyCode::PAGE_UP);
    case 6:
      return Key::named(KeyCode::PAGE_DOWN);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Key::function(static_cast<std::uint8_t>(number - 10));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Key::function(static_cast<std::uint8_t>(number - 11));
    case 23:
    case 24:
      return Key::function(static_cast<std::uint8_t>(number - 12));
    default:
      return Key::named(KeyCode::UNKNOWN);
  }
}

// The key of a letter that ends ESC [ ... or ESC O ...; `ss3` for the latter.
Key letter_key(std::uint8_t letter, bool ss3) {
  switch (letter) {
    case 'A':
      return Key::named(KeyCode::UP);
    case 'B':
      return Key::named(KeyCode::DOWN);
    case 'C':
      return Key::named(KeyCode::RIGHT);
    case 'D':
      return Key::named(KeyCode::LEFT);
    case 'H':
      return Key::named(KeyCode::HOME);
    case 'F':
      return Key::named(KeyCode::END);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Key::function(static_cast<std::uint8_t>(letter - 'P' + 1));
    default:
      break;
  }
  if (!ss3) {
    // rxvt: Shift with the arrows as ESC [ a to ESC [ d; Shift-Tab.
    switch (letter) {
      case 'a':
        return Key::named(KeyCode::UP, MOD_SHIFT);
      case 'b':
        return Key::named(KeyCode::DOWN, MOD_SHIFT);
      case 'c':
        return Key::named(KeyCode::RIGHT, MOD_SHIFT);
      case 'd':
        return Key::named(KeyCode::LEFT, MOD_SHIFT);
      case 'Z':
        return Key::named(KeyCode::BACK_TAB);
      default:
        return Key::named(KeyCode::UNKNOWN);
    }
  }
  // rxvt: Ctrl with the arrows as ESC O a to ESC O d.
  switch (letter) {
    case 'a':
      return Key::named(KeyCode::UP, MOD_CTRL);
    case 'b':
      return Key::named(KeyCode::DOWN, MOD_CTRL);
    case 'c':
      return Key::named(KeyCode::RIGHT, MOD_CTRL);
    case 'd':
      return Key::named(KeyCode::LEFT, MOD_CTRL);
    default:
      break;
  }
  // The numeric keypad in application mode gives its characters.
  constexpr std::string_view KEYPAD = "*+,-./0123456789";  // ESC O j to ESC O y
  if (letter >= 'j' && letter <= 'y') return Key::character(static_cast<std::uint8_t>(KEYPAD[letter - 'j']));
  if (letter == 'M') return Key::character(13);  // keypad Enter
  if (letter == 'X') return Key::character('=');
  return Key::named(KeyCode::UNKNOWN);
}

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8.
std::uint8_t modifiers_of(int parameter) {
  if (parameter <= 1) return MOD_NONE;
  int bits = (parameter - 1) & 15;
  std::uint8_t result = MOD_NONE;
  if (bits & 1) result |= MOD_SHIFT;
  if (bits & (2 | 8)) result |= MOD_ALT;
  if (bits & 4) result |= MOD_CTRL;
  return result;
}

}  // namespace

DecodedKeys KeyDecoder::feed(std::uint8_t byte) {
  DecodedKeys out;
  switch (state_) {
    case State::GROUND:
      ground(byte, out);
      break;
    case State::ESCAPE:
      escape(byte, out);
      break;
    case State::CSI:
      csi(byte, out);
      break;
    case State::SS3:
      ss3(byte, out);
      break;
    case State::LINUX_FUNCTION:
      // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
      if (byte < 0x20 || byte >= DEL) {
        broken(byte, out);
      } else if (byte >= 'A' && byte <= 'E') {
        finish(Key::function(static_cast<std::uint8_t>(byte - 'A' + 1)), out);
      } else {
        finish(Key::named(KeyCode::UNKNOWN), out);
      }
      break;
    case State::UTF8:
      utf8(byte, out);
      break;
  }
  return out;
}

DecodedKeys KeyDecoder::timeout() {
  DecodedKeys out;
  if (state_ == State::ESCAPE) {
    // One Esc alone, or two pressed quickly.
    if (alt_ != MOD_NONE) out.push(Key::named(KeyCode::ESCAPE));
    alt_ = MOD_NONE;
    finish(Key::named(KeyCode::ESCAPE), out);
  } else if (state_ != State::GROUND) {
    finish(Key::named(KeyCode::UNKNOWN), out);
  }
  return out;
}

void KeyDecoder::ground(std::uint8_t byte, DecodedKeys& out) {
  if (byte == ESC) {
    start_sequence(State::ESCAPE);
  } else if (byte == DEL) {
    finish(Key::named(KeyCode::BACKSPACE), out);
  } else if (byte < 0x80) {
    finish(Key::character(byte), out);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    start_sequence(State::UTF8);
    code_point_ = byte & 0x1Fu;
    continuation_due_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    start_sequence(State::UTF8);
    code_point_ = byte & 0x0Fu;
    continuation_due_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    start_sequence(State::UTF8);
    code_point_ = byte & 0x07u;
    continuation_due_ = 3;
  } else {
    finish(Key::named(KeyCode::UNKNOWN), out);  // not the start of any UTF-8 character
  }
}

void KeyDecoder::escape(std::uint8_t byte, DecodedKeys& out) {
  if (byte == '[') {
    start_sequence(State::CSI);
  } else if (byte == 'O') {
    start_sequence(State::SS3);
  } else if (byte == ESC) {
    // ESC ESC: the first is Alt in front of a sequence (rxvt's Alt-arrows),
    // or a lone Esc when a third one follows.
    if (alt_ != MOD_NONE) out.push(Key::named(KeyCode::ESCAPE));
    alt_ = MOD_ALT;
  } else {
    // Esc and a key within the time limit: the key with Alt held.
    if (alt_ != MOD_NONE) out.push(Key::named(KeyCode::ESCAPE));
    alt_ = MOD_ALT;
    state_ = State::GROUND;
    ground(byte, out);
  }
}

bool KeyDecoder::parameter(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (number_count_ == 0) number_count_ = 1;
    if (number_count_ <= 2) {
      int& number = numbers_[static_cast<std::size_t>(number_count_ - 1)];
      number = std::min(number * 10 + (byte - '0'), NUMBER_LIMIT);
    }
    return true;
  }
  if (byte == ';') {
    number_count_ = number_count_ == 0 ? 2 : std::min(number_count_ + 1, 3);
    if (number_count_ > 2) odd_ = true;
    return true;
  }
  return false;
}

std::uint8_t KeyDecoder::modifier_parameter() const {
  if (number_count_ == 2) return modifiers_of(numbers_[1]);
  if (number_count_ == 1) return modifiers_of(numbers_[0]);  // the older ESC [ 5 D form
  return MOD_NONE;
}

void KeyDecoder::csi(std::uint8_t byte, DecodedKeys& out) {
  if (byte == '[' && number_count_ == 0 && !odd_) {
    state_ = State::LINUX_FUNCTION;
    return;
  }
  if (parameter(byte)) return;
  if (byte < 0x20 || byte >= DEL) {
    broken(byte, out);
    return;
  }
  if ((byte >= 0x20 && byte <= 0x2F && byte != '$') || (byte >= 0x3A && byte <= 0x3F)) {
    odd_ = true;  // intermediates, sub-parameters and private markers: no key has them
    return;
  }
  // The final byte.
  Key key = Key::named(KeyCode::UNKNOWN);
  if (odd_) {
    // unknown
  } else if (byte == '~' || byte == '^' || byte == '$' || byte == '@') {
    if (number_count_ == 1 || (number_count_ == 2 && byte == '~')) {
      key = tilde_key(numbers_[0]);
      if (number_count_ == 2) key.modifiers = modifiers_of(numbers_[1]);
      // rxvt marks Ctrl with ^, Shift with $ and both with @.
      if (byte == '^') key.modifiers = MOD_CTRL;
      if (byte == '$') key.modifiers = MOD_SHIFT;
      if (byte == '@') key.modifiers = MOD_CTRL | MOD_SHIFT;
    }
  } else if (number_count_ < 2 || numbers_[0] <= 1) {
    // ESC [ 1 ; m A: anything else in front (a cursor report) is no key.
    key = letter_key(byte, false);
    if (key.code != KeyCode::UNKNOWN) key.modifiers |= modifier_parameter();
  }
  if (key.code == KeyCode::UNKNOWN) key = Key::named(KeyCode::UNKNOWN);
  finish(key, out);
}

void KeyDecoder::ss3(std::uint8_t byte, DecodedKeys& out) {
  if (parameter(byte)) return;
  if (byte < 0x20 || byte >= DEL) {
    broken(byte, out);
    return;
  }
  Key key = odd_ ? Key::named(KeyCode::UNKNOWN) : letter_key(byte, true);
  if (key.code != KeyCode::UNKNOWN) key.modifiers |= modifier_parameter();
  finish(key, out);
}

void KeyDecoder::utf8(std::uint8_t byte, DecodedKeys& out) {
  if (byte < 0x80 || byte > 0xBF) {
    broken(byte, out);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
  if (--continuation_due_ > 0) return;
  std::uint8_t code = cp437_of(code_point_);
  finish(code != 0 ? Key::character(code) : Key::named(KeyCode::UNKNOWN), out);
}

void KeyDecoder::broken(std::uint8_t byte, DecodedKeys& out) {
  finish(Key::named(KeyCode::UNKNOWN), out);
  ground(byte, out);
}

void KeyDecoder::start_sequence(State state) {
  state_ = state;
  numbers_ = {};
  number_count_ = 0;
  odd_ = false;
}

void KeyDecoder::finish(Key key, DecodedKeys& out) {
  if (key.code != KeyCode::UNKNOWN) key.modifiers |= alt_;
  out.push(key);
  state_ = State::GROUND;
  alt_ = MOD_NONE;
}

}  // namespace conventions
