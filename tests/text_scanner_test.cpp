// The text scanner: the field rule and the line rule over bytes that come in
// chunks. Every case is read with its bytes cut at every pair of positions
// and one byte a chunk, by one scanner and by a new scanner per read that
// goes on from where the last one stopped: where the chunks are cut never
// changes what is read.
#include "conventions/text_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace conventions {
namespace {

using namespace std::string_literals;

constexpr ScanStatus VALUE = ScanStatus::VALUE;
constexpr ScanStatus END = ScanStatus::END_OF_DATA;
constexpr ScanStatus TOO_LONG = ScanStatus::TOO_LONG;

// The pieces in turn, each in one buffer that the next piece overwrites, as
// a transfer buffer is refilled.
class Pieces final : public ChunkSource {
 public:
  Pieces(std::string_view bytes, const std::vector<std::size_t>& cuts) : buffer_(bytes.size(), '#') {
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
      if (cut > from) pieces_.push_back(bytes.substr(from, cut - from));
      from = std::max(from, cut);
    }
    if (from < bytes.size()) pieces_.push_back(bytes.substr(from));
  }

  std::string_view next_chunk() override {
    std::fill(buffer_.begin(), buffer_.end(), '#');
    if (next_ == pieces_.size()) return current_ = {};
    const std::string_view piece = pieces_[next_++];
    std::copy(piece.begin(), piece.end(), buffer_.begin());
    return current_ = std::string_view(buffer_).substr(0, piece.size());
  }
  std::string_view current() const { return current_; }

 private:
  std::vector<std::string_view> pieces_;
  std::size_t next_ = 0;
  std::string buffer_;
  std::string_view current_;
};

// One call and what it gives: 'N' a numeric field, 'L' a line, 'E' the end
// of the data is next.
struct Read {
  char kind;
  std::string text = {};
  ScanStatus status = VALUE;
};

std::string described(const std::vector<Read>& reads) {
  std::string all;
  for (const Read& read : reads) {
    all += read.kind;
    all += read.status == VALUE ? "" : read.status == END ? "(end)" : "(too long)";
    if ((read.kind == 'N' || read.kind == 'L') && read.status == VALUE) {
      all += " [";
      for (const char c : read.text) {
        all += static_cast<unsigned char>(c) < 32 ? "\\" + std::to_string(c) : std::string(1, c);
      }
      all += "]";
    }
    all += "; ";
  }
  return all;
}

// The reads of `expected`, done on `bytes` cut at `cuts`.
std::vector<Read> read_back(std::string_view bytes, const std::vector<std::size_t>& cuts,
                            const std::vector<Read>& expected, bool scanner_per_read) {
  Pieces pieces(bytes, cuts);
  std::vector<Read> got;
  std::size_t position = 0;
  bool ended = false;
  TextScanner whole(pieces);
  for (const Read& read : expected) {
    TextScanner fresh(pieces, pieces.current(), position, ended);
    TextScanner& scanner = scanner_per_read ? fresh : whole;
    Read result{read.kind};
    if (read.kind == 'E') {
      if (!scanner.at_end_of_data()) result.kind = 'e';  // not at the end
    } else {
      result.status = read.kind == 'N' ? scanner.number_field() : scanner.text_line();
      if (result.status == VALUE) result.text = scanner.text();
    }
    position = scanner.position();
    ended = scanner.ended();
    got.push_back(result);
  }
  return got;
}

// Every cut of `bytes` at one or two positions, and one byte a chunk.
std::vector<std::vector<std::size_t>> every_cut(std::size_t size) {
  std::vector<std::vector<std::size_t>> cuts;
  for (std::size_t i = 0; i <= size; ++i) {
    for (std::size_t j = i; j <= size; ++j) cuts.push_back({i, j});
  }
  std::vector<std::size_t> bytewise;
  for (std::size_t i = 1; i < size; ++i) bytewise.push_back(i);
  cuts.push_back(bytewise);
  return cuts;
}

