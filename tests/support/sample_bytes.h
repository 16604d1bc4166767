// Bytes of a file to show or print, made the same way on every run.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

// Every byte value, 10 and 13 among them.
inline std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() % 256);
  return bytes;
}

// Words and blanks, with line ends of all three kinds (13 10, 10, 13).
inline std::string text_lines(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) {
    const auto pick = random() % 12;
    text += pick == 0 ? "\r\n" : pick == 1 ? "\n" : pick == 2 ? "\r" : pick < 5 ? " " : "word";
  }
  text.resize(size);
  return text;
}

// The widths a dump is tried at, the least and the largest among them.
inline constexpr std::size_t SAMPLE_WIDTHS[] = {1, 7, 16, 33, 80, 255, 32767};

struct SampleFile {
  const char* what;
  std::string bytes;
};

// The files a dump at `width` is tried on: random bytes, text lines, files
// of 0, 1, 79, 80 and 81 bytes, and one page of 24 lines exactly.
inline std::vector<SampleFile> sample_files(std::size_t width) {
  return {{"random bytes", random_bytes(3000, 1)},
          {"text lines", text_lines(3000, 2)},
          {"0 bytes", ""},
          {"1 byte", "\r"},
          {"79 bytes", random_bytes(79, 3)},
          {"80 bytes", random_bytes(80, 4)},
          {"81 bytes", random_bytes(81, 5)},
          {"one page", random_bytes(24 * width, 6)}};
}

}  // namespace testing_support
