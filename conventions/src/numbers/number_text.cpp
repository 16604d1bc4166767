#include "conventions/number_text.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "numbers/number_text_buffer.h"
#include "numbers/number_text_paths.h"

namespace conventions {
namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr std::uint64_t TEN_15 = 1'000'000'000'000'000ull;
constexpr std::uint64_t TEN_16 = 10'000'000'000'000'000ull;
constexpr std::uint32_t TEN_7 = 10'000'000u;

// 5^q as three 64-bit limbs, low limb first. A single value is m * 2^e with
// m below 2^24; scaling the smallest one up to 16 digits needs q up to 61,
// and m * 5^61 fits in 192 bits.
constexpr int MAX_FIVE_POWER = 64;
using Limbs = std::array<std::uint64_t, 3>;

constexpr std::array<Limbs, MAX_FIVE_POWER + 1> make_five_powers() {
  std::array<Limbs, MAX_FIVE_POWER + 1> powers{};
  Limbs current{1, 0, 0};
  for (auto& power : powers) {
    power = current;
    std::uint64_t carry = 0;
    for (auto& limb : current) {
      const Uint128 product = static_cast<Uint128>(limb) * 5u + carry;
      limb = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
  }
  return powers;
}
constexpr auto FIVE_POWERS = make_five_powers();

// The whole part of v = m * 2^e * 10^q and whether its fraction is at least
// one half. The caller picks q so that the whole part stays below 10^18.
struct Scaled {
  std::uint64_t whole;
  bool half_or_more;
};

Scaled scale(std::uint32_t m, int e, int q) {
  if (q >= 0) {
    // v = m * 5^q * 2^(e + q): an exact product, then a binary shift.
    const Limbs& five = FIVE_POWERS[static_cast<std::size_t>(q)];
    Limbs product{};
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const Uint128 part = static_cast<Uint128>(five[i]) * m + carry;
      product[i] = static_cast<std::uint64_t>(part);
      carry = static_cast<std::uint64_t>(part >> 64);
    }
    const int shift = e + q;
    if (shift >= 0) return {product[0] << shift, false};
    const int s = -shift;
    auto bit_field = [&product](int from) -> std::uint64_t {  // 64 bits starting at bit `from`
      const std::size_t limb = static_cast<std::size_t>(from / 64);
      const int offset = from % 64;
      const std::uint64_t low = limb < 3 ? product[limb] : 0;
      const std::uint64_t high = limb + 1 < 3 ? product[limb + 1] : 0;
      return offset == 0 ? low : (low >> offset) | (high << (64 - offset));
    };
    return {bit_field(s), (bit_field(s - 1) & 1u) != 0};
  }
  // v = m * 2^e / 10^r with r = -q: only for values of 10^16 and more, whose
  // e always exceeds r, so this is a whole number over an odd 5^r.
  const int r = -q;
  std::uint64_t five = 1;
  for (int i = 0; i < r; ++i) five *= 5;
  const Uint128 numerator = static_cast<Uint128>(m) << (e - r);
  const auto whole = static_cast<std::uint64_t>(numerator / five);
  const auto remainder = static_cast<std::uint64_t>(numerator % five);
  return {whole, 2 * remainder >= five};
}

constexpr std::uint32_t POWERS_OF_TEN[] = {1,       10,        100,        1'000,       10'000,
                                           100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

// "00" to "99", two digits at a time.
constexpr std::array<char, 200> make_digit_pairs() {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr auto DIGIT_PAIRS = make_digit_pairs();

// The `count` decimal digits of `digits` (leading zeros included) at
// `text`, the last first, two at a time.
void put_digits(std::uint32_t digits, int count, char* text) {
  char* to = text + count;
  for (; count >= 2; count -= 2) {
    to -= 2;
    std::memcpy(to, &DIGIT_PAIRS[2 * (digits % 100)], 2);
    digits /= 100;
  }
  if (count == 1) *--to = static_cast<char>('0' + digits);
}

// The digits of a seven-digit number d1..d7 (10^6 to 10^7 - 1), one a
// byte: byte k of the word, counting from its lowest, holds d(k+1); byte 7
// holds 0. Formed as eight digits at once, with one multiplication a step:
// the two halves of four digits, each split into two pairs
// (x * 5243 >> 19 is x / 100 below 43 699), each pair into two digits
// (x * 103 >> 10 is x / 10 below 179); the eight digits' leading 0 is then
// dropped.
std::uint64_t seven_digit_values(std::uint32_t digits) {
  const std::uint64_t halves = digits / 10000 | std::uint64_t{digits % 10000} << 32;
  const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007Fu;
  const std::uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
  return (tens | (pairs - tens * 10) << 8) >> 8;
}

// Stores the eight bytes of `bytes` at `to`, its lowest byte first.
void store_bytes(char* to, std::uint64_t bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &bytes, 8);
  } else {
    for (int k = 0; k < 8; ++k) to[k] = static_cast<char>(bytes >> (8 * k));
  }
}

// Writes the sign position and the fixed or exponent form of d1..dn x 10^p,
// where `values` holds d1..d7 as seven_digit_values gives them, the last
// ones maybe 0 (dn is the last that is not); returns the length. Whole
// words of digits are stored where they stand, and stores that overlap put
// the point in: every store stays within LONGEST_NUMBER_TEXT bytes.
std::size_t layout(bool negative, std::uint64_t values, int p, char* text) {
  constexpr std::uint64_t ZEROS = 0x3030303030303030u;
  const int n = 8 - std::countl_zero(values) / 8;
  const std::uint64_t digits = values + ZEROS;
  text[0] = negative ? '-' : ' ';
  if (p <= SINGLE_DIGITS && p - n >= -SINGLE_DIGITS) {
    if (p >= n) {
      // d1..dn and the zeros up to 10^p are the first p of the seven.
      store_bytes(text + 1, digits);
      return static_cast<std::size_t>(p) + 1;
    }
    if (p > 0) {
      store_bytes(text + 1, digits);
      text[p + 1] = '.';
      store_bytes(text + p + 2, digits >> (8 * p));
      return static_cast<std::size_t>(n) + 2;
    }
    text[1] = '.';
    store_bytes(text + 2, ZEROS);
    store_bytes(text + 2 - p, digits);
    return static_cast<std::size_t>(n - p) + 2;
  }
  text[1] = static_cast<char>(digits);
  std::size_t length = 2;
  if (n > 1) {
    text[2] = '.';
    store_bytes(text + 3, digits >> 8);
    length = static_cast<std::size_t>(n) + 2;
  }
  int exponent = p - 1;
  text[length++] = 'E';
  text[length++] = exponent < 0 ? '-' : '+';
  if (exponent < 0) exponent = -exponent;
  // A single's exponent lies between -45 and 38: two digits always do.
  put_digits(static_cast<std::uint32_t>(exponent), 2, text + length);
  return length + 2;
}

// The decimal digits of a whole number.
int digit_count(std::uint32_t magnitude) {
  int count = 1;
  while (count < 10 && magnitude >= POWERS_OF_TEN[count]) ++count;
  return count;
}

// The number text of a whole number into `text`; returns the length.
std::size_t whole_text(std::int32_t value, char* text) {
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  text[0] = value < 0 ? '-' : ' ';
  // Most whole numbers in files have one to three digits.
  if (magnitude < 10) {
    text[1] = static_cast<char>('0' + magnitude);
    return 2;
  }
  if (magnitude < 100) {
    std::memcpy(text + 1, &DIGIT_PAIRS[2 * magnitude], 2);
    return 3;
  }
  const int count = digit_count(magnitude);
  put_digits(magnitude, count, text + 1);
  return static_cast<std::size_t>(count) + 1;
}

std::size_t copy_text(std::string_view from, char* text) {
  std::memcpy(text, from.data(), from.size());
  return from.size();
}

// A finite single that is not zero: its sign and |value| = m * 2^e exactly.
struct Single {
  bool negative;
  std::uint32_t m;
  int e;
};

// The text of a single that the digits do not give (zero, infinity,
// not-a-number) into `text`, with its length; 0 for any other single, which
// `single` then holds.
std::size_t special_text(float value, char* text, Single& single) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const auto exponent_field = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  // Not-a-number and infinity never come out of the number-reading rule;
  // they still get a readable text.
  if (exponent_field == 0xFF) return copy_text(fraction != 0 ? " NAN" : (negative ? "-INF" : " INF"), text);
  if (exponent_field == 0 && fraction == 0) return copy_text(" 0", text);
  single.negative = negative;
  single.m = exponent_field == 0 ? fraction : fraction | 0x800000;
  single.e = exponent_field == 0 ? -149 : exponent_field - 150;
  return 0;
}

