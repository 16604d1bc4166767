// Any file contents read as a text file: every reading call gives a value
// or a numbered error, always moves on, and the reading ends with error 62.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "conventions/files.h"
#include "conventions/text_files.h"
#include "testing/test_runtime.h"

namespace {

std::string make_directory_once() {
  static std::string made;
  if (!made.empty()) return made;
  char pattern[] = "/tmp/text_reading_fuzz.XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
  made = pattern;
  std::atexit([] { std::filesystem::remove_all(made); });
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testing_support::TestRuntime runtime;
  if (size == 0) return 0;
  const std::string directory = make_directory_once();
  // The first byte chooses the readers, one bit per call, in turn.
  const unsigned choice = data[0];
  std::ofstream(directory + "/IN.TXT", std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  conventions::open_file("IN.TXT", 1, -1, conventions::MODE_INPUT);
  std::size_t calls = 0;
  for (;; ++calls) {
    // Every call takes at least one byte, so the file ends in time.
    if (calls > size + 1) std::abort();
    try {
      const unsigned bits = (choice >> (calls % 4 * 2)) & 3;
      if (bits == 0) {
        const std::string line = conventions::read_text_line(1);
        if (line.find('\0') != std::string::npos) std::abort();
      } else {
        conventions::read_number_field(
            1, bits == 1 ? conventions::NumberType::INT16 : conventions::NumberType::SINGLE);
      }
    } catch (const conventions::RunTimeError& error) {
      if (error.number() == conventions::INPUT_PAST_END) break;
      if (error.number() != conventions::OVERFLOW_ERROR && error.number() != conventions::TYPE_MISMATCH &&
          error.number() != conventions::OUT_OF_STRING_SPACE) {
        std::abort();
      }
    }
  }
  conventions::close_all_files();
  return 0;
}
