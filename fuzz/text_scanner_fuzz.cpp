// Any bytes read by the text scanner: in one chunk, in chunks of varying
// length, and with a new scanner per call that goes on where the last one
// stopped, the calls give the same statuses and texts; no text holds a NUL,
// and every call but the last takes at least one byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conventions/text_scanner.h"

namespace {

using conventions::ScanStatus;
using conventions::TextScanner;

// The bytes in pieces of the given lengths, each piece in a buffer of its
// own that the next call frees: a text left pointing into it is caught.
class Pieces final : public conventions::ChunkSource {
 public:
  Pieces(std::string_view bytes, unsigned seed) : bytes_(bytes), seed_(seed) {}

  std::string_view next_chunk() override {
    piece_.reset();
    if (from_ == bytes_.size()) return current_ = {};
    std::size_t length = bytes_.size();
    if (seed_ != 0) {
      seed_ = seed_ * 1103515245u + 12345u;
      length = (seed_ >> 16) % 17 + 1;
    }
    const std::string_view piece = bytes_.substr(from_, length);
    from_ += piece.size();
    piece_ = std::make_unique<std::string>(piece);
    return current_ = *piece_;
  }
  std::string_view current() const { return current_; }

 private:
  std::string_view bytes_;
  unsigned seed_;  // 0: the bytes in one chunk
  std::size_t from_ = 0;
  std::unique_ptr<std::string> piece_;
  std::string_view current_;
};

struct Result {
  bool at_end;  // asked before a line
  ScanStatus status;
  std::string text;
  bool operator==(const Result&) const = default;
};

// Calls in turn as `choice` picks them, two bits a call: a line, a field,
// or whether the end of the data is next and then a line.
std::vector<Result> read_all(std::string_view bytes, unsigned choice, unsigned seed, bool scanner_per_call) {
  Pieces pieces(bytes, seed);
  TextScanner whole(pieces);
  std::size_t position = 0;
  bool ended = false;
  std::vector<Result> results;
  for (std::size_t call = 0;; ++call) {
    if (call > bytes.size() + 1) std::abort();  // a call that took nothing
    TextScanner fresh(pieces, pieces.current(), position, ended);
    TextScanner& scanner = scanner_per_call ? fresh : whole;
    const unsigned bits = (choice >> (call % 4 * 2)) & 3;
    Result result{bits == 3 && scanner.at_end_of_data(), ScanStatus::VALUE, {}};
    result.status = bits == 1 || bits == 2 ? scanner.number_field() : scanner.text_line();
    if (result.status == ScanStatus::VALUE) result.text = scanner.text();
    if (result.text.find('\0') != std::string::npos) std::abort();
    if (result.at_end != (bits == 3 && result.status == ScanStatus::END_OF_DATA)) std::abort();
    position = scanner.position();
    ended = scanner.ended();
    results.push_back(result);
    if (result.status == ScanStatus::END_OF_DATA) return results;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned choice = data[0];
  const unsigned seed = data[1] | 1u;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::vector<Result> in_one_chunk = read_all(bytes, choice, 0, false);
  if (read_all(bytes, choice, seed, false) != in_one_chunk) std::abort();
  if (read_all(bytes, choice, seed, true) != in_one_chunk) std::abort();
  return 0;
}