// The seven significant digits d1..d7 of |value| as one whole number, with
// their trailing zeros and 10^7 when the rounding carried past d1, and p
// with 10^(p-1) <= |value| < 10^p.
struct SevenDigits {
  std::uint32_t digits;
  int p;
};

// The two rounding steps on the exact value, for every single.
SevenDigits seven_digits_in_general(const Single& single) {
  const std::uint32_t m = single.m;
  const int e = single.e;
  // With 2^t <= |value| < 2^(t+1) and 10^(p-1) <= 2^t < 10^p, the value
  // times 10^(16-p) lies in [10^15, 10^17): 16 or 17 whole digits. The
  // integer form of floor(t * log10(2)) is exact for every t of a single.
  const int t = e + 31 - std::countl_zero(m);
  int p = ((t * 78913) >> 18) + 1;
  const Scaled scaled = scale(m, e, 16 - p);

  // Step one: 16 significant digits, a remainder of one half or more
  // rounding up. With 17 whole digits the 17th alone decides, as the
  // fraction behind it only adds to the remainder.
  std::uint64_t sixteen;
  if (scaled.whole >= TEN_16) {
    ++p;
    sixteen = scaled.whole / 10 + (scaled.whole % 10 >= 5 ? 1 : 0);
  } else {
    sixteen = scaled.whole + (scaled.half_or_more ? 1 : 0);
  }
  if (sixteen == TEN_16) {
    sixteen = TEN_15;
    ++p;
  }

  // Step two: seven digits, looking at the eighth digit only.
  auto seven = static_cast<std::uint32_t>(sixteen / 1'000'000'000u);
  if ((sixteen / 100'000'000u) % 10 >= 5) ++seven;
  return {seven, p};
}

// The short way's fraction is a multiple of 2^-s for s up to this: never in
// [0.4999999995, 0.5) (see short_seven_digits).
constexpr int SHORT_SHIFT_LIMIT = 30;

// A short single, 0.01 <= |value| < 10^7: with p the number of digits in
// front of the point (0 from 0.1 on, -1 from 0.01 on), |value| * 10^(7-p) =
// m * 10^(7-p) / 2^s, with s = -e from 0 to 30, is exact in 64 bits. Its
// whole part is d1..d7 before rounding; the fraction behind it is a multiple
// of 2^-s, at least 2^-30 from one half unless it is one half, so it never
// lies in [0.4999999995, 0.5), where rounding first to 16 digits would carry
// into the eighth digit: rounding the fraction half up is both steps. False
// for any other single.
bool short_seven_digits(const Single& single, SevenDigits& seven) {
  const int s = -single.e;
  if (s < 0 || s > SHORT_SHIFT_LIMIT) return false;
  const std::uint64_t m = single.m;
  int p = 0;
  if (const std::uint64_t whole = m >> s; whole != 0) {
    p = digit_count(static_cast<std::uint32_t>(whole));
    if (p > SINGLE_DIGITS) return false;
  } else if (m * 10 < std::uint64_t{1} << s) {
    if (m * 100 < std::uint64_t{1} << s) return false;
    p = -1;
  }
  const std::uint64_t scaled = m * POWERS_OF_TEN[SINGLE_DIGITS - p];
  seven = {static_cast<std::uint32_t>(scaled >> s), p};
  if (s > 0 && ((scaled >> (s - 1)) & 1) != 0) ++seven.digits;
  return true;
}

// The number text of the seven digits into `text`; returns the length.
std::size_t digits_text(bool negative, SevenDigits seven, char* text) {
  if (seven.digits == TEN_7) {
    seven.digits = TEN_7 / 10;
    ++seven.p;
  }
  return layout(negative, seven_digit_values(seven.digits), seven.p, text);
}

// The number text of a single that is no whole number below 10^7.
[[gnu::noinline]] std::size_t unwhole_single_text(float value, char* text) {
  Single single{};
  if (const std::size_t length = special_text(value, text, single)) return length;
  if (SevenDigits seven{}; short_seven_digits(single, seven))
    return digits_text(single.negative, seven, text);
  return digits_text(single.negative, seven_digits_in_general(single), text);
}

// The number text of a single into `text`; returns the length. A whole
// number below 10^7 (zero of either sign among them) is exact in seven
// digits: its digits as they are, the form both rounding steps would give.
// Most singles in files are; not-a-number is not.
std::size_t single_text(float value, char* text) {
  const float magnitude = std::fabs(value);
  if (magnitude < 1e7f) {
    const auto whole = static_cast<std::int32_t>(magnitude);
    if (static_cast<float>(whole) == magnitude) return whole_text(std::signbit(value) ? -whole : whole, text);
  }
  return unwhole_single_text(value, text);
}

}  // namespace

std::size_t whole_number_text(std::int32_t value, char* text) { return whole_text(value, text); }

std::size_t single_number_text(float value, char* text) { return single_text(value, text); }

std::size_t single_number_text_in_general(float value, char* text) {
  Single single{};
  if (const std::size_t length = special_text(value, text, single)) return length;
  return digits_text(single.negative, seven_digits_in_general(single), text);
}

std::string number_text(std::int32_t value) {
  char text[LONGEST_NUMBER_TEXT];
  return std::string(text, whole_text(value, text));
}

std::string number_text(float value) {
  char text[LONGEST_NUMBER_TEXT];
  return std::string(text, single_text(value, text));
}

}  // namespace conventions
