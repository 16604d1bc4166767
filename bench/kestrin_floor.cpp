// The least byte work of kestrin's redirected dump, as a yardstick: FILE
// read in 128 KiB blocks, WIDTH bytes a line into a 128 KiB output buffer,
// each 16-byte chunk stored as it is, and only a chunk that holds a 10 or a
// 13 widened (a shuffle per 8 bytes where the processor has SSSE3, a byte
// loop without a branch for each byte where it has SSE2 alone), 13 10 after
// every line. Its lines are the dump's, header and pauses left out: as many
// as the dump counts, then one more, NUL-filled past the end of the file.
//
//   kestrin_floor FILE WIDTH > OUT
#include <cpuid.h>
#include <emmintrin.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <tmmintrin.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t BLOCK = 128 * 1024;
constexpr std::size_t CHUNK = 16;

char* bytes_widened(const char* in, std::size_t size, char* out) {
  for (std::size_t k = 0; k < size; ++k) {
    const char byte = in[k];
    const bool line_end = byte == '\n' || byte == '\r';
    out[0] = line_end ? '\r' : byte;
    out[1] = '\n';
    out += 1 + static_cast<int>(line_end);
  }
  return out;
}

unsigned line_end_bits(__m128i chunk) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')))));
}

struct Shuffle {
  std::array<std::uint8_t, CHUNK> from{};
  std::array<std::uint8_t, CHUNK> added{};
  std::size_t size = 0;
};

std::array<Shuffle, 256> make_shuffles() {
  std::array<Shuffle, 256> shuffles{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    Shuffle& shuffle = shuffles[bits];
    shuffle.from.fill(0x80);
    std::size_t at = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if ((bits >> k) & 1U) {
        shuffle.added[at++] = '\r';
        shuffle.added[at++] = '\n';
      } else {
        shuffle.from[at++] = static_cast<std::uint8_t>(k);
      }
    }
    shuffle.size = at;
  }
  return shuffles;
}

const std::array<Shuffle, 256> SHUFFLES = make_shuffles();

[[gnu::target("ssse3")]] char* line_ssse3(const char* in, std::size_t width, char* out) {
  std::size_t k = 0;
  for (; k + CHUNK <= width; k += CHUNK) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
    const unsigned bits = line_end_bits(chunk);
    if (bits == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
      out += CHUNK;
      continue;
    }
    for (const auto& [half, half_bits] :
         {std::pair{chunk, bits & 0xFFU}, {_mm_srli_si128(chunk, 8), bits >> 8}}) {
      const Shuffle& shuffle = SHUFFLES[half_bits];
      const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle.from.data()));
      const __m128i added = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle.added.data()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(half, from), added));
      out += shuffle.size;
    }
  }
  out = bytes_widened(in + k, width - k, out);
  out[0] = '\r';
  out[1] = '\n';
  return out + 2;
}

char* line_sse2(const char* in, std::size_t width, char* out) {
  std::size_t k = 0;
  for (; k + CHUNK <= width; k += CHUNK) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
    if (line_end_bits(chunk) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
      out += CHUNK;
    } else {
      out = bytes_widened(in + k, CHUNK, out);
    }
  }
  out = bytes_widened(in + k, width - k, out);
  out[0] = '\r';
  out[1] = '\n';
  return out + 2;
}

bool write_all(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The dump's line count: the quotient rounded, halves to the even one.
std::int64_t dump_lines(std::int64_t size, std::int64_t width) {
  const std::int64_t quotient = size / width;
  const std::int64_t twice_rest = 2 * (size % width);
  if (twice_rest > width) return quotient + 1;
  if (twice_rest == width) return quotient + quotient % 2;
  return quotient;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kestrin_floor FILE WIDTH\n", stderr);
    return 2;
  }
  const long width_asked = std::strtol(argv[2], nullptr, 10);
  const int fd = open(argv[1], O_RDONLY);
  struct stat status {};
  if (width_asked < 1 || width_asked > 32767 || fd < 0 || fstat(fd, &status) != 0) {
    std::fputs("kestrin_floor: no such file, or a width outside 1 to 32767\n", stderr);
    return 2;
  }
  const auto width = static_cast<std::size_t>(width_asked);
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const bool ssse3 = __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
  char* (*const line)(const char*, std::size_t, char*) = ssse3 ? line_ssse3 : line_sse2;

  const std::size_t lines_a_block = BLOCK / width > 0 ? BLOCK / width : 1;
  const std::size_t block = lines_a_block * width;
  const auto in = std::make_unique<char[]>(block + CHUNK);
  const std::size_t out_room = BLOCK + 2 * width + 2 + 2 * CHUNK;
  const auto out = std::make_unique<char[]>(out_room);
  char* at = out.get();

  std::int64_t lines_left = dump_lines(status.st_size, static_cast<std::int64_t>(width)) + 1;
  while (lines_left > 0) {
    std::size_t filled = 0;
    while (filled < block) {
      const ssize_t n = read(fd, in.get() + filled, block - filled);
      if (n < 0) return 1;
      if (n == 0) break;
      filled += static_cast<std::size_t>(n);
    }
    std::memset(in.get() + filled, 0, block - filled);
    for (std::size_t k = 0; k < lines_a_block && lines_left > 0; ++k, --lines_left) {
      at = line(in.get() + k * width, width, at);
      if (static_cast<std::size_t>(at - out.get()) >= BLOCK) {
        if (!write_all(out.get(), static_cast<std::size_t>(at - out.get()))) return 1;
        at = out.get();
      }
    }
  }
  return write_all(out.get(), static_cast<std::size_t>(at - out.get())) ? 0 : 1;
}
