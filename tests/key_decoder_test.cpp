// The key decoder on the byte sequences of each terminal family.
#include "input/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace conventions {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Key;
// elsewhere a failed comparison would not use it. The casts to int make codes such as 13 print as
// numbers and not as raw characters.
void PrintTo(const Key& key, std::ostream* out) {
  *out << "Key{code " << static_cast<int>(key.code) << ", value " << static_cast<int>(key.value) << ", mods "
       << static_cast<int>(key.modifiers) << "}";
}
}  // namespace conventions

namespace {

using namespace conventions;

constexpr Key named(KeyCode code, std::uint8_t modifiers = MOD_NONE) { return Key::named(code, modifiers); }
// The number is the one on the key cap, so fn(1) is F1. It is narrowed to eight bits.
constexpr Key fn(int n, std::uint8_t modifiers = MOD_NONE) {
  return Key::function(static_cast<std::uint8_t>(n), modifiers);
}
// Takes an int so that tables can mix letters such as 'a' with bare codes such as 13 or 130, which
// the cast brings to the eight bits a key holds.
constexpr Key ch(int c, std::uint8_t modifiers = MOD_NONE) {
  return {KeyCode::CHARACTER, static_cast<std::uint8_t>(c), modifiers};
}
const Key UNKNOWN = named(KeyCode::UNKNOWN);
// The modifiers are bits: a table joins two of them as CTRL | SHIFT.
constexpr std::uint8_t CTRL = MOD_CTRL;
constexpr std::uint8_t SHIFT = MOD_SHIFT;
constexpr std::uint8_t ALT = MOD_ALT;

// Feeds the pieces byte by byte, with the time limit passing between them.
std::vector<Key> decode(KeyDecoder& decoder, const std::vector<std::string_view>& pieces) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // No time limit passes before the first piece or after the last. A case that needs one at the
    // end therefore adds an empty piece: {"\x1b", ""} feeds Esc, calls timeout() and then feeds
    // nothing.
    if (i > 0) {
      for (const Key& key : decoder.timeout()) keys.push_back(key);
    }
    for (char c : pieces[i]) {
      // One byte can yield no key, one or several. After \xc3, the letter 'a' yields two: UNKNOWN
      // for the broken character, then the letter itself.
      for (const Key& key : decoder.feed(static_cast<std::uint8_t>(c))) keys.push_back(key);
    }
  }
  return keys;
}

struct Case {
  const char* what;
  // A literal converts to a view only up to its first zero byte, so input holding a NUL must give
  // its length.
  std::string_view bytes;
  std::vector<Key> keys;
};

// Every case is a complete input: the decoder must be back at rest after it.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new decoder for each case keeps an unfinished sequence from spoiling the next one.
    KeyDecoder decoder;
    // With a single piece timeout() is never called, so the last byte itself must bring out the
    // keys.
    EXPECT_EQ(decode(decoder, {c.bytes}), c.keys) << c.what;
    EXPECT_FALSE(decoder.in_sequence()) << c.what;
  }
}

