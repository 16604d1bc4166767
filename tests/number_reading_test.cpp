// The number-reading rule: texts to values, errors and where reading stopped.
#include "conventions/number_reading.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "numbers/number_reading_paths.h"

namespace conventions {
namespace {

constexpr NumberType DOUBLE = NumberType::DOUBLE;
constexpr NumberType SINGLE = NumberType::SINGLE;
constexpr NumberType INT16 = NumberType::INT16;

// One text, read for one target: the value and the end, or an error.
struct Case {
  std::string text;
  NumberType target;
  double value;
  std::size_t end;
  std::optional<ErrorNumber> error = std::nullopt;
};

Case fails(std::string text, NumberType target, ErrorNumber error) {
  return Case{std::move(text), target, 0, 0, error};
}

// The error that reading raises, if any.
std::optional<ErrorNumber> error_of(std::string_view text, NumberType target) {
  try {
    read_number(text, target);
  } catch (const RunTimeError& error) {
    return error.number();
  }
  return std::nullopt;
}

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" target " + std::to_string(static_cast<int>(c.target)));
    if (c.error) {
      EXPECT_EQ(error_of(c.text, c.target), c.error);
      continue;
    }
    ReadNumber read;
    ASSERT_NO_THROW(read = read_number(c.text, c.target));
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.end, c.end);
    EXPECT_FALSE(read.value == 0 && std::signbit(read.value)) << "negative zero";
  }
}

TEST(NumberReadingTest, DecimalNumbers) {
  check({
      {" 2.5", DOUBLE, 2.5, 4},
      {"-.25", DOUBLE, -0.25, 4},
      {"1.234568E+07", DOUBLE, 12345680, 12},
      {"1e3", DOUBLE, 1000, 3},
      {"1D3", DOUBLE, 1000, 3},
      {"1d-3", DOUBLE, 0.001, 4},
      {"+.5", DOUBLE, 0.5, 3},
      {"1.5E", DOUBLE, 1.5, 4},
      {"1.5E+", DOUBLE, 1.5, 5},
      {"0000000000000000000000000000012", DOUBLE, 12, 31},
      {"0.000123", DOUBLE, 0.000123, 8},
  });
}

// Blanks, tabs, 13 and 10 are skipped in front of and inside a decimal
// number; the first byte that cannot continue it ends it.
TEST(NumberReadingTest, BlanksAreSkippedAndTheFirstOtherByteEndsTheNumber) {
  check({
      {"1 2 3", DOUBLE, 123, 5},
      {"\t-\r1\n.5 e 2", DOUBLE, -150, 11},
      {"\r12", DOUBLE, 12, 3},
      {"- 5", DOUBLE, -5, 3},
      {"12 ", DOUBLE, 12, 3},
      {"12abc", DOUBLE, 12, 2},
      {"12 abc", DOUBLE, 12, 3},
      {"abc", DOUBLE, 0, 0},
      {"  abc", DOUBLE, 0, 2},
      {"", DOUBLE, 0, 0},
      {"   ", DOUBLE, 0, 3},
      {".", DOUBLE, 0, 1},
      {"-", DOUBLE, 0, 1},
      {"E5", DOUBLE, 0, 2},
      {"1..5", DOUBLE, 1, 2},
      {"1.5.2", DOUBLE, 1.5, 3},
      {"1-2", DOUBLE, 1, 1},
      {"1,5", DOUBLE, 1, 1},
      {"1E+-5", DOUBLE, 1, 3},
      {"1E5.5", DOUBLE, 100000, 3},
      {"1E5E5", DOUBLE, 100000, 3},
      {std::string("12\0"
                   "3",
                   4),
       DOUBLE, 12, 2},
  });
}

