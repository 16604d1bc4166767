// kestrin showing a 20 MB file at width 80 into /dev/null, against
// `fold -b -w 80` and `cat` of the same file; its peak memory for a 200 MB
// file against a 200 kB one; and the bytes it sends a terminal for full
// pages against the same pages written to a file.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    std::printf("kestrin / fold -b -w 80: %.2f (goal <= 0.5)\n", best.at("kestrin") / best.at("fold"));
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

// Runs kestrin on a pseudo-terminal, answering its cursor query and
// pressing a key whenever it waits; counts every byte it sends.
std::size_t terminal_bytes(const std::string& tail, const fs::path& directory) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const std::string program = PROGRAM_DIR "/kestrin";
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(120);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(tail.c_str()), nullptr};
    execv(program.c_str(), argv);
    _exit(121);
  }
  std::size_t total = 0;
  std::string recent;
  for (;;) {
    pollfd poller{master, POLLIN, 0};
    const int ready = poll(&poller, 1, 50);
    if (ready == 0) {
      // Quiet: the program waits for a key.
      if (write(master, " ", 1) < 0) break;
      continue;
    }
    char buffer[65536];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
    recent.append(buffer, static_cast<std::size_t>(n));
    if (recent.find("\x1b[6n") != std::string::npos) {
      if (write(master, "\x1b[1;1R", 6) < 0) break;
    }
    if (recent.size() > 16) recent.erase(0, recent.size() - 16);
  }
  close(master);
  waitpid(child, nullptr, 0);
  return total;
}

void print_terminal_bytes() {
  char pattern[] = "/tmp/kestrin_terminal_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  const fs::path directory = pattern;
  // Ten pages of 24 full lines of printable characters.
  std::string pages(10 * 24 * 80, ' ');
  for (std::size_t k = 0; k < pages.size(); ++k) pages[k] = static_cast<char>(' ' + k % 95);
  std::ofstream(directory / "PAGES.BIN", std::ios::binary) << pages;
  const std::size_t sent = terminal_bytes("PAGES.BIN 80", directory);
  // The minimum: the same characters and line ends as written to a file.
  const std::string output = (directory / "OUT").string();
  const std::string command =
      "cd '" + directory.string() + "' && '" PROGRAM_DIR "/kestrin' 'PAGES.BIN 80' </dev/null >OUT";
  const int status = std::system(command.c_str());
  const std::uintmax_t minimum = status == 0 ? fs::file_size(output) : 0;
  fs::remove_all(directory);
  if (minimum == 0) return;
  std::printf("kestrin on a terminal, 10 pages: %zu bytes sent, %ju bytes of text and line ends\n", sent,
              minimum);
  std::printf("terminal bytes / minimum:         %.3f (goal <= 1.1)\n",
              static_cast<double>(sent) / static_cast<double>(minimum));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_ratios();
  print_peak_memory();
  print_terminal_bytes();
  return 0;
}
