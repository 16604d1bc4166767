// Any file contents read as a text file: every reading call gives a value
// or a numbered error, always moves on, and the reading ends with error 62.
// Each call gives what the text scanner over the same bytes and the
// number-reading rule give, read by the general path: the readers' plain
// fields and lines taken in one piece change nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "conventions/files.h"
#include "conventions/text_files.h"
#include "conventions/text_scanner.h"
#include "numbers/number_reading_paths.h"
#include "testing/test_runtime.h"

namespace {

using Outcome = std::variant<std::string, double, conventions::ErrorNumber>;

// The whole data as one chunk.
class WholeData final : public conventions::ChunkSource {
 public:
  explicit WholeData(std::string_view data) : data_(data) {}
  std::string_view next_chunk() override { return std::exchange(data_, {}); }

 private:
  std::string_view data_;
};

// What a reading call gives by the general path: the scanner's step, then
// the general number rule on the field.
Outcome general_outcome(conventions::TextScanner& scanner, unsigned bits) {
  using conventions::NumberType;
  using conventions::ScanStatus;
  const ScanStatus status = bits == 0 ? scanner.text_line() : scanner.number_field();
  if (status == ScanStatus::END_OF_DATA) return conventions::INPUT_PAST_END;
  if (status == ScanStatus::TOO_LONG) return conventions::OUT_OF_STRING_SPACE;
  if (bits == 0) return std::string(scanner.text());
  try {
    return conventions::read_number_in_general(scanner.text(),
                                               bits == 1 ? NumberType::INT16 : NumberType::SINGLE)
        .value;
  } catch (const conventions::RunTimeError& error) {
    return error.number();
  }
}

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
  WholeData whole({reinterpret_cast<const char*>(data + 1), size - 1});
  conventions::TextScanner scanner(whole);
  std::size_t calls = 0;
  for (;; ++calls) {
    // Every call takes at least one byte, so the file ends in time.
    if (calls > size + 1) std::abort();
    const unsigned bits = (choice >> (calls % 4 * 2)) & 3;
    Outcome outcome;
    try {
      if (bits == 0) {
        const std::string line = conventions::read_text_line(1);
        if (line.find('\0') != std::string::npos) std::abort();
        outcome = line;
      } else {
        outcome = conventions::read_number_field(
            1, bits == 1 ? conventions::NumberType::INT16 : conventions::NumberType::SINGLE);
      }
    } catch (const conventions::RunTimeError& error) {
      outcome = error.number();
      if (error.number() != conventions::INPUT_PAST_END && error.number() != conventions::OVERFLOW_ERROR &&
          error.number() != conventions::TYPE_MISMATCH &&
          error.number() != conventions::OUT_OF_STRING_SPACE) {
        std::abort();
      }
    }
    if (outcome != general_outcome(scanner, bits)) std::abort();
    if (outcome == Outcome{conventions::INPUT_PAST_END}) break;
  }
  conventions::close_all_files();
  return 0;
}
