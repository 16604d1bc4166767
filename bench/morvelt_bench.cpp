// Converting a directory of 2 000 overlay files of 1015 lines with the real
// morvelt, against copying the same files with cp; prints the ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

constexpr int FILE_COUNT = 2000;
constexpr double GOAL_RATIO = 2.0;

const fs::path EXAMPLES = fs::path(__FILE__).parent_path().parent_path() / "examples" / "overlays";

// A scratch directory with the 2 000 old-layout files, copies of the examples.
struct Scratch {
  fs::path root;
  fs::path originals;
  std::vector<std::string> original_files;

  Scratch() {
    char pattern[] = "/tmp/morvelt-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    root = pattern;
    originals = root / "originals";
    fs::create_directory(originals);
    std::vector<fs::path> examples;
    for (const auto& entry : fs::directory_iterator(EXAMPLES)) examples.push_back(entry.path());
    for (int k = 0; k < FILE_COUNT; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "F%04d.OVL", k);
      fs::copy_file(examples[static_cast<std::size_t>(k) % examples.size()], originals / name);
      original_files.push_back((originals / name).string());
    }
  }
  ~Scratch() { fs::remove_all(root); }
};

Scratch& scratch() {
  static Scratch instance;
  return instance;
}

// Runs a program in `directory` with its output thrown away; its exit code.
int run(const std::string& program, const std::vector<std::string>& arguments, const fs::path& directory) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(directory.c_str()) != 0) _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// A fresh directory of old-layout files, made outside the timed part.
fs::path fresh_copy(benchmark::State& state, bool with_files) {
  state.PauseTiming();
  const fs::path work = scratch().root / "work";
  fs::remove_all(work);
  fs::create_directory(work);
  if (with_files) {
    for (const std::string& file : scratch().original_files) {
      fs::copy_file(file, work / fs::path(file).filename());
    }
  }
  state.ResumeTiming();
  return work;
}

void BM_CopyWithCp(benchmark::State& state) {
  std::vector<std::string> arguments = scratch().original_files;
  arguments.push_back("");
  for (auto _ : state) {
    arguments.back() = fresh_copy(state, false).string();
    if (run("cp", arguments, scratch().root) != 0) state.SkipWithError("cp failed");
  }
}

void BM_ConvertWithMorvelt(benchmark::State& state) {
  for (auto _ : state) {
    const fs::path work = fresh_copy(state, true);
    if (run(PROGRAM_DIR "/morvelt", {}, work) != 0) state.SkipWithError("morvelt failed");
  }
}

BENCHMARK(BM_CopyWithCp)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ConvertWithMorvelt)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(RatioReporter::Clock::REAL);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.ratio("BM_ConvertWithMorvelt", "BM_CopyWithCp")) {
    std::printf("morvelt / cp, %d files of 1015 lines: %.2f (goal at most %.1f)\n", FILE_COUNT, *ratio,
                GOAL_RATIO);
  }
  benchmark::Shutdown();
  return 0;
}
