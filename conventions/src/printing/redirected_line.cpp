#include "printing/redirected_line.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
#include <tmmintrin.h>
#define LINE_COPY_X86 1
#endif

namespace conventions {
namespace {

// A byte at a time: a 10 or a 13 becomes 13 10, any other byte itself. The
// 10 behind each byte is written always and stays only behind a line end,
// so no byte takes a branch of its own.
[[gnu::always_inline]] inline char* copy_bytes(const char* in, std::size_t size, char* out) {
  for (std::size_t k = 0; k < size; ++k) {
    const char byte = in[k];
    const bool ends_line = byte == '\n' || byte == '\r';
    out[0] = ends_line ? '\r' : byte;
    out[1] = '\n';
    out += 1 + static_cast<int>(ends_line);
  }
  return out;
}

[[gnu::always_inline]] inline char* end_line(char* out) {
  out[0] = '\r';
  out[1] = '\n';
  return out + 2;
}

char* copy_lines_bytes(const char* in, std::size_t size, std::size_t width, char* out) {
  for (std::size_t at = 0; at < size; at += width)
    out = end_line(copy_bytes(in + at, std::min(width, size - at), out));
  return out;
}

#if defined(LINE_COPY_X86)

constexpr std::size_t CHUNK = 16;

// Bit k set when byte k of the chunk is a 10 or a 13.
[[gnu::always_inline]] inline unsigned line_end_bits(__m128i chunk) {
  const __m128i line_feeds = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'));
  const __m128i returns = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(line_feeds, returns)));
}

// Chunks without a 10 or a 13 go out as they are; the rest, and the bytes
// behind the last whole chunk of a line, a byte at a time.
char* copy_lines_sse2(const char* in, std::size_t size, std::size_t width, char* out) {
  for (std::size_t at = 0; at < size; at += width) {
    const char* const line = in + at;
    const std::size_t line_size = std::min(width, size - at);
    std::size_t k = 0;
    for (; k + CHUNK <= line_size; k += CHUNK) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + k));
      if (line_end_bits(chunk) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
        out += CHUNK;
      } else {
        out = copy_bytes(line + k, CHUNK, out);
      }
    }
    out = end_line(copy_bytes(line + k, line_size - k, out));
  }
  return out;
}

// For the 8 bytes of a half chunk and the bits of its 10s and 13s: where
// each byte goes (a line end's two places take nothing, 0x80) and the 13 10
// put into those places; 32 bytes, so that an entry is one shift away and
// its halves load aligned.
struct alignas(CHUNK) Widening {
  std::array<std::uint8_t, CHUNK> from{};
  std::array<std::uint8_t, CHUNK> line_ends{};
};

constexpr std::array<Widening, 256> make_widenings() {
  std::array<Widening, 256> widenings{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    Widening& widening = widenings[bits];
    widening.from.fill(0x80);
    std::size_t at = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if ((bits >> k) & 1U) {
        widening.line_ends[at++] = '\r';
        widening.line_ends[at++] = '\n';
      } else {
        widening.from[at++] = static_cast<std::uint8_t>(k);
      }
    }
  }
  return widenings;
}

constexpr std::array<Widening, 256> WIDENINGS = make_widenings();

// How many bytes 8 become: one more for each 10 or 13.
constexpr std::array<std::uint8_t, 256> make_widened_sizes() {
  std::array<std::uint8_t, 256> sizes{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    sizes[bits] = static_cast<std::uint8_t>(8 + std::popcount(bits));
  }
  return sizes;
}

constexpr std::array<std::uint8_t, 256> WIDENED_SIZES = make_widened_sizes();

// The low 8 bytes of `half`, widened by the bits of their 10s and 13s.
[[gnu::target("ssse3"), gnu::always_inline]] inline char* widen_half(__m128i half, unsigned bits, char* out) {
  const Widening& widening = WIDENINGS[bits];
  const __m128i from = _mm_load_si128(reinterpret_cast<const __m128i*>(widening.from.data()));
  const __m128i line_ends = _mm_load_si128(reinterpret_cast<const __m128i*>(widening.line_ends.data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(half, from), line_ends));
  return out + WIDENED_SIZES[bits];
}

// As the SSE2 form, a chunk that holds a 10 or a 13 widened a half at a time.
[[gnu::target("ssse3")]] char* copy_lines_ssse3(const char* in, std::size_t size, std::size_t width,
                                                char* out) {
  for (std::size_t at = 0; at < size; at += width) {
    const char* const line = in + at;
    const std::size_t line_size = std::min(width, size - at);
    std::size_t k = 0;
    for (; k + CHUNK <= line_size; k += CHUNK) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + k));
      const unsigned bits = line_end_bits(chunk);
      if (bits == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
        out += CHUNK;
      } else {
        out = widen_half(chunk, bits & 0xFFU, out);
        out = widen_half(_mm_srli_si128(chunk, 8), bits >> 8, out);
      }
    }
    out = end_line(copy_bytes(line + k, line_size - k, out));
  }
  return out;
}

#endif

using CopyLines = char* (*)(const char*, std::size_t, std::size_t, char*);

CopyLines copy_of(LineCopyForm form) {
#if defined(LINE_COPY_X86)
  if (form == LineCopyForm::SSSE3) return copy_lines_ssse3;
  if (form == LineCopyForm::SSE2) return copy_lines_sse2;
#endif
  (void)form;
  return copy_lines_bytes;
}

// One question to the processor: the compiler's own detection asks it for
// every feature it knows, which costs the start of a program in a virtual
// machine more than the choice is worth.
LineCopyForm best_form() {
#if defined(LINE_COPY_X86)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const bool ssse3 = __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
  return ssse3 ? LineCopyForm::SSSE3 : LineCopyForm::SSE2;
#else
  return LineCopyForm::BYTES;
#endif
}

const LineCopyForm CHOSEN_FORM = best_form();
const CopyLines CHOSEN_COPY = copy_of(CHOSEN_FORM);

}  // namespace

bool runs_here(LineCopyForm form) {
  switch (form) {
    case LineCopyForm::BYTES:
      return true;
    case LineCopyForm::SSE2:
      return CHOSEN_FORM != LineCopyForm::BYTES;
    case LineCopyForm::SSSE3:
      return CHOSEN_FORM == LineCopyForm::SSSE3;
  }
  return false;
}

LineCopyForm chosen_line_copy_form() { return CHOSEN_FORM; }

char* copy_redirected_lines(std::string_view text, std::size_t width, char* out) {
  return CHOSEN_COPY(text.data(), text.size(), width, out);
}

char* copy_redirected_lines(LineCopyForm form, std::string_view text, std::size_t width, char* out) {
  return copy_of(form)(text.data(), text.size(), width, out);
}

}  // namespace conventions
