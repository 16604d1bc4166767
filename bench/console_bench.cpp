// Drawing a page of 24 full lines on a terminal: the bytes sent against the
// least a terminal could be sent (the characters and the line ends), and the
// time against writing the same characters with snprintf into a buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "console/console_state.h"
#include "conventions/console.h"
#include "ports/terminal_device.h"
#include "posix/posix_file_system.h"
#include "runtime/runtime.h"

namespace {

using namespace conventions;

// A terminal that counts what it is sent and keeps nothing; it answers no
// question, so the start waits for nothing it cannot have.
class CountingTerminal : public TerminalDevice {
 public:
  std::size_t sent = 0;
  bool output_is_terminal() override { return true; }
  bool input_is_terminal() override { return true; }
  bool has_keyboard() override { return true; }
  std::string_view terminal_type() override { return "xterm"; }
  bool output_closed_at_start() override { return false; }
  void write_output(std::string_view bytes) override { sent += bytes.size(); }
  HostError flush_output() override { return HostError::NONE; }
  void write_error_output(std::string_view) override {}
  DeviceRead read(InputSource, char*, std::size_t, int timeout_ms) override {
    clock += timeout_ms < 0 ? 1000 : timeout_ms;
    return {DeviceRead::Outcome::TIMED_OUT};
  }
  void give_back(std::string_view) override {}
  void raw_keyboard_modes() override {}
  void keyboard_modes_as_found() override {}
  bool found_modes_turn_enter_into_line_feed() override { return false; }
  bool take_signal_keys(bool) override { return true; }
  bool reach_keyboard() override { return true; }
  std::optional<TerminalSize> window_size() override { return TerminalSize{25, 80}; }
  void watch_events() override {}
  unsigned take_events() override { return EVENT_NONE; }
  bool in_foreground() override { return true; }
  void set_restore_sequence(std::string_view) override {}
  std::int64_t now_ms() override { return clock; }

 private:
  std::int64_t clock = 0;
};

const std::string LINE(80, 'x');

void BM_console_page(benchmark::State& state) {
  CountingTerminal counting;
  PosixFileSystem files;
  Runtime runtime(counting, files);
  console_state().start(terminal());
  std::size_t pages = 0;
  for (auto _ : state) {
    for (int k = 0; k < 24; ++k) print_text(CONSOLE, LINE, SEP_LINE_END);
    console_in_use().flush();
    ++pages;
  }
  console_state().finish();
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
