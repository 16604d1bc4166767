// Overlay files for the converter's tests, built line by line without the
// library, and the bytes that a conversion must make of them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace morvelt_test {

inline constexpr std::string_view LINE_END = "\r\n";

// The number text of quarters / 4 (a blank or "-", no zero in front of the
// point), which every value of the sample is, so that it reads back exactly.
inline std::string quarter_text(int quarters) {
  const char* fractions[] = {"", ".25", ".5", ".75"};
  const int magnitude = quarters < 0 ? -quarters : quarters;
  std::string text = quarters < 0 ? "-" : " ";
  if (magnitude >= 4 || magnitude == 0) text += std::to_string(magnitude / 4);
  text += fractions[magnitude % 4];
  return text;
}

// Every line of one overlay file in the old layout; numbers as their text.
struct OldOverlay {
  std::array<std::array<std::string, 11>, 51> entry_values;
  std::array<std::string, 51> entry_texts;
  std::array<std::string, 51> code_lines;
  std::array<std::array<std::string, 21>, 11> group_lines;
  std::array<std::string, 11> group_numbers;
  std::array<std::string, 18> triple_values;
  std::array<std::array<std::string, 20>, 4> wide_values;
  std::array<std::string, 10> trailer_values;
  std::string trailer_text;
  std::string selected_entry;
};

// Varied content: negative and fractional values, blanks in texts, empty
// lines, codes of letters, digits and control bytes. No entry selects a
// record file (the selected entry 3 is of kind 2).
inline OldOverlay sample_overlay() {
  OldOverlay overlay;
  for (int e = 0; e < 51; ++e) {
    for (int v = 0; v < 11; ++v) overlay.entry_values[e][v] = quarter_text((e * 37 + v * 11) % 401 - 120);
    overlay.entry_values[e][7] = quarter_text(4 * (e % 12));
    overlay.entry_texts[e] = e % 9 == 4 ? "" : "Room " + std::to_string(e) + ", east wing ";
    overlay.code_lines[e] = std::string(1, static_cast<char>('A' + e % 26)) + std::to_string(e % 10);
  }
  overlay.code_lines[5] = "\x01\x02";     // a carriage return and a NUL, escaped
  overlay.code_lines[6] = "";             // read as two blanks
  overlay.code_lines[7] = "ZZ and more";  // only the first two bytes count
  overlay.code_lines[8] = "\x1b";         // one control byte and a blank
  overlay.code_lines[9] = std::string("\x7f\xdb", 2);
  overlay.code_lines[10] = std::string("Q\0R", 3);  // the NUL is dropped on reading
  overlay.code_lines[11] = "\nL";                   // a line feed does not end a line
  for (int g = 0; g < 11; ++g) {
    for (int l = 0; l < 21; ++l) {
      overlay.group_lines[g][l] =
          l % 5 == 3 ? "" : "Group " + std::to_string(g) + " line " + std::to_string(l);
    }
    overlay.group_numbers[g] = quarter_text(4 * (g * 3 - 7));
  }
  for (int k = 0; k < 18; ++k) overlay.triple_values[k] = quarter_text(4 * (k * 5 - 40));
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 20; ++c) overlay.wide_values[r][c] = quarter_text(4 * (r * 100 + c * 7 - 150));
  }
  for (int t = 0; t < 10; ++t) overlay.trailer_values[t] = quarter_text(t * 13 - 30);
  overlay.trailer_text = "Castle overlay, level 2";
  overlay.selected_entry = quarter_text(12);
  return overlay;
}

inline std::string number_line(std::string_view number) {
  return std::string(number) + " " + std::string(LINE_END);
}
inline std::string text_line(std::string_view text) { return std::string(text) + std::string(LINE_END); }

// What the converter writes for a code line read from the old layout: the
// first two bytes that survive the line reading (NULs are dropped), blank
// padded, then blanks to column 14 (bytes below 32 take up no column) and
// the printed number 1.
inline std::string new_code_line(std::string_view old_line) {
  std::string code;
  for (char c : old_line) {
    if (c != '\0' && code.size() < 2) code += c;
  }
  code.resize(2, ' ');
  int column = 0;
  for (char c : code) column += static_cast<unsigned char>(c) >= 32 ? 1 : 0;
  return code + std::string(static_cast<std::size_t>(14 - column), ' ') + " 1 " + std::string(LINE_END);
}

// `new_layout` false: the bytes of the file in the old layout (1015 lines);
// true: the bytes that its conversion must give (1019 lines).
inline std::string overlay_bytes(const OldOverlay& overlay, bool new_layout) {
  std::string bytes;
  for (int e = 0; e < 51; ++e) {
    for (const std::string& value : overlay.entry_values[e]) bytes += number_line(value);
    bytes += text_line(overlay.entry_texts[e]);
    bytes += new_layout ? new_code_line(overlay.code_lines[e]) : text_line(overlay.code_lines[e]);
  }
  for (int g = 0; g < 11; ++g) {
    for (const std::string& line : overlay.group_lines[g]) bytes += text_line(line);
    bytes += number_line(overlay.group_numbers[g]);
  }
  for (const std::string& value : overlay.triple_values) bytes += number_line(value);
  for (const auto& row : overlay.wide_values) {
    for (const std::string& value : row) bytes += number_line(value);
    if (new_layout) bytes += number_line(" 0");
  }
  for (const std::string& value : overlay.trailer_values) bytes += number_line(value);
  bytes += text_line(overlay.trailer_text);
  bytes += number_line(overlay.selected_entry);
  return bytes;
}

inline std::string old_layout(const OldOverlay& overlay) { return overlay_bytes(overlay, false); }
inline std::string new_layout(const OldOverlay& overlay) { return overlay_bytes(overlay, true); }

inline std::size_t count_lines(std::string_view bytes) {
  std::size_t lines = 0;
  for (std::size_t at = bytes.find(LINE_END); at != std::string_view::npos;
       at = bytes.find(LINE_END, at + 2)) {
    ++lines;
  }
  return lines;
}

}  // namespace morvelt_test
