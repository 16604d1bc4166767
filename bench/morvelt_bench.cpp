// Converting a directory of 2 000 overlay files of 1015 lines with the real
// morvelt, against `sed -i` rewriting copies of the same files (the same kind
// of safe rewrite in place, doing almost nothing per line); prints the ratio
// and, where strace is installed, the system calls per overlay file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int FILE_COUNT = 2000;
constexpr double GOAL_RATIO = 0.8;
constexpr double GOAL_CALLS_PER_FILE = 15;

const fs::path EXAMPLES = fs::path(__FILE__).parent_path().parent_path() / "examples" / "overlays";

// A scratch directory with the 2 000 old-layout files, copies of the examples.
struct Scratch {
  fs::path root;
  fs::path originals;
  std::vector<std::string> names;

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
      names.emplace_back(name);
    }
  }
  ~Scratch() { fs::remove_all(root); }
};

Scratch& scratch() {
  static Scratch instance;
  return instance;
}

// Runs a program in `directory` with its output thrown away; its exit code.
int run(const std::vector<std::string>& command, const fs::path& directory) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(directory.c_str()) != 0) _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// A fresh directory of old-layout files.
fs::path fresh_copy() {
  const fs::path work = scratch().root / "work";
  fs::remove_all(work);
  fs::create_directory(work);
  for (const std::string& name : scratch().names) fs::copy_file(scratch().originals / name, work / name);
  return work;
}

// The same, made outside the timed part.
fs::path fresh_copy(benchmark::State& state) {
  state.PauseTiming();
  const fs::path work = fresh_copy();
  state.ResumeTiming();
  return work;
}

const std::string MORVELT = PROGRAM_DIR "/morvelt";

void BM_RewriteWithSed(benchmark::State& state) {
  // As the shell expands *.ovl for it.
  std::vector<std::string> command{"sed", "-i", "-e", "s/^$//"};
  command.insert(command.end(), scratch().names.begin(), scratch().names.end());
  for (auto _ : state) {
    if (run(command, fresh_copy(state)) != 0) state.SkipWithError("sed failed");
  }
}

void BM_ConvertWithMorvelt(benchmark::State& state) {
  for (auto _ : state) {
    if (run({MORVELT}, fresh_copy(state)) != 0) state.SkipWithError("morvelt failed");
  }
}

// A whole run is at the mercy of the disk's background work: the median of
// many runs is compared.
constexpr int RUNS = 15;
BENCHMARK(BM_RewriteWithSed)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(RUNS)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ConvertWithMorvelt)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(RUNS)
    ->ReportAggregatesOnly(true);

// The console reporter, keeping each benchmark's median time.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::optional<double> ratio(const std::string& ours, const std::string& peer) const {
    const auto a = medians_.find(ours);
    const auto b = medians_.find(peer);
    if (a == medians_.end() || b == medians_.end() || b->second <= 0) return std::nullopt;
    return a->second / b->second;
  }

 private:
  std::map<std::string, double> medians_;
};

// The system calls of one whole run over a fresh directory, as strace counts
// them; nothing when strace is not installed.
std::optional<long> counted_calls() {
  if (run({"strace", "-V"}, scratch().root) != 0) return std::nullopt;
  const fs::path counts = scratch().root / "strace-counts.txt";
  if (run({"strace", "-f", "-c", "-o", counts.string(), MORVELT}, fresh_copy()) != 0) return std::nullopt;
  std::ifstream in(counts);
  std::string line;
  std::optional<long> total;
  while (std::getline(in, line)) {
    // The last line: "100.00  seconds  usecs/call  calls  errors  total".
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.size() >= 4 && fields.back() == "total") total = std::stol(fields[3]);
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.ratio("BM_ConvertWithMorvelt", "BM_RewriteWithSed")) {
    std::printf("morvelt / sed -i, %d files of 1015 lines, median of %d runs: %.2f (goal at most %.1f)\n",
                FILE_COUNT, RUNS, *ratio, GOAL_RATIO);
  }
  if (const auto calls = counted_calls()) {
    std::printf(
        "morvelt's system calls per overlay file, as strace -f -c counts them: %.1f (goal at most %.0f)\n",
        static_cast<double>(*calls) / FILE_COUNT, GOAL_CALLS_PER_FILE);
  }
  benchmark::Shutdown();
  return 0;
}
