// Converting a directory of 2 000 overlay files of 1015 lines with the real
// morvelt, against `sed -i` rewriting copies of the same files (the same kind
// of safe rewrite in place, doing almost nothing per line), and against the
// floor: morvelt's host steps alone. Prints the ratios and, where strace is
// installed, the system calls per overlay file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
constexpr int TURNS = 15;
constexpr double GOAL_RATIO = 0.8;
constexpr double GOAL_CALLS_PER_FILE = 15;

const fs::path EXAMPLES = fs::path(__FILE__).parent_path().parent_path() / "examples" / "overlays";
const std::string MORVELT = PROGRAM_DIR "/morvelt";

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

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A scratch directory with the 2 000 old-layout files, copies of the
// examples, and what morvelt makes of each example.
struct Scratch {
  fs::path root;
  fs::path originals;
  fs::path work;
  std::vector<std::string> names;
  std::vector<std::string> converted;  // file k becomes converted[k % examples]
  std::vector<bool> selects_record_file;

  Scratch() {
    char pattern[] = "/tmp/morvelt-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    root = pattern;
    originals = root / "originals";
    work = root / "work";
    fs::create_directory(originals);
    fs::create_directory(work);
    std::vector<fs::path> examples;
    for (const auto& entry : fs::directory_iterator(EXAMPLES)) examples.push_back(entry.path());
    for (const fs::path& example : examples) {
      const fs::path alone = root / "alone";
      fs::create_directory(alone);
      fs::copy_file(example, alone / example.filename());
      if (run({MORVELT}, alone) != 0) std::abort();
      converted.push_back(read_file(alone / example.filename()));
      selects_record_file.push_back(fs::exists(alone / "MINES.REC"));
      fs::remove_all(alone);
    }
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

// The work directory holding fresh copies of the old-layout files. The
// directory itself stays, so that every run makes its files in one place.
const fs::path& fresh_copy() {
  const Scratch& s = scratch();
  for (const auto& entry : fs::directory_iterator(s.work)) fs::remove_all(entry.path());
  for (const std::string& name : s.names) fs::copy_file(s.originals / name, s.work / name);
  return s.work;
}

// The least work a conversion can be: morvelt's host steps alone, with the
// new bytes known beforehand. Each file is opened, looked at, read and
// closed; the record file it selects is opened, looked at and closed; the
// file is opened for writing and looked at, a new file is made beside it,
// looked at, written and closed, and renamed over the file.
int host_steps_alone(const fs::path& work) {
  const Scratch& s = scratch();
  std::vector<char> buffer(32 * 1024);
  struct stat status {};
  int made = 0;
  for (std::size_t k = 0; k < s.names.size(); ++k) {
    const std::string path = (work / s.names[k]).string();
    const int in = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (in < 0 || fstat(in, &status) != 0 || pread(in, buffer.data(), buffer.size(), 0) < 0) return 1;
    close(in);
    const std::size_t example = k % s.converted.size();
    if (s.selects_record_file[example]) {
      const std::string record = (work / "MINES.REC").string();
      int handle = open(record.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
      if (handle < 0) handle = open(record.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (handle < 0 || fstat(handle, &status) != 0) return 1;
      close(handle);
    }
    const int target = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (target < 0 || fstat(target, &status) != 0) return 1;
    const std::string beside = (work / (".~replacing-" + std::to_string(++made))).string();
    const int out = open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (out < 0 || fstat(out, &status) != 0) return 1;
    close(target);
    const std::string& bytes = s.converted[example];
    if (pwrite(out, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return 1;
    if (close(out) != 0 || rename(beside.c_str(), path.c_str()) != 0) return 1;
  }
  return 0;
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
  for (auto _ : state) {
    timed("sed -i", [&](const fs::path& directory) { return run(sed, directory); });
    timed("host steps alone", host_steps_alone);
    state.SetIterationTime(
        timed("morvelt", [](const fs::path& directory) { return run({MORVELT}, directory); }));
  }
  for (auto& [peer, spent] : times) {
    std::sort(spent.begin(), spent.end());
    medians[peer] = spent[spent.size() / 2];
    state.counters[peer + " ms"] = medians[peer] * 1000;
  }
}

BENCHMARK(BM_MorveltAgainstSedAndTheFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(TURNS);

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
  benchmark::RunSpecifiedBenchmarks();
  if (medians.count("sed -i") != 0) {
    const double sed = medians["sed -i"];
    std::printf("morvelt / sed -i, %d files of 1015 lines, medians of %d turns: %.2f (goal at most %.1f)\n",
                FILE_COUNT, TURNS, medians["morvelt"] / sed, GOAL_RATIO);
    std::printf("the floor, morvelt's host steps alone / sed -i:                %.2f\n",
                medians["host steps alone"] / sed);
  }
  if (const auto calls = counted_calls()) {
    std::printf(
        "morvelt's system calls per overlay file, as strace -f -c counts them: %.1f (goal at most %.0f)\n",
        static_cast<double>(*calls) / FILE_COUNT, GOAL_CALLS_PER_FILE);
  }
  benchmark::Shutdown();
  return 0;
}