TEST(NumberReadingTest, HexadecimalAndOctalNumbers) {
  check({
      {"&HFFFF", DOUBLE, -1, 6},
      {"&H8000", DOUBLE, -32768, 6},
      {"&h7fff", DOUBLE, 32767, 6},
      {" &HaB", DOUBLE, 171, 5},
      {"&H0FFFF", DOUBLE, -1, 7},  // leading zeros do not widen it
      {"&H10000", DOUBLE, 65536, 7},
      {"&HFFFFF", DOUBLE, 1048575, 7},
      {"&HFFFFFFFF", DOUBLE, -1, 10},
      {"&H80000000", DOUBLE, -2147483648.0, 10},
      {"&H0000000000000001", DOUBLE, 1, 18},
      {"&H", DOUBLE, 0, 2},
      {"&HG", DOUBLE, 0, 2},
      {"&H1 2", DOUBLE, 1, 3},  // nothing is skipped between the digits
      {"&o777", DOUBLE, 511, 5},
      {"&777", DOUBLE, 511, 4},
      {"&O8", DOUBLE, 0, 2},
      {"&178", DOUBLE, 15, 3},
      {"&177777", DOUBLE, -1, 7},
      {"&17777777777", DOUBLE, 2147483647, 12},
      {"&37777777777", DOUBLE, -1, 12},
      {"&HFFFF", INT16, -1, 6},
      {"&HFFFFFFFF", INT16, -1, 10},
      {"&H7FFFFFFF", SINGLE, 2147483648.0, 10},
      fails("&H100000000", DOUBLE, OVERFLOW_ERROR),
      fails("&H123456789ABCDEF0123", DOUBLE, OVERFLOW_ERROR),
      fails("&H10000000000000001", DOUBLE, OVERFLOW_ERROR),  // 2^64 + 1
      fails("&40000000000", DOUBLE, OVERFLOW_ERROR),
      fails("&H10000", INT16, OVERFLOW_ERROR),
  });
}

TEST(NumberReadingTest, TypeMarks) {
  check({
      {"12%", DOUBLE, 12, 3},
      {"12 %", DOUBLE, 12, 4},
      {"-32768%", DOUBLE, -32768, 7},
      {"40000&", DOUBLE, 40000, 6},
      {"-2147483648&", DOUBLE, -2147483648.0, 12},
      {"1.5#", DOUBLE, 1.5, 4},
      {"1.5!", DOUBLE, 1.5, 4},
      {"1E3#", DOUBLE, 1000, 4},
      {"1.2345@", DOUBLE, 1.2345, 7},
      {"12@", DOUBLE, 12, 3},
      {"12%%", DOUBLE, 12, 3},  // one mark only
      {"1.5x", DOUBLE, 1.5, 3},
      {"&HFFFF%", DOUBLE, -1, 7},
      {"&H10000&", DOUBLE, 65536, 8},
      {"&H10#", DOUBLE, 16, 5},
      {"&H10 %", DOUBLE, 16, 4},  // a mark must follow the digits directly
      {"%", DOUBLE, 0, 1},        // behind a number without digits, which is 0
      fails("12.5%", DOUBLE, TYPE_MISMATCH),
      fails("1E2%", DOUBLE, TYPE_MISMATCH),
      fails("40000%", DOUBLE, TYPE_MISMATCH),
      fails("32768%", INT16, TYPE_MISMATCH),
      fails("2147483648&", DOUBLE, TYPE_MISMATCH),
      fails("1.5&", DOUBLE, TYPE_MISMATCH),
      fails("1.23456@", DOUBLE, TYPE_MISMATCH),
      fails("1E2@", DOUBLE, TYPE_MISMATCH),
      fails("&H10000%", DOUBLE, TYPE_MISMATCH),
      fails("1E400%", DOUBLE, OVERFLOW_ERROR),  // the value is evaluated first
  });
}

