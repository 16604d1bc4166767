// Converting a directory of 2 000 overlay files of 1015 lines with the real
// morvelt, against `sed -i` rewriting copies of the same files (the same kind
// of safe rewrite in place, doing almost nothing per line), and against the
// floor: safe_replace_floor, the least work of a safe replace of each file
// with its new bytes known beforehand. The three take turns (A B C A B C ...),
// each on a fresh copy made before its clock starts. Prints the ratios and,
// where strace is installed, the system calls per converted file.
//
// morvelt_bench OTHER also times another build of morvelt in the same turns
// and prints this one against it. The files lie under $TMPDIR when it is set
// (TMPDIR=/dev/shm: in memory, so that the conversion's own work shows
// beside the disk's), else under /tmp.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
constexpr int TURNS = 15;
constexpr double GOAL_RATIO = 0.6;
constexpr double GOAL_CALLS_PER_FILE = 9;
// The copies of one example whose system calls are counted.
constexpr int COUNTED_COPIES = 200;

const fs::path EXAMPLES = fs::path(__FILE__).parent_path().parent_path() / "examples" / "overlays";
const std::string MORVELT = PROGRAM_DIR "/morvelt";
// Another build of morvelt, timed beside this one; empty when none is named.
std::string other_morvelt;
const std::string FLOOR = PROGRAM_DIR "/safe_replace_floor";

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

// A scratch directory with the 2 000 old-layout files, copies of the
// examples, and what morvelt makes of each example.
struct Scratch {
  fs::path root;
  fs::path originals;
  fs::path work;
  fs::path converted;                 // what morvelt makes of each example, under its name
  std::vector<std::string> examples;  // file k is a copy of examples[k % their count]
  std::vector<std::string> names;
  std::vector<bool> selects_record_file;

  Scratch() {
    const char* const folder = std::getenv("TMPDIR");
    std::string pattern =
        std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/morvelt-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    originals = root / "originals";
    work = root / "work";
    converted = root / "converted";
    fs::create_directory(originals);
    fs::create_directory(work);
    fs::create_directory(converted);
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(EXAMPLES)) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& example : paths) {
      const fs::path alone = root / "alone";
      fs::create_directory(alone);
      fs::copy_file(example, alone / example.filename());
      if (run({MORVELT}, alone) != 0) std::abort();
      fs::copy_file(alone / example.filename(), converted / example.filename());
      examples.push_back(example.filename().string());
      selects_record_file.push_back(fs::exists(alone / "MINES.REC"));
      fs::remove_all(alone);
    }
    for (int k = 0; k < FILE_COUNT; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "F%04d.OVL", k);
      fs::copy_file(EXAMPLES / examples[static_cast<std::size_t>(k) % examples.size()], originals / name);
      names.emplace_back(name);
    }
  }

  // The floor's command: the new bytes of each example, in the files' order.
  std::vector<std::string> floor_command() const {
    std::vector<std::string> command{FLOOR};
    for (const std::string& example : examples) command.push_back((converted / example).string());
    return command;
  }
  ~Scratch() { fs::remove_all(root); }
};

Scratch& scratch() {
  static Scratch instance;
  return instance;
}

// The work directory holding fresh copies of the old-layout files. The
// directory itself stays, so that every run makes its files in one place.
const fs::path& fresh_copy() {
  const Scratch& s = scratch();
  for (const auto& entry : fs::directory_iterator(s.work)) fs::remove_all(entry.path());
  for (const std::string& name : s.names) fs::copy_file(s.originals / name, s.work / name);
  return s.work;
}

// The median time of each peer, for the ratios printed at the end.
std::map<std::string, double> medians;

