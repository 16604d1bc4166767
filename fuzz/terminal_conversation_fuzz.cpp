// Random bytes from the terminal, at random times, while the questions of
// the start and of the cursor style wait: nothing crashes or hangs, the keys
// come out in the order they came and the same however the bytes are split,
// bytes without an escape are keys, all of them, whether or not the
// questions are given up meanwhile, and an answer put among keys is never
// one of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "terminal/terminal_conversation.h"

namespace {

using conventions::TerminalConversation;

void check(bool condition) {
  if (!condition) std::abort();
}

bool is_subsequence(const std::string& part, const std::string& whole) {
  std::size_t at = 0;
  for (const char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

TerminalConversation asked() {
  TerminalConversation conversation;
  conversation.ask_at_start(0);
  conversation.feed("\x1b[?64;1;2c", 0);  // a terminal that takes status strings
  conversation.ask_cursor_style(0);
  return conversation;
}

// The bytes fed `step` at a time, `gap_ms` apart; the keys taken as they
// come. With `quiet`, the keyboard had nothing more after each piece, so the
// questions are given up once their time is over.
std::string keys_of(const std::string& bytes, std::size_t step, std::int64_t gap_ms, bool quiet = false) {
  TerminalConversation conversation = asked();
  std::string keys;
  std::int64_t now = 0;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    conversation.tick(now);
    conversation.feed(std::string_view(bytes).substr(at, step), now);
    if (quiet) conversation.quiet(now);
    while (conversation.has_key()) keys += static_cast<char>(conversation.take_key());
    now += gap_ms;
  }
  conversation.give_up_questions();
  return keys + conversation.take_all_keys();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t step = data[0] % 7 + 1;
  // Gaps shorter than the hold time: an answer split so is still one.
  const std::int64_t gap_ms = (data[1] % 4) * 300;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  const std::string keys = keys_of(bytes, bytes.size() + 1, 0);
  check(is_subsequence(keys, bytes));
  if (gap_ms == 0) check(keys_of(bytes, step, 0) == keys);
  check(is_subsequence(keys_of(bytes, step, gap_ms), bytes));
  check(is_subsequence(keys_of(bytes, step, 3 * TerminalConversation::HOLD_TIME_MS), bytes));
  check(is_subsequence(keys_of(bytes, step, gap_ms, true), bytes));
  if (bytes.find('\x1b') == std::string::npos) {
    check(keys == bytes);
    check(keys_of(bytes, step, gap_ms, true) == bytes);
    // An answer among them, split anywhere, is taken and is no key.
    const std::size_t middle = bytes.size() / 2;
    const std::string with_answer = bytes.substr(0, middle) + "\x1bP1$r2 q\x1b\\" + bytes.substr(middle);
    check(keys_of(with_answer, step, gap_ms) == bytes);
  }
  return 0;
}