// Whole numbers in range are taken as they are; others round half to even.
TEST(NumberReadingTest, SixteenBitTargetsRoundHalfToEven) {
  check({
      {"32767", INT16, 32767, 5},
      {"-32768", INT16, -32768, 6},
      {"2.5", INT16, 2, 3},
      {"3.5", INT16, 4, 3},
      {"-2.5", INT16, -2, 4},
      {"12.5", INT16, 12, 4},
      {"13.5", INT16, 14, 4},
      {"2.5000001", INT16, 3, 9},
      {"-0.4", INT16, 0, 4},
      {"-32768.5", INT16, -32768, 8},
      {"1.5E1", INT16, 15, 5},
      fails("40000", INT16, OVERFLOW_ERROR),
      fails("32768", INT16, OVERFLOW_ERROR),
      fails("32767.5", INT16, OVERFLOW_ERROR),
      fails("-32769", INT16, OVERFLOW_ERROR),
      fails("1E10", INT16, OVERFLOW_ERROR),
  });
}

TEST(NumberReadingTest, RangeLimitsOfTheDoubleAndSingleTargets) {
  check({
      {"1.7976931348623157E308", DOUBLE, DBL_MAX, 22},
      {"1E-320", DOUBLE, 1e-320, 6},
      {"4.9E-324", DOUBLE, 4.9e-324, 8},
      {"3E-324", DOUBLE, 4.9e-324, 6},
      {"2E-324", DOUBLE, 0, 6},
      {"-1E-400", DOUBLE, 0, 7},
      {"1E-99999", DOUBLE, 0, 8},
      {"0E99999", DOUBLE, 0, 7},
      {"3.4028235E38", SINGLE, FLT_MAX, 12},
      {"0.1", SINGLE, static_cast<double>(0.1f), 3},
      {"16777217", SINGLE, 16777216, 8},
      {"1E-46", SINGLE, 0, 5},
      {"1.4E-45", SINGLE, static_cast<double>(FLT_TRUE_MIN), 7},
      fails("1.8E308", DOUBLE, OVERFLOW_ERROR),
      fails("-1E309", DOUBLE, OVERFLOW_ERROR),
      fails("1E99999", DOUBLE, OVERFLOW_ERROR),
      fails("3.5E38", SINGLE, OVERFLOW_ERROR),
      fails("-1E39", SINGLE, OVERFLOW_ERROR),
  });
}

// Only the first 19 significant digits count; later ones move the point and
// are cut off, not rounded.
TEST(NumberReadingTest, NineteenSignificantDigits) {
  check({
      {"1234567890123456789", DOUBLE, 1234567890123456789.0, 19},
      {"12345678901234567890000", DOUBLE, 1.234567890123456789e22, 23},
      {"0.00000000001234567890123456789", DOUBLE, 1.234567890123456789e-11, 31},
      // 2^63 + 1024 lies halfway between two doubles: as a 19-digit
      // mantissa it goes to the even one, and the cut digit 5 behind the
      // point does not move it off the halfway point.
      {"9223372036854776832", DOUBLE, 9223372036854775808.0, 19},
      {"9223372036854776832.5", DOUBLE, 9223372036854775808.0, 21},
      {"9223372036854776833", DOUBLE, 9223372036854777856.0, 19},
      // The same with the cut digit 9 in front of the point.
      {"73786976294854696969", DOUBLE, 73786976294854688768.0, 20},
  });
}

// An exponent above 32767 counts as 32767, before the digits move the point.
TEST(NumberReadingTest, TheExponentIsClampedBeforeThePointMoves) {
  const std::string zeros(32500, '0');
  check({
      {"." + zeros + "1E32800", DOUBLE, 1e266, 32508},
      {"." + zeros + "1E-32800", DOUBLE, 0, 32509},
      {"1" + zeros + "E-40000", DOUBLE, 1e-267, 32508},
  });
}

TEST(NumberReadingTest, ParseNumberGivesTheValueAlone) {
  EXPECT_EQ(parse_number(" 2.5 ", SINGLE), 2.5);
  EXPECT_EQ(parse_number("13.5", INT16), 14);
}