// The modifier parameter is 1 plus a bit set of shift 1, alt 2, ctrl 4 and meta 8: 6 is 1+1+4,
// ctrl-shift. It comes second, after 1 for letter keys or after the key's number for tilde keys;
// in the older forms it stands alone, as the 5 in \x1b[5D. Where a keypad row expects a character,
// its code is the final letter less 64: 'p' is 112, giving 48, which is '0'.
TEST(KeyDecoderTest, XtermAndFollowers) {
  check({
      {"up", "\x1b[A", {named(KeyCode::UP)}},
      {"down", "\x1b[B", {named(KeyCode::DOWN)}},
      {"right", "\x1b[C", {named(KeyCode::RIGHT)}},
      {"left", "\x1b[D", {named(KeyCode::LEFT)}},
      {"home CSI", "\x1b[H", {named(KeyCode::HOME)}},
      {"end CSI", "\x1b[F", {named(KeyCode::END)}},
      {"home SS3", "\x1bOH", {named(KeyCode::HOME)}},
      {"end SS3", "\x1bOF", {named(KeyCode::END)}},
      {"left, application cursor keys", "\x1bOD", {named(KeyCode::LEFT)}},
      {"up, application cursor keys", "\x1bOA", {named(KeyCode::UP)}},
      {"insert", "\x1b[2~", {named(KeyCode::INSERT)}},
      {"delete", "\x1b[3~", {named(KeyCode::DELETE)}},
      {"page up", "\x1b[5~", {named(KeyCode::PAGE_UP)}},
      {"page down", "\x1b[6~", {named(KeyCode::PAGE_DOWN)}},
      {"F1", "\x1bOP", {fn(1)}},
      {"F4", "\x1bOS", {fn(4)}},
      {"F5", "\x1b[15~", {fn(5)}},
      {"F6", "\x1b[17~", {fn(6)}},
      {"F10", "\x1b[21~", {fn(10)}},
      {"F11", "\x1b[23~", {fn(11)}},
      {"F12", "\x1b[24~", {fn(12)}},
      {"ctrl-left", "\x1b[1;5D", {named(KeyCode::LEFT, CTRL)}},
      {"ctrl-right", "\x1b[1;5C", {named(KeyCode::RIGHT, CTRL)}},
      {"ctrl-home", "\x1b[1;5H", {named(KeyCode::HOME, CTRL)}},
      {"ctrl-end", "\x1b[1;5F", {named(KeyCode::END, CTRL)}},
      {"shift-left", "\x1b[1;2D", {named(KeyCode::LEFT, SHIFT)}},
      {"alt-left", "\x1b[1;3D", {named(KeyCode::LEFT, ALT)}},
      {"meta-left counts as alt", "\x1b[1;9D", {named(KeyCode::LEFT, ALT)}},
      {"ctrl-shift-left", "\x1b[1;6D", {named(KeyCode::LEFT, CTRL | SHIFT)}},
      {"ctrl-delete", "\x1b[3;5~", {named(KeyCode::DELETE, CTRL)}},
      {"ctrl-page-down", "\x1b[6;5~", {named(KeyCode::PAGE_DOWN, CTRL)}},
      {"shift-F1", "\x1b[1;2P", {fn(1, SHIFT)}},
      {"ctrl-F5", "\x1b[15;5~", {fn(5, CTRL)}},
      {"older xterm ctrl-left", "\x1b[5D", {named(KeyCode::LEFT, CTRL)}},
      {"older SS3 ctrl-left", "\x1bO5D", {named(KeyCode::LEFT, CTRL)}},
      {"older SS3 shift-F1", "\x1bO1;2P", {fn(1, SHIFT)}},
      {"shift-tab", "\x1b[Z", {named(KeyCode::BACK_TAB)}},
      {"keypad enter", "\x1bOM", {ch(13)}},
      {"keypad 0", "\x1bOp", {ch('0')}},
      {"keypad 9", "\x1bOy", {ch('9')}},
      {"keypad plus", "\x1bOk", {ch('+')}},
      {"keypad point", "\x1bOn", {ch('.')}},
      {"keypad 5 names no key", "\x1b[E", {UNKNOWN}},
  });
}

// Home and End have numbers here where xterm sends letters. The decoder is not told which terminal
// it serves, so both forms must work side by side.
TEST(KeyDecoderTest, Vt220FormsOfTmuxScreenAndPutty) {
  check({
      {"home", "\x1b[1~", {named(KeyCode::HOME)}},
      {"end", "\x1b[4~", {named(KeyCode::END)}},
      {"F1", "\x1b[11~", {fn(1)}},
      {"F2", "\x1b[12~", {fn(2)}},
      {"F3", "\x1b[13~", {fn(3)}},
      {"F4", "\x1b[14~", {fn(4)}},
      {"ctrl-home, tmux with xterm keys", "\x1b[1;5H", {named(KeyCode::HOME, CTRL)}},
      {"ctrl-end as a tilde key", "\x1b[4;5~", {named(KeyCode::END, CTRL)}},
  });
}

// The second '[' must not end the sequence, though it could be a final byte: one more letter
// follows. Only A to E count there, so \x1b[[F is refused even though \x1b[F is End.
TEST(KeyDecoderTest, LinuxConsole) {
  check({
      {"F1", "\x1b[[A", {fn(1)}},
      {"F2", "\x1b[[B", {fn(2)}},
      {"F5", "\x1b[[E", {fn(5)}},
      {"F6", "\x1b[17~", {fn(6)}},
      {"home", "\x1b[1~", {named(KeyCode::HOME)}},
      {"end", "\x1b[4~", {named(KeyCode::END)}},
      {"keypad 5", "\x1b[G", {UNKNOWN}},
      {"shift-F1 as F13", "\x1b[25~", {UNKNOWN}},
      {"no F6 in the short form", "\x1b[[F", {UNKNOWN}},
  });
}