struct ScanCase {
  const char* what;
  std::string bytes;
  std::vector<Read> reads;
};

TEST(TextScanner, CutsOfTheChunksChangeNothing) {
  const ScanCase cases[] = {
      // The field rule.
      {"a printed number", " 2.5 \r\n", {{'N', "2.5"}, {'N', "", END}}},
      {"two fields on a line", "1 2\r\n", {{'N', "1"}, {'N', "2"}, {'L', "", END}}},
      {"commas", "1,2\r\n3", {{'N', "1"}, {'N', "2"}, {'N', "3"}, {'E'}}},
      {"blanks then a comma", "  7  ,8\r\n", {{'N', "7"}, {'N', "8"}, {'E'}}},
      {"blanks then other bytes", "7  x\r\n", {{'N', "7"}, {'L', "x"}}},
      {"a blank, a comma and a field", "5 , 6", {{'N', "5"}, {'N', "6"}, {'E'}}},
      {"lines ending in 10 alone", "1.5\n2.5\n", {{'N', "1.5\n2.5\n"}, {'E'}}},
      {"an empty line is an empty field", "\r\n5\r\n", {{'N', ""}, {'N', "5"}}},
      {"a 13 behind 10s is dropped in a field", "1\n\n\r2\r\n", {{'N', "1\n\n2"}, {'E'}}},
      {"only the first 13 behind 10s", "5\n\r\r\n", {{'N', "5\n"}, {'E'}}},
      {"a 13 not followed by 10", "5\r\r\n", {{'N', "5"}, {'L', ""}, {'E'}}},
      {"a tab is no blank", "\t3\r\n", {{'N', "\t3"}}},
      {"NULs are dropped in a field", "a\0b\0,c"s, {{'N', "ab"}, {'N', "c"}}},
      {"blanks only", "   ", {{'N', "", END}, {'L', "", END}}},
      {"trailing blanks to the end", "5   ", {{'N', "5"}, {'E'}}},
      {"byte 26 in a field",
       "12\x1A"
       "34",
       {{'N', "12"}, {'N', "", END}, {'L', "", END}}},
      {"byte 26 behind a field's 13",
       "1\r\x1A"
       "\n",
       {{'N', "1"}, {'E'}, {'L', "", END}}},
      // What ends a field, with a line in front so that the field lies in a
      // chunk at hand.
      {"byte 26 behind a field's blanks", "a\r\n1  \x1A", {{'L', "a"}, {'N', "1"}, {'E'}, {'L', "", END}}},
      {"byte 26 behind the blanks and 13", "a\r\n1 \r\x1A", {{'L', "a"}, {'N', "1"}, {'E'}}},
      {"a lone 13 behind the blanks", "a\r\n5 \rx\r\n", {{'L', "a"}, {'N', "5"}, {'L', "x"}, {'E'}}},
      {"a lone 13 behind the field", "a\r\n5\rx\r\n", {{'L', "a"}, {'N', "5"}, {'L', "x"}, {'E'}}},
      {"other bytes behind the blanks", "a\r\n7  x\r\n", {{'L', "a"}, {'N', "7"}, {'L', "x"}, {'E'}}},
      {"blanks, a comma, blanks", "a\r\n5 , 6 ,7", {{'L', "a"}, {'N', "5"}, {'N', "6"}, {'N', "7"}, {'E'}}},
      // The line rule.
      {"a lone 13 ends a line", "a\rb\r\n", {{'L', "a"}, {'L', "b"}, {'L', "", END}}},
      {"NULs are dropped in a line", "a\0b\r\n\0"s, {{'L', "ab"}, {'L', ""}, {'L', "", END}}},
      {"a 13 behind 10s stays in the line", "a\n\n\rb\r\nc", {{'L', "a\n\n\rb"}, {'L', "c"}, {'E'}}},
      {"a last line without its end", "abc", {{'L', "abc"}, {'L', "", END}}},
      {"byte 26 ends the data for good",
       "abc\x1A"
       "def\r\n",
       {{'L', "abc"}, {'E'}, {'L', "", END}, {'N', "", END}}},
      {"byte 26 at once", "\x1A", {{'N', "", END}, {'L', "", END}}},
      {"nothing at all", "", {{'E'}, {'L', "", END}, {'N', "", END}}},
      {"blanks, commas and quotes stay in a line", " a, \"b\" \r\n", {{'L', " a, \"b\" "}}},
      {"one line feed after the line end is taken", "x\r\n\ny\r\n", {{'L', "x"}, {'L', "\ny"}, {'E'}}},
      {"empty lines", "\r\n\r\n\r", {{'L', ""}, {'L', ""}, {'L', ""}, {'E'}}},
      // Both rules on the same bytes.
      {"a field, then the rest of its line", "3 x y\r\nz", {{'N', "3"}, {'L', "x y"}, {'N', "z"}, {'E'}}},
      {"a line, then fields", "ab\r\n 1,2 \r\n", {{'L', "ab"}, {'N', "1"}, {'N', "2"}, {'E'}}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = described(c.reads);
    for (const auto& cuts : every_cut(c.bytes.size())) {
      for (const bool scanner_per_read : {false, true}) {
        ASSERT_EQ(described(read_back(c.bytes, cuts, c.reads, scanner_per_read)), expected)
            << "cut at " << ::testing::PrintToString(cuts)
            << (scanner_per_read ? ", a scanner per read" : "");
      }
    }
  }
}

// A text holds at most 32 767 bytes; NULs do not count. A longer one is
// taken up to its first byte too many, and reading goes on behind it.
TEST(TextScanner, TheLongestText) {
  const std::string longest(LONGEST_TEXT, 'y');
  const ScanCase cases[] = {
      {"the longest line", longest + "\r\n", {{'L', longest}, {'E'}}},
      {"the longest field", longest + " \r\n", {{'N', longest}, {'E'}}},
      {"the longest line and NULs", "\0"s + longest + "\0\r\n"s, {{'L', longest}, {'E'}}},
      {"a line of one byte more", longest + "xz\r\n", {{'L', "", TOO_LONG}, {'L', "z"}, {'E'}}},
      {"a field of one byte more", longest + "xz,1", {{'N', "", TOO_LONG}, {'N', "z"}, {'N', "1"}}},
      {"a line without its end", longest + "x", {{'L', "", TOO_LONG}, {'E'}}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = described(c.reads);
    const std::size_t size = c.bytes.size();
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, LONGEST_TEXT - 1,
                                  LONGEST_TEXT, LONGEST_TEXT + 1, size - 2, size - 1}) {
      ASSERT_EQ(described(read_back(c.bytes, {cut}, c.reads, false)), expected) << "cut at " << cut;
      ASSERT_EQ(described(read_back(c.bytes, {cut}, c.reads, true)), expected) << "cut at " << cut;
    }
  }
}

// A plain line's run, looked for eight bytes at a time, ends at the first
// byte that stops a line wherever that stands, and at the end of the bytes.
// The bytes in front of it mix the low bytes that the words flag without
// stopping the line with the blanks and high bytes that a flag beside them
// may mark falsely.
TEST(TextScanner, APlainLineRunEndsAtTheFirstByteThatStopsALine) {
  const std::string filler = "\x01 \x1f\xff a\x09 "s;
  for (std::size_t size = 0; size <= 25; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string bytes(size, ' ');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = filler[i % filler.size()];
        if (at < size) bytes[at] = static_cast<char>(byte);
        const std::size_t expected = at < size && stops_line(static_cast<char>(byte)) ? at : size;
        ASSERT_EQ(plain_line_run(bytes), expected) << "size " << size << " at " << at << " byte " << byte;
      }
    }
  }
}

}  // namespace
}  // namespace conventions