TEST(NumberReadingTest, RoundToInt16) {
  EXPECT_EQ(round_to_int16(0.5), 0);
  EXPECT_EQ(round_to_int16(1.5), 2);
  EXPECT_EQ(round_to_int16(-1.5), -2);
  EXPECT_EQ(round_to_int16(-0.5000001), -1);
  EXPECT_EQ(round_to_int16(32767.4999), 32767);
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {32767.5, -32768.6, 1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    try {
      round_to_int16(bad);
      ADD_FAILURE() << bad;
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number(), OVERFLOW_ERROR) << bad;
    }
  }
}

// At most 128 characters are read: from the start of a shorter text, or
// after the front blanks, tabs and line feeds of a longer one.
TEST(NumberReadingTest, ValueOfTextReadsAtMost128Characters) {
  EXPECT_EQ(value_of_text("42"), 42);
  EXPECT_EQ(value_of_text(""), 0);
  EXPECT_EQ(value_of_text(std::string(125, ' ') + "42"), 42);
  EXPECT_EQ(value_of_text("1" + std::string(200, '0')), 1e127);
  EXPECT_EQ(value_of_text(std::string(50, ' ') + "\t\n1" + std::string(200, '0')), 1e127);
  EXPECT_EQ(value_of_text(std::string(300, ' ') + "7"), 7);
  // The front is taken off a longer text only: then 13 is not a front blank
  // and the 128 characters start with it.
  EXPECT_EQ(value_of_text("\r" + std::string(127, ' ') + "5"), 0);
  EXPECT_EQ(value_of_text("\r" + std::string(126, ' ') + "5"), 5);
}

// ---- Random texts against the C library's correctly rounded conversion ----

class RandomNumberText {
 public:
  explicit RandomNumberText(unsigned seed) : random_(seed) {}

  // A plain decimal text: up to 19 digits, a point somewhere, an exponent.
  std::string next() {
    const int digit_count = pick(1, 19);
    std::string digits;
    for (int i = 0; i < digit_count; ++i) digits += static_cast<char>('0' + pick(i == 0 ? 1 : 0, 9));
    const int point = pick(0, digit_count);
    std::string text = (pick(0, 1) != 0 ? "-" : "") + digits.substr(0, static_cast<std::size_t>(point)) +
                       "." + digits.substr(static_cast<std::size_t>(point));
    const int range = pick(0, 2);  // small, single-sized or double-sized exponents
    const int exponent = range == 0 ? pick(-25, 25) : range == 1 ? pick(-50, 45) : pick(-345, 310);
    return text + "e" + std::to_string(exponent);
  }
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  std::mt19937 random_;
};

TEST(NumberReadingTest, RandomTextsRoundLikeStrtod) {
  RandomNumberText texts(7);
  for (int i = 0; i < 50000; ++i) {
    const std::string text = texts.next();
    SCOPED_TRACE(text);
    const double expected = std::strtod(text.c_str(), nullptr);
    if (std::isinf(expected)) {
      EXPECT_EQ(error_of(text, DOUBLE), OVERFLOW_ERROR);
      continue;
    }
    ASSERT_EQ(read_number(text, DOUBLE).value, expected == 0 ? 0 : expected);
    // The single target rounds the double value once more.
    const auto single = static_cast<float>(expected);
    if (std::isinf(single)) {
      EXPECT_EQ(error_of(text, SINGLE), OVERFLOW_ERROR);
    } else {
      ASSERT_EQ(read_number(text, SINGLE).value, static_cast<double>(single));
    }
    if (std::fabs(expected) < 32767) {
      ASSERT_EQ(read_number(text, INT16).value, std::nearbyint(expected));
    }
  }
}

// Blanks between the characters change nothing but the end.
TEST(NumberReadingTest, RandomBlanksInsideChangeNothing) {
  RandomNumberText texts(11);
  const char blanks[] = {' ', '\t', '\r', '\n'};
  for (int i = 0; i < 5000; ++i) {
    const std::string text = texts.next();
    if (std::isinf(std::strtod(text.c_str(), nullptr))) continue;
    std::string spaced;
    for (char c : text) {
      spaced += c;
      while (texts.pick(0, 2) == 0) spaced += blanks[texts.pick(0, 3)];
    }
    spaced += "x";
    SCOPED_TRACE(spaced);
    const ReadNumber plain = read_number(text, DOUBLE);
    const ReadNumber read = read_number(spaced, DOUBLE);
    ASSERT_EQ(read.value, plain.value);
    ASSERT_EQ(read.end, spaced.size() - 1);
  }
}