// A whole run is at the mercy of the disk's background work, so the peers
// take turns, each on a fresh copy, and their medians are compared.
void BM_MorveltAgainstSedAndTheFloor(benchmark::State& state) {
  // The files named as the shell expands *.ovl for sed.
  std::vector<std::string> sed{"sed", "-i", "-e", "s/^$//"};
  sed.insert(sed.end(), scratch().names.begin(), scratch().names.end());
  std::map<std::string, std::vector<double>> times;
  const auto timed = [&](const std::string& peer, const auto& work) {
    const fs::path& directory = fresh_copy();
    const auto start = std::chrono::steady_clock::now();
    if (work(directory) != 0) state.SkipWithError((peer + " failed").c_str());
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    times[peer].push_back(spent.count());
    return spent.count();
  };
  const std::vector<std::string> floor = scratch().floor_command();
  for (auto _ : state) {
    timed("sed -i", [&](const fs::path& directory) { return run(sed, directory); });
    timed("the floor", [&](const fs::path& directory) { return run(floor, directory); });
    state.SetIterationTime(
        timed("morvelt", [](const fs::path& directory) { return run({MORVELT}, directory); }));
    if (!other_morvelt.empty()) {
      timed("the other morvelt", [](const fs::path& directory) { return run({other_morvelt}, directory); });
    }
  }
  for (auto& [peer, spent] : times) {
    std::sort(spent.begin(), spent.end());
    medians[peer] = spent[spent.size() / 2];
    state.counters[peer + " ms"] = medians[peer] * 1000;
  }
}

BENCHMARK(BM_MorveltAgainstSedAndTheFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(TURNS);

// The system calls of one whole morvelt run in `directory`, as strace
// counts them; nothing when strace is not installed.
std::optional<long> counted_calls(const fs::path& directory) {
  const fs::path counts = scratch().root / "strace-counts.txt";
  if (run({"strace", "-f", "-c", "-o", counts.string(), MORVELT}, directory) != 0) return std::nullopt;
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

// A directory of `copies` copies of `example`, none when `copies` is 0.
fs::path copies_of(const std::string& example, int copies) {
  const fs::path directory = scratch().root / "counted";
  fs::remove_all(directory);
  fs::create_directory(directory);
  for (int k = 0; k < copies; ++k) {
    fs::copy_file(EXAMPLES / example, directory / ("F" + std::to_string(k) + ".OVL"));
  }
  return directory;
}

// The system calls per converted file, the start-up's subtracted: of each
// example on its own, and of the benchmark's whole directory.
void report_calls() {
  if (run({"strace", "-V"}, scratch().root) != 0) return;
  const auto start_up = counted_calls(copies_of(scratch().examples.front(), 0));
  if (!start_up) return;
  const auto per_file = [&](const std::optional<long>& calls, int files) {
    return calls ? static_cast<double>(*calls - *start_up) / files : -1.0;
  };
  std::printf(
      "morvelt's system calls per converted file, as strace -f -c counts them, its start-up's "
      "(%ld) subtracted\n(goal at most %.0f; a file whose selected entry names a record file adds "
      "that file's open, status and close):\n",
      *start_up, GOAL_CALLS_PER_FILE);
  for (std::size_t e = 0; e < scratch().examples.size(); ++e) {
    const std::string& example = scratch().examples[e];
    std::printf("  %-12s %5.2f%s\n", example.c_str(),
                per_file(counted_calls(copies_of(example, COUNTED_COPIES)), COUNTED_COPIES),
                scratch().selects_record_file[e] ? "  (with its record file)" : "");
  }
  std::printf("  all %d files %5.2f\n", FILE_COUNT, per_file(counted_calls(fresh_copy()), FILE_COUNT));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) other_morvelt = fs::absolute(argv[1]).string();
  benchmark::RunSpecifiedBenchmarks();
  if (medians.count("sed -i") != 0) {
    const double sed = medians["sed -i"];
    const double floor = medians["the floor"];
    const double morvelt = medians["morvelt"];
    std::printf("%d files of 1015 lines, medians of %d turns, each peer on a fresh copy:\n", FILE_COUNT,
                TURNS);
    std::printf("  morvelt / sed -i:     %.2f (goal at most %.1f)\n", morvelt / sed, GOAL_RATIO);
    std::printf("  morvelt / the floor:  %.2f\n", morvelt / floor);
    std::printf(
        "  the floor / sed -i:   %.2f (safe_replace_floor: open, status, read, close, a new "
        "file beside, write, close, rename)\n",
        floor / sed);
    if (medians.count("the other morvelt") != 0) {
      const double other = medians["the other morvelt"];
      std::printf("  %s / sed -i: %.2f, / the floor: %.2f\n", other_morvelt.c_str(), other / sed,
                  other / floor);
      std::printf("  morvelt / %s: %.2f\n", other_morvelt.c_str(), morvelt / other);
    }
  }
  report_calls();
  benchmark::Shutdown();
  return 0;
}
