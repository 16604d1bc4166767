// The number text form against snprintf("%.7G"), and the number-reading
// rule against strtod, on the same values and texts; prints ours/peer.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "conventions/number_reading.h"
#include "conventions/number_text.h"

namespace {

// The benchmarks index with i++ & (COUNT - 1), that is & 4095, so iteration 4096 returns to
// element 0. Any list read this way must hold exactly COUNT entries, and COUNT must stay a power
// of two, or the mask would skip some entries.
constexpr std::size_t COUNT = 4096;  // a power of two, for the index mask

// Finite singles from random bits: every exponent range alike.
const std::vector<float>& any_singles() {
  // Built once, on the first call, from a fixed seed, so both sides of a pair read the same list.
  static const std::vector<float> values = [] {
    std::mt19937 random(1);
    std::vector<float> v;
    while (v.size() < COUNT) {
      // The generator's result type may be wider than 32 bits, and bit_cast needs equal sizes,
      // hence the cast first.
      const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      // Patterns with all exponent bits set are infinities or NaNs, 1 in 256, and are dropped; the
      // loop therefore runs until the list is full rather than for COUNT draws.
      if (std::isfinite(value)) v.push_back(value);
    }
    return v;
  }();
  return values;
}

// Values as the programs hold them: whole numbers, a few decimals, and now
// and then a large or small one.
const std::vector<float>& everyday_singles() {
  static const std::vector<float> values = [] {
    std::mt19937 random(2);
    std::vector<float> v;
    for (std::size_t i = 0; i < COUNT; ++i) {
      // The remainder is 0 to 199999, so whole runs from -100000 to 99999. It becomes an int
      // before the subtraction, since unsigned arithmetic would wrap below zero.
      const auto whole = static_cast<float>(static_cast<int>(random() % 200000) - 100000);
      switch (i % 4) {
        case 0:
          v.push_back(whole);
          break;
        case 1:
          v.push_back(whole / 100.0f);
          break;
        case 2:
          // Sevenths seldom end after a few decimals, so these use all the digits the format
          // allows, unlike the hundredths above.
          v.push_back(whole / 7.0f);
          break;
        default:
          // The product reaches about 1.23e9 in size, more than seven digits can write out in
          // full.
          v.push_back(whole * 12345.678f);
          break;
      }
    }
    return v;
  }();
  return values;
}

// The texts that reading meets: number texts as they are written into
// files, and plain decimal texts with up to 17 digits.
const std::vector<std::string>& number_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    // The blank after each number stays in the text, so both readers meet a byte that does not
    // belong to the number.
    for (float value : everyday_singles()) t.push_back(conventions::number_text(value) + " ");
    return t;
  }();
  return texts;
}

const std::vector<std::string>& long_texts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 random(3);
    std::vector<std::string> t;
    char text[40];
    for (std::size_t i = 0; i < COUNT; ++i) {
      // The quotient is at least 0 and below 1, and the exponent runs from -100 to 99, so every
      // value is non-negative and below 2 to the power 99.
      const double value =
          std::ldexp(static_cast<double>(random()) / 4294967296.0, static_cast<int>(random() % 200) - 100);
      std::snprintf(text, sizeof text, "%.17g", value);
      t.push_back(text);
    }
    return t;
  }();
  return texts;
}

void number_text_any(benchmark::State& state) {
  // Fetched before the loop, so that building the list on the first call is not timed.
  const auto& values = any_singles();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(conventions::number_text(values[i++ & (COUNT - 1)]));
}

void snprintf_any(benchmark::State& state) {
  const auto& values = any_singles();
  std::size_t i = 0;
  char text[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.7G", values[i++ & (COUNT - 1)]));
  }
}

void number_text_everyday(benchmark::State& state) {
  const auto& values = everyday_singles();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(conventions::number_text(values[i++ & (COUNT - 1)]));
}

void snprintf_everyday(benchmark::State& state) {
  const auto& values = everyday_singles();
  std::size_t i = 0;
  char text[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.7G", values[i++ & (COUNT - 1)]));
  }
}

// The caller picks the list, so the written and the long texts go through one and the same loop.
// DOUBLE matches the precision of strtod, the peer.
void parse_number_texts(benchmark::State& state, const std::vector<std::string>& texts) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        conventions::parse_number(texts[i++ & (COUNT - 1)], conventions::NumberType::DOUBLE));
  }
}

void strtod_texts(benchmark::State& state, const std::vector<std::string>& texts) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(std::strtod(texts[i++ & (COUNT - 1)].c_str(), nullptr));
}

void parse_number_written(benchmark::State& state) { parse_number_texts(state, number_texts()); }
void strtod_written(benchmark::State& state) { strtod_texts(state, number_texts()); }
void parse_number_long(benchmark::State& state) { parse_number_texts(state, long_texts()); }
void strtod_long(benchmark::State& state) { strtod_texts(state, long_texts()); }

// Each function is registered under its own name, and main looks the times up by these names;
// rename both together.
BENCHMARK(number_text_any);
BENCHMARK(snprintf_any);
BENCHMARK(number_text_everyday);
BENCHMARK(snprintf_everyday);
BENCHMARK(parse_number_written);
BENCHMARK(strtod_written);
BENCHMARK(parse_number_long);
BENCHMARK(strtod_long);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // CPU time suits these loops, which compute in memory and wait for nothing.
  RatioReporter reporter(RatioReporter::Clock::CPU);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const std::pair<const char*, const char*> pairs[] = {
      {"number_text_any", "snprintf_any"},
      {"number_text_everyday", "snprintf_everyday"},
      {"parse_number_written", "strtod_written"},
      {"parse_number_long", "strtod_long"},
  };
  std::printf("\nratio ours/peer (below 1: ours is faster)\n");
  for (const auto& [ours, peer] : pairs) {
    const auto ratio = reporter.ratio(ours, peer);
    // A command-line filter can leave out one side of a pair; that pair is then skipped.
    if (!ratio) continue;
    std::printf("  %-22s / %-18s %.3f\n", ours, peer, *ratio);
  }
  return 0;
}
