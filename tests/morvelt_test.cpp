// The converter's pure parts: replace-all and the new-layout check.
#include <gtest/gtest.h>

#include <string>

#include "overlay_converter/new_layout_check.h"
#include "overlay_converter/replace_all.h"
#include "tests/support/morvelt_overlay_files.h"

namespace {

using morvelt::reads_as_new_layout;
using morvelt::replace_all;
using namespace std::string_literals;

struct ReplaceCase {
  std::string find;
  std::string text;
  std::string replacement;
  std::string expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesInPlaceAndReturnsTheResult) {
  const ReplaceCase& c = GetParam();
  std::string text = c.text;
  const std::string result = replace_all(c.find, text, c.replacement);
  EXPECT_EQ(result, c.expected);
  EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest,
                         ::testing::Values(
                             // Searched again from the start: a single left-to-right pass would give "ab".
                             ReplaceCase{"ab", "abb", "a", "a"}, ReplaceCase{"aa", "aaaa", "a", "a"},
                             ReplaceCase{"x", "axbx", "yy", "ayybyy"}, ReplaceCase{"q", "abc", "z", "abc"},
                             ReplaceCase{"q", "", "z", ""}, ReplaceCase{"A", "aAa", "b", "aba"},
                             ReplaceCase{"abc", "ab", "", "ab"}, ReplaceCase{"b", "abcb", "", "ac"},
                             // The code escaping: one byte for another, the length stays 2.
                             ReplaceCase{"\r", "\r\0"s, "\x01", "\x01\0"s},
                             ReplaceCase{"\0"s, "\x01\0"s, "\x02", "\x01\x02"},
                             ReplaceCase{"\x02", "\x02\x02", "\0"s, "\0\0"s},
                             ReplaceCase{"\x01", "A\x01", "\r", "A\r"},
                             // A search that would never end replaces nothing and gives the text back.
                             ReplaceCase{"a", "aaa", "a", "aaa"}, ReplaceCase{"a", "banana", "ba", "banana"},
                             ReplaceCase{"", "abc", "x", "abc"}, ReplaceCase{"", "abc", "", "abc"},
                             // A one-byte find that is not there, where the search would never end too.
                             ReplaceCase{"a", "xyz", "a", "xyz"}, ReplaceCase{"a", "xyz", "ba", "xyz"}));

// The steps as they read: a find that the replacement holds gives the text
// back; otherwise the first occurrence is replaced, searching again from
// the start, until there is none.
std::string replaced_step_by_step(const std::string& find, std::string text, const std::string& replacement) {
  if (replacement.find(find) != std::string::npos) return text;
  for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find)) {
    text = text.substr(0, at) + replacement + text.substr(at + find.size());
  }
  return text;
}

// Every one-byte find and replacement over short texts of the bytes that
// the code escaping meets, and a few others.
TEST(ReplaceAllSteps, OneByteFindsOverShortTexts) {
  const std::string bytes = "\0\x01\x02\rA"s;
  for (const char find : bytes) {
    for (const char replacement : bytes) {
      for (std::size_t length = 0; length <= 3; ++length) {
        std::size_t count = 1;
        for (std::size_t i = 0; i < length; ++i) count *= bytes.size();
        for (std::size_t k = 0; k < count; ++k) {
          std::string text;
          for (std::size_t i = 0, rest = k; i < length; ++i, rest /= bytes.size())
            text += bytes[rest % bytes.size()];
          const std::string expected = replaced_step_by_step({find}, text, {replacement});
          std::string in_place = text;
          ASSERT_EQ(replace_all({&find, 1}, in_place, {&replacement, 1}), expected);
          ASSERT_EQ(in_place, expected);
        }
      }
    }
  }
}

// ---- The new-layout check ---------------------------------------------------

const std::string NEW = morvelt_test::new_layout(morvelt_test::sample_overlay());
const std::string OLD = morvelt_test::old_layout(morvelt_test::sample_overlay());

TEST(NewLayoutCheck, TellsTheTwoLayoutsApart) {
  EXPECT_EQ(morvelt_test::count_lines(OLD), 1015u);
  EXPECT_EQ(morvelt_test::count_lines(NEW), 1019u);
  EXPECT_TRUE(reads_as_new_layout(NEW));
  EXPECT_FALSE(reads_as_new_layout(OLD));
  EXPECT_FALSE(reads_as_new_layout(""));
}

TEST(NewLayoutCheck, FollowsTheReadingRulesAcrossChunks) {
  // One byte at a time: every put-back falls on a chunk's first byte.
  for (const std::string* bytes : {&NEW, &OLD}) {
    std::size_t at = 0;
    const bool result = reads_as_new_layout([&]() -> std::string_view {
      if (at == bytes->size()) return {};
      return std::string_view(*bytes).substr(at++, 1);
    });
    EXPECT_EQ(result, bytes == &NEW);
  }
  // NULs are dropped, and the data ends at a byte 26.
  std::string with_nuls = NEW;
  with_nuls.insert(with_nuls.find(" 1 \r\n"), "\0\0"s);
  with_nuls.insert(1, "\0"s);
  EXPECT_TRUE(reads_as_new_layout(with_nuls));
  EXPECT_TRUE(reads_as_new_layout(NEW + "\x1a garbage after the end mark\r\n"));
}

TEST(NewLayoutCheck, RefusesAnythingElse) {
  const std::size_t first_code_line = NEW.find(" 1 \r\n");
  std::string short_zone = NEW;
  short_zone.erase(first_code_line - 1, 1);  // 11 blanks after two printable bytes
  std::string other_number = NEW;
  other_number[first_code_line + 1] = '2';
  const std::string two_values_on_a_line = "7 " + NEW;
  std::string line_feeds_alone = NEW;
  for (std::size_t at = line_feeds_alone.find("\r\n"); at != std::string::npos;
       at = line_feeds_alone.find("\r\n", at)) {
    line_feeds_alone.erase(at, 1);
  }
  const std::string cases[] = {
      NEW + "\r\n",                   // an empty line after the last value
      NEW + "5 \r\n",                 // one value too many
      NEW.substr(0, NEW.size() - 2),  // still reads: the last field ends at the end of data
      NEW.substr(0, NEW.rfind("\r\n", NEW.size() - 3) + 2),  // the last value missing
      short_zone,
      other_number,
      two_values_on_a_line,
      line_feeds_alone,
  };
  const bool expected[] = {false, false, true, false, false, false, false, false};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(reads_as_new_layout(cases[k]), expected[k]) << "case " << k;
  }
}

TEST(NewLayoutCheck, CountsControlBytesOfACodeAsNoColumn) {
  // A code line of two control bytes carries 14 blanks, one of a control
  // byte and a letter 13, and two letters 12.
  morvelt_test::OldOverlay overlay = morvelt_test::sample_overlay();
  overlay.code_lines[0] = "\x03\x04";
  overlay.code_lines[1] = "\x03Q";
  overlay.code_lines[2] = "\nQ";  // a line feed inside a line does not end it
  const std::string bytes = morvelt_test::new_layout(overlay);
  EXPECT_NE(bytes.find("\x03\x04" + std::string(14, ' ') + " 1 \r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\x03Q" + std::string(13, ' ') + " 1 \r\n"), std::string::npos);
  EXPECT_NE(bytes.find("D3" + std::string(12, ' ') + " 1 \r\n"), std::string::npos);
  EXPECT_TRUE(reads_as_new_layout(bytes));
}

}  // namespace
