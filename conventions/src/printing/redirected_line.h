// A text followed by its line end, as redirected output writes it: every
// byte as itself, 10 and 13 each as 13 10, then 13 10. Nothing reads the
// column inside such a line (the line end sets it to 0, and the line-fit
// rule acted before it), so only 10 and 13 are looked at. A dump of a large
// file spends its time here: chunks of 16 bytes are looked at together, and
// the processor's best form is chosen once, at the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace conventions {

// The forms of the copy; each gives the same bytes.
enum class LineCopyForm : std::uint8_t {
  BYTES,  // a byte at a time, without a branch for each byte: any processor
  SSE2,   // 16 bytes at a time; a chunk that holds a 10 or a 13 a byte at a time
  SSSE3,  // 16 bytes at a time; a chunk that holds a 10 or a 13 widened by a shuffle per 8 bytes
};

// Whether this processor runs `form`.
bool runs_here(LineCopyForm form);
// The form chosen for this processor.
LineCopyForm chosen_line_copy_form();

// Whole chunks are stored, so the copy may write this far past its end.
inline constexpr std::size_t LINE_COPY_SLACK = 32;
// The room the copy of `size` bytes in lines of `width` needs: each byte
// may become two, a line end for each line, and the slack.
constexpr std::size_t line_copy_room(std::size_t size, std::size_t width) {
  return 2 * size + 2 * ((size + width - 1) / width) + LINE_COPY_SLACK;
}
constexpr std::size_t line_copy_room(std::size_t size) { return 2 * size + 2 + LINE_COPY_SLACK; }

// Copies `text` cut into lines of `width` bytes (1 or more; the last may
// be shorter), each with its line end, to `out`, which has line_copy_room
// bytes; an empty text writes nothing. Returns the end of what was
// written. In the chosen form, or in `form` (which must run here).
char* copy_redirected_lines(std::string_view text, std::size_t width, char* out);
char* copy_redirected_lines(LineCopyForm form, std::string_view text, std::size_t width, char* out);
// One line: `text`, empty or not, and its line end.
inline char* copy_redirected_line(std::string_view text, char* out) {
  if (text.empty()) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
  }
  return copy_redirected_lines(text, text.size(), out);
}

}  // namespace conventions
