// The console reporter of Google Benchmark, keeping each benchmark's time
// per iteration so that a benchmark's main can print ours / peer ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  enum class Clock { REAL, CPU };
  explicit RatioReporter(Clock clock) : clock_(clock) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      times_[run.run_name.function_name] =
          clock_ == Clock::REAL ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The time of benchmark `ours` over that of `peer`, when both ran.
  std::optional<double> ratio(const std::string& ours, const std::string& peer) const {
    const auto a = times_.find(ours);
    const auto b = times_.find(peer);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return std::nullopt;
    return a->second / b->second;
  }

 private:
  Clock clock_;
  std::map<std::string, double> times_;
};
