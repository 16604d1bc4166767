// The number text form: whole numbers, and single values against an exact
// decimal expansion made here. The printed items are in printing_test.cpp.
#include "conventions/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_text_buffer.h"
#include "numbers/number_text_paths.h"

namespace conventions {
namespace {

// ---- An exact reference, by decimal digit strings -------------------------

// A big whole number as decimal digits, lowest first.
using Decimal = std::vector<int>;

Decimal times(Decimal number, int factor) {
  int carry = 0;
  for (int& digit : number) {
    const int product = digit * factor + carry;
    digit = product % 10;
    carry = product / 10;
  }
  while (carry != 0) {
    number.push_back(carry % 10);
    carry /= 10;
  }
  return number;
}

// powers[k] = base^k for k up to `count`.
std::vector<Decimal> powers_of(int base, int count) {
  std::vector<Decimal> powers{Decimal{1}};
  for (int k = 1; k <= count; ++k) powers.push_back(times(powers.back(), base));
  return powers;
}

// Multiplies by a whole number below 2^24, one factor of at most 2^8 at a
// time so that no step overflows.
Decimal times_mantissa(Decimal number, std::uint32_t m) {
  Decimal result{0};
  Decimal shifted = number;  // number * 256^i
  for (; m != 0; m >>= 8) {
    const Decimal part = times(shifted, static_cast<int>(m & 0xFF));
    int carry = 0;
    for (std::size_t i = 0; i < std::max(result.size(), part.size()) || carry != 0; ++i) {
      if (i == result.size()) result.push_back(0);
      const int sum = result[i] + (i < part.size() ? part[i] : 0) + carry;
      result[i] = sum % 10;
      carry = sum / 10;
    }
    shifted = times(shifted, 256);
  }
  while (result.size() > 1 && result.back() == 0) result.pop_back();
  return result;
}

// The exact decimal digits of |x| (first digit not 0) and the power p with
// |x| = 0.digits x 10^p.
struct Exact {
  std::string digits;
  int p;
};

Exact exact_decimal(float x) {
  static const std::vector<Decimal> twos = powers_of(2, 104);
  static const std::vector<Decimal> fives = powers_of(5, 149);
  int e = 0;
  const float fraction = std::frexp(std::fabs(x), &e);  // |x| = fraction * 2^e
  // |x| = m * 2^(e - 24) with a whole m below 2^24.
  auto m = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  int power_of_two = e - 24;
  while (power_of_two < -149) {  // never loses bits: denormals end in zeros
    m >>= 1;
    ++power_of_two;
  }
  Decimal number;
  int point_shift = 0;  // |x| = number x 10^point_shift
  if (power_of_two >= 0) {
    number = times_mantissa(twos[static_cast<std::size_t>(power_of_two)], m);
  } else {
    number = times_mantissa(fives[static_cast<std::size_t>(-power_of_two)], m);
    point_shift = power_of_two;
  }
  std::string digits;
  for (auto it = number.rbegin(); it != number.rend(); ++it) digits += static_cast<char>('0' + *it);
  return Exact{digits, static_cast<int>(digits.size()) + point_shift};
}

// Adds one to the last digit; returns true when a new leading 1 appeared.
bool increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

void strip_zeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string reference_text(float x) {
  const std::string sign = std::signbit(x) && x != 0 ? "-" : " ";
  if (x == 0) return " 0";
  Exact exact = exact_decimal(x);
  std::string digits = exact.digits;
  int p = exact.p;
  if (digits.size() > 16) {
    // Round half up: compare the remainder with 5000... of the same length.
    const std::string remainder = digits.substr(16);
    const std::string half = "5" + std::string(remainder.size() - 1, '0');
    digits.resize(16);
    if (remainder >= half && increment(digits)) {
      digits.pop_back();
      ++p;
    }
  }
  strip_zeros(digits);
  if (digits.size() > 7) {
    const char eighth = digits[7];
    digits.resize(7);
    if (eighth >= '5' && increment(digits)) {
      digits.pop_back();
      ++p;
    }
    strip_zeros(digits);
  }
  const int n = static_cast<int>(digits.size());
  std::string body;
  if (p <= 7 && p - n >= -7) {
    if (p >= n) {
      body = digits + std::string(static_cast<std::size_t>(p - n), '0');
    } else if (p > 0) {
      body = digits.substr(0, static_cast<std::size_t>(p)) + "." + digits.substr(static_cast<std::size_t>(p));
    } else {
      body = "." + std::string(static_cast<std::size_t>(-p), '0') + digits;
    }
  } else {
    const int exponent = p - 1;
    const std::string magnitude = std::to_string(std::abs(exponent));
    body = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + "E" + (exponent < 0 ? "-" : "+") +
           (magnitude.size() < 2 ? "0" : "") + magnitude;
  }
  return sign + body;
}

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// ---- Whole numbers ---------------------------------------------------------

TEST(NumberTextTest, WholeNumbersHaveASignPositionAndNoLeadingZeros) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {80, " 80"},
      {-5, "-5"},
      {0, " 0"},
      {12, " 12"},
      {-32768, "-32768"},
      {32767, " 32767"},
      {2147483647, " 2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {1000000, " 1000000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(number_text(value), text) << value;
  EXPECT_EQ(number_text(std::int16_t{-7}), "-7");  // a 16-bit value takes the same form
}

// ---- Single values ---------------------------------------------------------

struct SingleCase {
  float value;
  const char* text;
};

TEST(NumberTextTest, SingleValuesOfTheFixedAndExponentForms) {
  const SingleCase cases[] = {
      {0.0f, " 0"},
      {2.5f, " 2.5"},
      {0.1f, " .1"},
      {-0.25f, "-.25"},
      {0.05f, " .05"},
      {123.0f, " 123"},
      {123456.7f, " 123456.7"},
      {1234567.0f, " 1234567"},
      {1234567.5f, " 1234568"},  // the eighth digit 5 rounds up
      {12345678.0f, " 1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {100000000.0f, " 1E+08"},
      {9999999.0f, " 9999999"},
      {3.14159265f, " 3.141593"},
      {1.0000001f, " 1"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {0.000001f, " .000001"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {0.01234567f, " 1.234567E-02"},
      {-1.0f, "-1"},
      {1e20f, " 1E+20"},
      {-1.5e-20f, "-1.5E-20"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {-std::numeric_limits<float>::max(), "-3.402823E+38"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {from_bits(0x007FFFFF), " 1.175494E-38"},  // largest denormal
      {from_bits(0x80000001), "-1.401298E-45"},
      // Exact digits ...0999999999986... and ...0999999999963...: the 16-digit
      // step carries into the eighth digit.
      {from_bits(0x034007F9), " 5.643288E-37"},
      {from_bits(0x372FC14F), " 1.047582E-05"},
      {99999.995f, " 99999.99"},
      {0.099999998f, " .1"},  // seven nines carry into a new digit
      {0.99999997f, " .9999999"},
      {1.2345678e-7f, " 1.234568E-07"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(number_text(value), text) << std::bit_cast<std::uint32_t>(value);
    EXPECT_EQ(reference_text(value), text) << "reference, " << std::bit_cast<std::uint32_t>(value);
  }
}

TEST(NumberTextTest, NegativeZeroHasABlankSign) { EXPECT_EQ(number_text(-0.0f), " 0"); }

TEST(NumberTextTest, InfinityAndNotANumberStillGiveAText) {
  EXPECT_EQ(number_text(std::numeric_limits<float>::infinity()), " INF");
  EXPECT_EQ(number_text(-std::numeric_limits<float>::infinity()), "-INF");
  EXPECT_EQ(number_text(std::numeric_limits<float>::quiet_NaN()), " NAN");
}

// Every finite bit pattern is as likely, so every exponent range is met.
TEST(NumberTextTest, RandomSinglesMatchTheExactExpansion) {
  std::mt19937 random(20240611);
  int checked = 0;
  while (checked < 100000) {
    const float value = from_bits(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(number_text(value), reference_text(value)) << std::bit_cast<std::uint32_t>(value);
    ++checked;
  }
}

// Whole values, which take a shorter way, and the values right beside
// them, which do not; up to 2^24 and past 10^7, where the exponent form starts.
TEST(NumberTextTest, WholeSinglesAndTheirNeighboursMatchTheExactExpansion) {
  for (std::int32_t whole = 0; whole <= (1 << 24) + 64; whole += whole < 3000 ? 1 : 997) {
    for (const float sign : {1.0f, -1.0f}) {
      const float value = sign * static_cast<float>(whole);
      for (const float near : {value, std::nextafter(value, 0.0f), std::nextafter(value, 2.0f * value)}) {
        ASSERT_EQ(number_text(near), reference_text(near)) << std::bit_cast<std::uint32_t>(near);
      }
    }
  }
  for (const float edge : {9999999.0f, 10000000.0f, 10000001.0f, 16777216.0f}) {
    ASSERT_EQ(number_text(edge), reference_text(edge)) << edge;
  }
}

// Values near the edges of the fixed form, where the layout changes.
TEST(NumberTextTest, SinglesAroundEveryPowerOfTenMatchTheExactExpansion) {
  for (int power = -45; power <= 38; ++power) {
    const float centre = static_cast<float>(std::pow(10.0, power));
    std::uint32_t bits = std::bit_cast<std::uint32_t>(centre);
    for (std::uint32_t delta = 0; delta < 64; ++delta) {
      for (const std::uint32_t b : {bits + delta, bits - delta}) {
        const float value = from_bits(b);
        if (!std::isfinite(value) || value <= 0) continue;
        ASSERT_EQ(number_text(value), reference_text(value)) << b;
      }
    }
  }
}

// Exact values with 5 as their eighth and last digit round up, never to
// the even neighbour.
TEST(NumberTextTest, HalfwayAtTheEighthDigitRoundsUp) {
  const SingleCase cases[] = {
      {1234562.5f, " 1234563"},   {8388607.5f, " 8388608"},  {123456.25f, " 123456.3"},
      {-123456.75f, "-123456.8"}, {12345.125f, " 12345.13"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(number_text(value), text);
}

// ---- The short ways against the general path -------------------------------

std::string general_text(float value) {
  char text[LONGEST_NUMBER_TEXT];
  return std::string(text, single_number_text_in_general(value, text));
}

// Values at the borders of the short ways: whole numbers below 10^7, and
// values from 0.01 up to 10^7, just inside and just outside, and roundings
// that carry into a new digit or out of the fixed form.
TEST(NumberTextPaths, TheShortWaysGiveWhatTheGeneralPathGivesAtTheirBorders) {
  const float edges[] = {1.0f,       9.9999995f,   99.999996f,    999999.94f, 1e6f,        8388607.5f,
                         8388608.0f, 9999999.0f,   9999999.5f,    1e7f,       1234562.5f,  123456.25f,
                         12345.125f, 1.98f,        36.32f,        149.13f,    0.85f,       4194303.75f,
                         1.5f,       2.5f,         3.14159265f,   65535.996f, 16777215.0f, 0.1f,
                         0.01f,      0.099999994f, 0.0099999998f, 0.0078125f, 0.27f,       0.05f};
  for (const float edge : edges) {
    for (const float sign : {1.0f, -1.0f}) {
      const float value = sign * edge;
      for (const float near : {value, std::nextafter(value, 0.0f), std::nextafter(value, 2.0f * value)}) {
        EXPECT_EQ(number_text(near), general_text(near)) << std::bit_cast<std::uint32_t>(near);
        EXPECT_EQ(number_text(near), reference_text(near)) << std::bit_cast<std::uint32_t>(near);
      }
    }
  }
}

// Random singles from 2^-7 up to 2^24, every exponent of the short way
// alike and those just below it, and the whole numbers among them.
TEST(NumberTextPaths, RandomShortSinglesAgreeWithTheGeneralPath) {
  std::mt19937 random(7);
  for (int i = 0; i < 300000; ++i) {
    const auto exponent_field = static_cast<std::uint32_t>(120 + random() % 31);
    const auto bits = (exponent_field << 23) | (static_cast<std::uint32_t>(random()) & 0x807FFFFF);
    float value = from_bits(bits);
    if (i % 8 == 0) value = std::trunc(value);
    ASSERT_EQ(number_text(value), general_text(value)) << std::bit_cast<std::uint32_t>(value);
  }
}

}  // namespace
}  // namespace conventions