TEST(NumberReadingTest, RandomHexadecimalTextsKeepTheirBits) {
  std::mt19937 random(3);
  for (int i = 0; i < 5000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random()) >> (random() % 32);
    char text[16];
    std::snprintf(text, sizeof text, "&H%X", bits);
    const double expected = bits <= 0xFFFF ? static_cast<std::int16_t>(static_cast<std::uint16_t>(bits))
                                           : static_cast<std::int32_t>(bits);
    ASSERT_EQ(parse_number(text, DOUBLE), expected) << text;
    std::snprintf(text, sizeof text, "&O%o", bits);
    ASSERT_EQ(parse_number(text, DOUBLE), expected) << text;
  }
}

// ---- The short plain decimal's fast path against the general rule --------

// What reading gives, as text: the value and the end, or the error.
std::string outcome(ReadNumber (*reader)(std::string_view, NumberType, Where), std::string_view text,
                    NumberType target) {
  try {
    const ReadNumber read = reader(text, target, CONVENTIONS_HERE);
    char value[40];
    std::snprintf(value, sizeof value, "%a", read.value);
    return std::string(value) + " end " + std::to_string(read.end);
  } catch (const RunTimeError& error) {
    return "error " + std::to_string(static_cast<int>(error.number()));
  }
}

void expect_same_as_general(std::string_view text) {
  for (const NumberType target : {DOUBLE, SINGLE, INT16}) {
    ASSERT_EQ(outcome(read_number, text, target), outcome(read_number_in_general, text, target))
        << "text \"" << text << "\" target " << static_cast<int>(target);
  }
  if (double plain = 0; read_plain_decimal(text, plain)) {
    ASSERT_EQ(plain, read_number_in_general(text, DOUBLE).value) << text;
  }
}

// Texts on both sides of the fast path's borders: the digit count, signs,
// points, zeros and whatever a plain decimal cannot hold.
TEST(PlainDecimalTest, TakesExactlyTheShortPlainDecimalsAndGivesTheRulesValue) {
  const struct {
    std::string text;
    bool plain;
  } cases[] = {
      {"157", true},
      {"-1.98", true},
      {"+.85", true},
      {"12.", true},
      {"-0", true},
      {"0.000", true},
      {"-.000000000000001", true},
      {"999999999999999", true},
      {"99999999999999.9", true},
      {".999999999999999", true},
      {"000000000000001", true},
      {"32767", true},
      {"32768", true},
      {"-32768.5", true},
      {"2.5", true},
      {"340282356779733661637539395458142568448", false},
      {"1000000000000000", false},
      {".1000000000000000", false},
      {"0000000000000001", false},
      {"", false},
      {"-", false},
      {".", false},
      {"+.", false},
      {"--1", false},
      {"1.2.3", false},
      {"1e3", false},
      {"1D3", false},
      {"12%", false},
      {"12#", false},
      {" 12", true},
      {" \t\n-12.5 \t\r\n", true},
      {" 2.5 ", true},
      {"\r12", false},
      {"- 12", false},
      {"1 2", false},
      {"1. 2", false},
      {"  ", false},
      {" - ", false},
      {"&H10", false},
      {"&17", false},
      {"12abc", false},
  };
  for (const auto& [text, plain] : cases) {
    SCOPED_TRACE(text);
    double value = 0;
    EXPECT_EQ(read_plain_decimal(text, value), plain);
    expect_same_as_general(text);
  }
  double value = 0;
  ASSERT_TRUE(read_plain_decimal("-0", value));
  EXPECT_TRUE(std::signbit(value));
  ASSERT_TRUE(read_plain_decimal("-1.98", value));
  EXPECT_EQ(value, -1.98);
  ASSERT_TRUE(read_plain_decimal(".000000000000001", value));
  EXPECT_EQ(value, 1e-15);
}

