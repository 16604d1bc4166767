// Drawing a page of 24 full lines on a terminal: the bytes sent against the
// least a terminal could be sent (the characters and the line ends), and the
// time against writing the same characters with snprintf into a buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "conventions/console.h"
#include "posix/posix_file_system.h"
#include "printing/console_inner.h"
#include "runtime/runtime.h"

namespace {

using namespace conventions;

// A terminal that counts what it is sent and keeps nothing.
class CountingTerminal : public TerminalPort {
 public:
  std::size_t sent = 0;
  bool output_is_terminal() override { return true; }
  bool input_is_terminal() override { return true; }
  void write(std::string_view bytes) override { sent += bytes.size(); }
  void flush() override {}
  std::optional<TerminalSize> size() override { return TerminalSize{25, 80}; }
  std::optional<std::pair<int, int>> query_cursor() override { return std::pair{1, 1}; }
  int read_byte(int) override { return INPUT_END; }
  void wait_new_key() override {}
  void discard_typeahead() override {}
  bool take_break() override { return false; }
  bool break_pending() override { return false; }
  void start(std::string_view) override {}
  void restore() override {}
};

const std::string LINE(80, 'x');

void BM_console_page(benchmark::State& state) {
  CountingTerminal counting;
  PosixFileSystem files;
  Runtime runtime(counting, files);
  start_console();
  std::size_t pages = 0;
  for (auto _ : state) {
    for (int k = 0; k < 24; ++k) print_text(CONSOLE, LINE, SEP_LINE_END);
    console_flush();
    ++pages;
  }
  finish_console();
  double minimum = 24.0 * (80 + 2);
  state.counters["bytes_per_page_over_minimum"] =
      static_cast<double>(counting.sent) / static_cast<double>(pages) / minimum;
}
BENCHMARK(BM_console_page);

void BM_snprintf_page(benchmark::State& state) {
  char buffer[24 * 82 + 1];
  for (auto _ : state) {
    std::size_t at = 0;
    for (int k = 0; k < 24; ++k) {
      at += static_cast<std::size_t>(std::snprintf(buffer + at, sizeof buffer - at, "%s\r\n", LINE.c_str()));
    }
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_snprintf_page);

}  // namespace

BENCHMARK_MAIN();
