// Random bytes from the terminal while the start-up questions wait: the
// answers are told apart from the keys the same way however the bytes are
// split, every key comes out in the order it came, and bytes without an
// escape are keys, all of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "posix/terminal_answers.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says where the keys are taken out along the way.
  const std::uint8_t take_every = static_cast<std::uint8_t>(data[0] % 7 + 1);
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  conventions::TerminalAnswers whole;
  for (const char c : bytes) whole.feed(static_cast<unsigned char>(c));
  whole.finish();
  const std::string keys = whole.take_keys();

  conventions::TerminalAnswers split;
  std::string split_keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    split.feed(static_cast<unsigned char>(bytes[i]));
    if (i % take_every == 0) split_keys += split.take_keys();
  }
  split.finish();
  split_keys += split.take_keys();

  check(split_keys == keys);
  check(split.positions() == whole.positions());
  check(split.cursor_style() == whole.cursor_style());
  check(is_subsequence(keys, bytes));
  if (bytes.find('\x1b') == std::string::npos) {
    check(keys == bytes);
    check(whole.positions().empty() && !whole.cursor_style());
  }
  return 0;
}
