// kestrin showing a 20 MB file at width 80 into /dev/null, against
// `fold -b -w 80` and `cat` of the same file; and its peak memory for a
// 200 MB file against a 200 kB one.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  double seconds = 0;
  long peak_kilobytes = 0;
  int exit_code = -1;
};

// Runs `argv` in `directory` with standard input from /dev/null and standard
// output to /dev/null; times it and takes its peak resident memory.
ChildRun run_child(const std::vector<std::string>& argv, const fs::path& directory) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null_in = open("/dev/null", O_RDONLY);
    const int null_out = open("/dev/null", O_WRONLY);
    if (null_in < 0 || null_out < 0 || chdir(directory.c_str()) != 0) _exit(120);
    dup2(null_in, 0);
    dup2(null_out, 1);
    dup2(null_out, 2);
    execvp(args[0], args.data());
    _exit(121);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_kilobytes = usage.ru_maxrss;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void write_random_file(const fs::path& path, std::size_t size) {
  std::mt19937_64 random(42);
  std::ofstream out(path, std::ios::binary);
  std::vector<std::uint64_t> block(1 << 16);
  for (std::size_t written = 0; written < size;) {
    for (auto& word : block) word = random();
    const std::size_t take = std::min(size - written, block.size() * sizeof(std::uint64_t));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(take));
    written += take;
  }
}

struct Workspace {
  fs::path directory;
  Workspace() {
    char pattern[] = "/tmp/kestrin_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    directory = pattern;
    write_random_file(directory / "DUMP.BIN", 20u << 20);
  }
  ~Workspace() { fs::remove_all(directory); }
};

Workspace& workspace() {
  static Workspace space;
  return space;
}

// The fastest run of each peer, for the ratios printed at the end.
std::map<std::string, double>& best_seconds() {
  static std::map<std::string, double> best;
  return best;
}

void time_peer(benchmark::State& state, const std::string& peer, const std::vector<std::string>& argv) {
  const fs::path& directory = workspace().directory;
  for (auto _ : state) {
    const ChildRun run = run_child(argv, directory);
    if (run.exit_code != 0) {
      state.SkipWithError((peer + " failed").c_str());
      return;
    }
    state.SetIterationTime(run.seconds);
    auto [entry, inserted] = best_seconds().emplace(peer, run.seconds);
    if (!inserted && run.seconds < entry->second) entry->second = run.seconds;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (20 << 20));
}

void BM_kestrin_20MB_width_80(benchmark::State& state) {
  time_peer(state, "kestrin", {PROGRAM_DIR "/kestrin", "DUMP.BIN 80"});
}
void BM_fold_20MB_width_80(benchmark::State& state) {
  time_peer(state, "fold", {"fold", "-b", "-w", "80", "DUMP.BIN"});
}
void BM_cat_20MB(benchmark::State& state) { time_peer(state, "cat", {"cat", "DUMP.BIN"}); }

BENCHMARK(BM_kestrin_20MB_width_80)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_fold_20MB_width_80)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_cat_20MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void print_ratios() {
  const auto& best = best_seconds();
  if (best.count("kestrin") && best.count("fold") && best.count("cat")) {
    std::printf("kestrin / fold -b -w 80: %.2f (goal <= 1)\n", best.at("kestrin") / best.at("fold"));
    std::printf("kestrin / cat:           %.2f (goal <= 2)\n", best.at("kestrin") / best.at("cat"));
  }
}

void print_peak_memory() {
  char pattern[] = "/tmp/kestrin_memory_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  const fs::path directory = pattern;
  write_random_file(directory / "SMALL.BIN", 200u * 1000);
  write_random_file(directory / "LARGE.BIN", 200u * 1000 * 1000);
  const ChildRun small = run_child({PROGRAM_DIR "/kestrin", "SMALL.BIN 80"}, directory);
  const ChildRun large = run_child({PROGRAM_DIR "/kestrin", "LARGE.BIN 80"}, directory);
  fs::remove_all(directory);
  std::printf("kestrin peak memory, 200 kB file: %ld kB\n", small.peak_kilobytes);
  std::printf("kestrin peak memory, 200 MB file: %ld kB\n", large.peak_kilobytes);
  if (small.peak_kilobytes > 0) {
    std::printf("200 MB / 200 kB peak memory:      %.2f (goal 1)\n",
                static_cast<double>(large.peak_kilobytes) / static_cast<double>(small.peak_kilobytes));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_ratios();
  print_peak_memory();
  return 0;
}
