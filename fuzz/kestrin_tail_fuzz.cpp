// Any command tail: the split at the first blank and the width reading
// either give a width or raise a numbered run-time error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "conventions/run_time_error.h"
#include "record_dump_viewer/dump_file.h"
#include "record_dump_viewer/kestrin_start.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string tail(reinterpret_cast<const char*>(data), size);
  if (kestrin::wants_usage(tail)) return 0;

  const kestrin::CommandLine line = kestrin::split_command_tail(tail);
  // The two parts and the one blank between them give the tail back.
  const std::string joined = line.width_text ? line.file_name + " " + *line.width_text : line.file_name;
  if (joined != tail || line.file_name.find(' ') != std::string::npos) std::abort();

  try {
    const std::int16_t width = kestrin::settle_width(line.width_text);
    if (!line.width_text && width != kestrin::DEFAULT_WIDTH) std::abort();
    if (width > 0) {
      // The announced count never exceeds the file's lines rounded up.
      const std::int64_t size_of_file = static_cast<std::int64_t>(size) * 1000;
      const std::int64_t lines = kestrin::count_lines(size_of_file, width);
      if (lines < 0 || lines > size_of_file / width + 1) std::abort();
    }
  } catch (const conventions::RunTimeError& error) {
    if (error.number() != conventions::OVERFLOW_ERROR && error.number() != conventions::TYPE_MISMATCH)
      std::abort();
  }
  return 0;
}