// The final byte carries the modifier: '~' none, '^' ctrl, '$' shift, '@' both. Lower-case arrow
// letters mean ctrl after Esc O but shift after Esc [. The '$' has to end a sequence here, while
// the space in \x1b[1 q does not.
TEST(KeyDecoderTest, Rxvt) {
  check({
      {"home", "\x1b[7~", {named(KeyCode::HOME)}},
      {"end", "\x1b[8~", {named(KeyCode::END)}},
      {"ctrl-left", "\x1bOd", {named(KeyCode::LEFT, CTRL)}},
      {"ctrl-right", "\x1bOc", {named(KeyCode::RIGHT, CTRL)}},
      {"ctrl-up", "\x1bOa", {named(KeyCode::UP, CTRL)}},
      {"ctrl-home", "\x1b[7^", {named(KeyCode::HOME, CTRL)}},
      {"ctrl-end", "\x1b[8^", {named(KeyCode::END, CTRL)}},
      {"ctrl-insert", "\x1b[2^", {named(KeyCode::INSERT, CTRL)}},
      {"shift-left", "\x1b[d", {named(KeyCode::LEFT, SHIFT)}},
      {"shift-home", "\x1b[7$", {named(KeyCode::HOME, SHIFT)}},
      {"ctrl-shift-home", "\x1b[7@", {named(KeyCode::HOME, CTRL | SHIFT)}},
      {"alt-left as Esc in front", "\x1b\x1b[D", {named(KeyCode::LEFT, ALT)}},
      {"ctrl-F1", "\x1b[11^", {fn(1, CTRL)}},
  });
}

TEST(KeyDecoderTest, PlainBytes) {
  // Alt-a is written as two literals because a hex escape takes every hex digit after it, and
  // \x1ba would be read as one number.
  check({
      {"byte 127 is Backspace", "\x7f", {named(KeyCode::BACKSPACE)}},
      {"Ctrl-H is a byte of its own", "\x08", {ch(8)}},
      {"Enter", "\r", {ch(13)}},
      {"Ctrl-C", "\x03", {ch(3)}},
      {"Ctrl-backslash", "\x1c", {ch(28)}},
      {"NUL", std::string_view("\0", 1), {ch(0)}},
      {"several at once", "ab", {ch('a'), ch('b')}},
      {"alt-a",
       "\x1b"
       "a",
       {ch('a', ALT)}},
      {"alt-backspace", "\x1b\x7f", {named(KeyCode::BACKSPACE, ALT)}},
      {"alt-enter", "\x1b\r", {ch(13, ALT)}},
  });
  for (int c = 0; c < 127; ++c) {
    // Esc alone yields no key yet, as it may open a sequence. The loop stops before 127, which is
    // Backspace and not a character.
    if (c == 27) continue;
    KeyDecoder decoder;
    auto keys = decoder.feed(static_cast<std::uint8_t>(c));
    // An assertion that ends the test, since the next line reads keys[0].
    ASSERT_EQ(keys.size(), 1u) << c;
    EXPECT_EQ(keys[0], ch(c)) << c;
  }
}

// A character becomes its one-byte code in the set: \xc3\xa9 is U+00E9, expected as 130. The house
// gives character 127, distinct from Backspace, which is the raw byte 127. The heart is code 3 on
// screen but is refused as input, or it would act as Ctrl-C. A valid character outside the set is
// one refused key, whereas \xc0 can start none, so it and the byte after it are refused
// separately.
TEST(KeyDecoderTest, Utf8BecomesTheCharacterSet) {
  check({
      {"e acute", "\xc3\xa9", {ch(130)}},
      {"light shade", "\xe2\x96\x91", {ch(176)}},
      {"no-break space", "\xc2\xa0", {ch(255)}},
      {"house", "\xe2\x8c\x82", {ch(127)}},
      {"alt with a letter of the set", "\x1b\xc3\xa9", {ch(130, ALT)}},
      {"euro sign is not in the set", "\xe2\x82\xac", {UNKNOWN}},
      {"a symbol of a control code is never a control key", "\xe2\x99\xa5", {UNKNOWN}},
      {"four bytes", "\xf0\x9f\x98\x80", {UNKNOWN}},
      {"lone continuation byte", "\x80", {UNKNOWN}},
      {"overlong lead byte", "\xc0\x80", {UNKNOWN, UNKNOWN}},
      {"byte 255", "\xff", {UNKNOWN}},
      {"cut short by a letter, which stays",
       "\xc3"
       "a",
       {UNKNOWN, ch('a')}},
      {"cut short by Esc, which starts a key", "\xc3\x1b[A", {UNKNOWN, named(KeyCode::UP)}},
  });
}