// Random texts of the fast path's shape, and a digit or two past it, with
// blanks around them now and then.
TEST(PlainDecimalTest, RandomShortDecimalsReadAsTheGeneralRuleReadsThem) {
  std::mt19937 random(15);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int i = 0; i < 200000; ++i) {
    const int digit_count = pick(1, 17);
    std::string text = pick(0, 2) == 0 ? "" : pick(0, 1) == 0 ? "-" : "+";
    const int point = pick(0, 3) == 0 ? -1 : pick(0, digit_count);
    for (int d = 0; d < digit_count; ++d) {
      if (d == point) text += '.';
      // Zeros often, so that leading and trailing zeros are met.
      text += static_cast<char>('0' + (pick(0, 3) == 0 ? 0 : pick(0, 9)));
    }
    if (point == digit_count) text += '.';
    // Blanks around it now and then; a 13 in front is no front blank.
    const char blanks[] = {' ', '\t', '\n', '\r'};
    while (pick(0, 3) == 0) text.insert(text.begin(), blanks[pick(0, 3)]);
    while (pick(0, 3) == 0) text += blanks[pick(0, 3)];
    expect_same_as_general(text);
  }
}

// The front of a plain decimal in a text file's buffer, where 16 bytes are
// at hand, is read eight digits at a time: it must end where, and give
// what, the front read a byte at a time gives. Each front of up to 15 bytes
// is read alone, a byte at a time, and with 16 bytes behind it of one that
// ends it.
TEST(PlainDecimalTest, EightDigitsAtATimeReadAsOneAtATime) {
  struct Read {
    bool taken = false;
    PlainDecimal decimal;
    std::ptrdiff_t end = 0;
    bool operator==(const Read& other) const {
      return taken == other.taken &&
             (!taken ||
              (decimal.digits == other.decimal.digits && decimal.behind_point == other.decimal.behind_point &&
               decimal.negative == other.decimal.negative && end == other.end));
    }
  };
  const auto read = [](const std::string& bytes) {
    Read result;
    const char* first = bytes.data();
    result.taken = read_plain_decimal_front(first, bytes.data() + bytes.size(), result.decimal);
    result.end = first - bytes.data();
    return result;
  };
  const auto expect_same = [&](const std::string& front) {
    ASSERT_LT(front.size(), 16u);
    const Read one_at_a_time = read(front);
    for (const char ender : {' ', '\r', ',', 'E', '%', '\0', '-', 'x'}) {
      ASSERT_TRUE(read(front + std::string(16, ender)) == one_at_a_time) << front << " ender " << int{ender};
    }
  };
  for (const char* front : {"",
                            "-",
                            "+",
                            ".",
                            "-.",
                            "+.5",
                            "1",
                            "-1",
                            "157",
                            "-155.36",
                            "1234567",
                            "12345678",
                            "1234567.",
                            ".1234567",
                            "1234567.1234567",
                            "123456.12345678",
                            "12.5.7",
                            "00000000.5",
                            "0.0000000",
                            "9999999.9999999",
                            "-0",
                            "5e3"}) {
    expect_same(front);
  }
  std::mt19937 random(88);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int i = 0; i < 100000; ++i) {
    std::string front = pick(0, 2) == 0 ? "" : pick(0, 1) == 0 ? "-" : "+";
    const int digit_count = pick(0, 14 - static_cast<int>(front.size()));
    const int point = pick(0, 2) == 0 ? -1 : pick(0, digit_count);
    for (int d = 0; d <= digit_count; ++d) {
      if (d == point) front += '.';
      if (d < digit_count) front += static_cast<char>('0' + (pick(0, 3) == 0 ? 0 : pick(0, 9)));
    }
    expect_same(front);
  }
}

}  // namespace
}  // namespace conventions
