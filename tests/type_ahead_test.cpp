// The type-ahead buffer.
#include "terminal/type_ahead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using conventions::TypeAhead;

// Adding goes on after a take: "d" lines up behind the "bc" still held, and take_all() leaves the
// buffer empty.
TEST(TypeAheadTest, KeysComeOutInTheOrderTheyCame) {
  TypeAhead keys;
  keys.add("ab", 0);
  keys.add("c", 1);
  EXPECT_EQ(keys.take(), 'a');
  keys.add("d", 2);
  EXPECT_EQ(keys.take_all(), "bcd");
  EXPECT_TRUE(keys.empty());
}

TEST(TypeAheadTest, AFullBufferDropsTheOldestKeys) {
  struct Case {
    std::size_t held;   // bytes in the buffer before
    std::size_t added;  // bytes added
  };
  // The four cases lose 1, 2, 10 and 15 keys. In the last one these are all ten held keys and the
  // first five of the added ones.
  const Case cases[] = {{TypeAhead::CAPACITY, 1},
                        {TypeAhead::CAPACITY - 1, 3},
                        {10, TypeAhead::CAPACITY},
                        {10, TypeAhead::CAPACITY + 5}};
  for (const Case& c : cases) {
    TypeAhead keys;
    std::string all;
    // The letters repeat every 26 keys, and no case loses a multiple of 26, so dropping the wrong
    // end would show.
    for (std::size_t k = 0; k < c.held + c.added; ++k) all += static_cast<char>('a' + k % 26);
    keys.add(std::string_view(all).substr(0, c.held), 0);
    keys.add(std::string_view(all).substr(c.held), 1);
    ASSERT_EQ(keys.size(), std::min(all.size(), TypeAhead::CAPACITY)) << c.held << " + " << c.added;
    // The newest stay, the last one among them.
    EXPECT_EQ(keys.take_all(), all.substr(all.size() - std::min(all.size(), TypeAhead::CAPACITY)));
  }
}

}  // namespace
