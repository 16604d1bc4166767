#include "printing/redirected_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conventions/console.h"

namespace conventions {
namespace {

bool moves_column_specially(std::uint8_t code) { return code >= 9 && code <= 13; }

// Copies the bytes from `in` up to the next byte 9 to 13, or up to `end`,
// to `out` and returns how many there were. Sixteen bytes are looked at and
// copied together where the processor allows, since a dump of a large file
// spends its time here; `out` has room for 16 bytes past the run. The
// `behind` bytes in front of `in` went out unchanged just in front of
// `out`, so a last piece of fewer than 16 bytes may be taken together with
// some of them.
std::size_t copy_plain_run(const char* in, const char* end, char* out, std::size_t behind) {
  const auto size = static_cast<std::size_t>(end - in);
  std::size_t n = 0;
#if defined(__SSE2__)
  // Byte + 119 (wrapping) is -128 to -124 as a signed byte exactly for 9 to 13.
  const __m128i shift = _mm_set1_epi8(128 - 9);
  const __m128i limit = _mm_set1_epi8(-128 + 5);
  auto special_bytes = [&](const char* from) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return std::pair{
        chunk, static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(chunk, shift), limit)))};
  };
  for (; n + 16 <= size; n += 16) {
    const auto [chunk, mask] = special_bytes(in + n);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), chunk);
    if (mask != 0) return n + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  const std::size_t rest = size - n;
  if (rest != 0 && behind + size >= 16) {
    // The last 16 bytes: those in front of the rest are written again as
    // they already stand.
    const auto [chunk, mask] = special_bytes(end - 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size - 16), chunk);
    const unsigned rest_mask = mask >> (16 - rest);
    return rest_mask != 0 ? n + static_cast<std::size_t>(__builtin_ctz(rest_mask)) : size;
  }
#else
  (void)behind;
#endif
  for (; n < size && !moves_column_specially(static_cast<std::uint8_t>(in[n])); ++n) out[n] = in[n];
  return n;
}

// The most that `bytes` can become: every byte doubled (10 and 13 go out
// as 13 10), and room for a copy of 16 bytes past the last run.
std::size_t largest_copy(std::size_t size) { return 2 * size + 16; }

// Copies `bytes` to `out` as redirected output and moves `column` along;
// returns the end of what was written. `out` has room for
// largest_copy(bytes.size()) bytes.
char* copy_redirected(std::string_view bytes, char* out, int& column) {
  const char* in = bytes.data();
  const char* const end = in + bytes.size();
  const char* counted = in;    // the column is counted up to here
  const char* unchanged = in;  // from here on bytes went out as themselves
  for (;;) {
    const std::size_t run = copy_plain_run(in, end, out, static_cast<std::size_t>(in - unchanged));
    in += run;
    out += run;
    if (in == end) break;
    const auto code = static_cast<std::uint8_t>(*in);
    column += static_cast<int>(in - counted);
    counted = ++in;
    if (code == 10 || code == 13) {
      *out++ = '\r';
      *out++ = '\n';
      column = 0;
      unchanged = in;
    } else if (code == 9) {
      *out++ = '\t';
      column = ((column + 1) / TAB_STOP + 1) * TAB_STOP;
    } else {
      *out++ = static_cast<char>(code);
      column = 0;  // 11 and 12
    }
  }
  column += static_cast<int>(end - counted);
  return out;
}

}  // namespace

RedirectedOutput::RedirectedOutput() : PrintTarget(SCREEN_WIDTH) {}

void RedirectedOutput::start() {
  column_ = 0;
  fill_ = 0;
}

void RedirectedOutput::grow(std::size_t size) {
  const std::size_t capacity = std::max({2 * capacity_, fill_ + size, std::size_t{4096}});
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
  if (fill_ != 0) std::memcpy(bigger.get(), gathered_.get(), fill_);
  gathered_ = std::move(bigger);
  capacity_ = capacity;
}

void RedirectedOutput::put(std::string_view bytes) {
  char* const start = room_for(largest_copy(bytes.size()));
  fill_ += static_cast<std::size_t>(copy_redirected(bytes, start, column_) - start);
}

}  // namespace conventions
