// Writing and reading back a 1019-line text file of one value per line:
// the library's print and read operations against std::ofstream and
// std::ifstream line by line, on the same values in the same directory;
// prints ours/peer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "conventions/files.h"
#include "conventions/number_text.h"
#include "conventions/text_files.h"
#include "testing/test_runtime.h"

namespace {

constexpr int LINES = 1019;

// A fixed seed and a single list, so both benchmarks write the same numbers.
const std::vector<float>& values() {
  static const std::vector<float> all = [] {
    std::mt19937 random(7);
    std::vector<float> v;
    for (int i = 0; i < LINES; ++i) {
      const auto whole = static_cast<float>(static_cast<int>(random() % 20000) - 10000);
      // One value in three stays whole, from -10000 to 9999; the others get up to two decimals, as
      // 1234 becomes 12.34.
      v.push_back(i % 3 == 0 ? whole : whole / 100.0f);
    }
    return v;
  }();
  return all;
}

// Every run works in one fresh directory of its own, as the programs do in
// theirs.
const std::string& directory() {
  static const std::string made = [] {
    char pattern[] = "/tmp/text_files_bench.XXXXXX";
    // mkdtemp writes the made name over the X's, so pattern must be a writable array. Without the
    // directory the relative file name below would land elsewhere, hence the abort.
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
    return std::string(pattern);
  }();
  return made;
}

void library_write_and_read(benchmark::State& state) {
  // Called for its effect: the first call changes into the directory where values.txt is then
  // made.
  directory();
  double sum = 0;
  for (auto _ : state) {
    conventions::open_file("values.txt", 1, -1, conventions::MODE_OUTPUT);
    for (const float value : values()) {
      conventions::print_single(conventions::text_file(1), value, conventions::SEP_LINE_END);
    }
    // Closing frees file number 1, which the next open uses again for reading.
    conventions::close_files({1});
    conventions::open_file("values.txt", 1, -1, conventions::MODE_INPUT);
    for (int i = 0; i < LINES; ++i) sum += conventions::read_number_field(1, conventions::NumberType::SINGLE);
    conventions::close_files({1});
  }
  benchmark::DoNotOptimize(sum);
}

void streams_write_and_read(benchmark::State& state) {
  const std::string path = directory() + "/STREAMS.TXT";
  double sum = 0;
  std::string line;
  for (auto _ : state) {
    {
      // The inner block ends the stream's life, which flushes and closes the file before it is
      // opened for reading.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      for (const float value : values()) out << ' ' << value << " \r\n";
    }
    std::ifstream in(path, std::ios::binary);
    // getline leaves the byte 13 at the end of the line; strtof stops at the blank before it.
    for (int i = 0; i < LINES && std::getline(in, line); ++i) sum += std::strtof(line.c_str(), nullptr);
  }
  benchmark::DoNotOptimize(sum);
}

// Wall-clock time counts the waits for the file system too, and main asks the reporter for the
// same clock. The reporter stores times by bare function name, so the suffix this option adds to
// the printed name does not disturb the lookup.
BENCHMARK(library_write_and_read)->UseRealTime();
BENCHMARK(streams_write_and_read)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  testing_support::TestRuntime runtime;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(RatioReporter::Clock::REAL);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Runs after the last benchmark, since both keep their files here.
  std::filesystem::remove_all(directory());
  if (const auto ratio = reporter.ratio("library_write_and_read", "streams_write_and_read")) {
    std::printf(
        "\nratio ours/peer (below 1: ours is faster)\n  1019-line file, library / std streams  %.3f\n",
        *ratio);
  }
  return 0;
}