// A sequence that names no key must be swallowed whole: if \x1b[200~ ended early, its tail would
// be typed into the line as text. A control byte, Esc or byte 127 inside a sequence ends it as
// UNKNOWN and is then decoded afresh, so Ctrl-C still gets through. The huge parameter must not
// wrap round to the number of a real key.
TEST(KeyDecoderTest, UnknownSequencesAreOneRefusedKey) {
  check({
      {"bracketed paste start", "\x1b[200~", {UNKNOWN}},
      {"device attributes reply", "\x1b[?1;2c", {UNKNOWN}},
      {"cursor position report", "\x1b[12;40R", {UNKNOWN}},
      {"three parameters", "\x1b[1;2;3A", {UNKNOWN}},
      {"modify-other-keys form", "\x1b[27;5;13~", {UNKNOWN}},
      {"kitty sub-parameters", "\x1b[97:65;5u", {UNKNOWN}},
      {"intermediate byte", "\x1b[1 q", {UNKNOWN}},
      {"huge parameter", "\x1b[99999999999999~", {UNKNOWN}},
      {"SS3 with an unused letter", "\x1bOz", {UNKNOWN}},
      {"control byte breaks CSI and stays", "\x1b[\r", {UNKNOWN, ch(13)}},
      {"Esc breaks CSI and starts anew", "\x1b[1\x1b[A", {UNKNOWN, named(KeyCode::UP)}},
      {"byte 127 breaks SS3 and stays", "\x1bO\x7f", {UNKNOWN, named(KeyCode::BACKSPACE)}},
      {"Ctrl-C breaks the Linux form and stays", "\x1b[[\x03", {UNKNOWN, ch(3)}},
  });
}

// The same bytes mean different keys once time passes. Esc Esc [ D sent together is alt-left, but
// two Escs and a pause are two Escape keys. After \x1b[1;5 times out as UNKNOWN, a late D is just
// the letter.
TEST(KeyDecoderTest, TimeLimitTellsEscFromASequence) {
  struct TimedCase {
    const char* what;
    std::vector<std::string_view> pieces;  // the time limit passes between pieces
    std::vector<Key> keys;
  };
  const TimedCase cases[] = {
      {"lone Esc", {"\x1b", ""}, {named(KeyCode::ESCAPE)}},
      {"Esc, pause, a letter", {"\x1b", "a"}, {named(KeyCode::ESCAPE), ch('a')}},
      {"Esc, pause, an arrow", {"\x1b", "\x1b[D"}, {named(KeyCode::ESCAPE), named(KeyCode::LEFT)}},
      {"two Escs, pause", {"\x1b\x1b", ""}, {named(KeyCode::ESCAPE), named(KeyCode::ESCAPE)}},
      {"three Escs, pause", {"\x1b\x1b\x1b", ""}, std::vector<Key>(3, named(KeyCode::ESCAPE))},
      {"Esc [ cut short", {"\x1b[", ""}, {UNKNOWN}},
      {"Esc O cut short", {"\x1bO", ""}, {UNKNOWN}},
      {"parameters cut short", {"\x1b[1;5", "D"}, {UNKNOWN, ch('D')}},
      {"UTF-8 cut short", {"\xe2\x96", "a"}, {UNKNOWN, ch('a')}},
      {"a pause at rest does nothing", {"a", "", "b"}, {ch('a'), ch('b')}},
  };
  for (const TimedCase& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(decode(decoder, c.pieces), c.keys) << c.what;
    // Holds for the timed cases too: timeout() must drop the partial sequence as well as report
    // it.
    EXPECT_FALSE(decoder.in_sequence()) << c.what;
  }
}

// Here timeout() is never called, so the decoder must hold its state between feeds for as long as
// it takes.
TEST(KeyDecoderTest, SequenceSplitAcrossReadsWaitsForItsEnd) {
  KeyDecoder decoder;
  for (char c : std::string_view("\x1b[1;5")) {
    EXPECT_TRUE(decoder.feed(static_cast<std::uint8_t>(c)).empty());
    // An empty result alone does not say whether a key is pending; in_sequence() does, from the
    // first Esc on.
    EXPECT_TRUE(decoder.in_sequence());
  }
  // The D completes \x1b[1;5D, and 5 is 1+4, so the one key is Left with ctrl.
  auto keys = decoder.feed('D');
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], named(KeyCode::LEFT, CTRL));
  EXPECT_FALSE(decoder.in_sequence());
}

}  // namespace
