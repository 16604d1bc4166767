// Lines of redirected output copied looking only at 10 and 13, in every
// form this processor runs, against the general path: each line put byte by
// byte with its column counted, then its line end.
#include "printing/redirected_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/general_redirected_lines.h"
#include "tests/support/sample_bytes.h"

namespace {

using conventions::LineCopyForm;
using testing_support::random_bytes;
using testing_support::text_lines;

// Compares each form of the line copy that runs on this processor with the general path, over
// sample files and several widths. copied gives one form a buffer of line_copy_room bytes filled
// with 0x55, then cuts it at the end pointer the copy returns. The test asks runs_here first,
// because a vector form must not run on a processor without its instructions.
std::string copied(LineCopyForm form, const std::string& text, std::size_t width) {
  std::string out(conventions::line_copy_room(text.size(), width), '\x55');
  const char* const end = conventions::copy_redirected_lines(form, text, width, out.data());
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

TEST(RedirectedLine, EveryFormWritesTheBytesOfTheGeneralPath) {
  std::vector<LineCopyForm> forms;
  for (const LineCopyForm form : {LineCopyForm::BYTES, LineCopyForm::SSE2, LineCopyForm::SSSE3}) {
    if (conventions::runs_here(form)) forms.push_back(form);
  }
  EXPECT_TRUE(conventions::runs_here(conventions::chosen_line_copy_form()));
#if defined(__x86_64__)
  EXPECT_EQ(forms.size(), 3u) << "a processor of this kind has both vector forms";
#endif
  for (const std::size_t width : testing_support::SAMPLE_WIDTHS) {
    std::vector<testing_support::SampleFile> cases = testing_support::sample_files(width);
    // Adds 200 line-end bytes with no text between them.
    cases.push_back({"only line ends", std::string(100, '\n') + std::string(100, '\r')});
    for (const testing_support::SampleFile& c : cases) {
      const std::string expected = testing_support::general_redirected_lines(c.bytes, width);
      for (const LineCopyForm form : forms) {
        SCOPED_TRACE(testing::Message()
                     << c.what << ", width " << width << ", form " << static_cast<int>(form));
        const std::string got = copied(form, c.bytes, width);
        // The sizes are compared first, and the bytes as a plain truth value, so a mismatch does
        // not print both texts whole.
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_TRUE(got == expected);
      }
    }
  }
}

TEST(RedirectedLine, AnEmptyLineIsItsLineEnd) {
  // The room for an empty line is a compile-time constant; the returned pointer shows that just CR
  // and LF were written.
  char out[conventions::line_copy_room(0)];
  EXPECT_EQ(conventions::copy_redirected_line("", out), out + 2);
  EXPECT_EQ(std::string(out, 2), "\r\n");
}

}  // namespace
