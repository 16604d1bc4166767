// kestrin measured as whole processes, side by side with its yardsticks in
// one run (A B A B ..., the ratio of the medians), output to /dev/null and
// the files in the page cache:
// - the dump of 20 MiB of random bytes at width 80 against `cat`, against
//   `fold -b -w 80` and against the least byte work (kestrin_floor, whose
//   bytes are checked to be the dump's without header and pauses);
// - the dump of 20 MiB of text lines against the least byte work;
// - the start (the usage banner) against a minimal C++ program linked the
//   same way, and kestrin with its C++ runtime linked in against both;
// - the peak memory for 200 MiB against 200 kB;
// - the bytes a terminal is sent for a page of 24 lines of 80 printable
//   bytes, and the cursor moves among them.
//
//   kestrin_bench [RUNS [KESTRIN]]
//
// RUNS pairs for each figure (31 when not given); KESTRIN another build of
// the program to measure in place of this one's (an older one, say).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string KESTRIN = PROGRAM_DIR "/kestrin";
const std::string KESTRIN_STATIC_RUNTIME = PROGRAM_DIR "/kestrin_static_runtime";
const std::string FLOOR = PROGRAM_DIR "/kestrin_floor";
const std::string MINIMAL = PROGRAM_DIR "/minimal_program";
const std::string PEAK_MEMORY = PROGRAM_DIR "/peak_memory";
constexpr std::size_t DUMP_SIZE = std::size_t{20} << 20;

struct ChildRun {
  double seconds = 0;
  long peak_kilobytes = 0;
  bool ok = false;
};

// Runs `argv` in the current folder, standard input from /dev/null and
// standard output to `output`; its wall time and peak resident memory.
ChildRun run_child(const std::vector<std::string>& argv, const char* output = "/dev/null") {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ChildRun run;
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_kilobytes = usage.ru_maxrss;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct SideBySide {
  double a = 0;  // median seconds
  double b = 0;
  bool ok = false;
  double ratio() const { return a / b; }
};

// A and B in turn, `runs` times each after one run of each not counted.
SideBySide side_by_side(const std::vector<std::string>& a, const std::vector<std::string>& b, int runs) {
  std::vector<double> times_a;
  std::vector<double> times_b;
  SideBySide result;
  for (int k = -1; k < runs; ++k) {
    const ChildRun run_a = run_child(a);
    const ChildRun run_b = run_child(b);
    if (!run_a.ok || !run_b.ok) return result;
    if (k < 0) continue;
    times_a.push_back(run_a.seconds);
    times_b.push_back(run_b.seconds);
  }
  result.a = median(times_a);
  result.b = median(times_b);
  result.ok = true;
  return result;
}

void print_figure(const char* what, const SideBySide& measured, const char* goal) {
  if (!measured.ok) {
    std::printf("%-52s failed to run\n", what);
    return;
  }
  std::printf("%-52s %6.2f  (%.2f ms / %.2f ms)  %s\n", what, measured.ratio(), measured.a * 1e3,
              measured.b * 1e3, goal);
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string random_bytes(std::size_t size) {
  std::mt19937_64 random(42);
  std::string bytes(size, '\0');
  for (std::size_t k = 0; k < size; k += 8) {
    const std::uint64_t word = random();
    for (std::size_t b = 0; b < 8 && k + b < size; ++b) bytes[k + b] = static_cast<char>(word >> (8 * b));
  }
  return bytes;
}

// Lines of words, 0 to about 90 bytes each, each ended by a line feed.
std::string text_lines(std::size_t size) {
  static const char* const WORDS[] = {"the", "of",   "and",   "record", "file", "a",    "to",  "line",
                                      "is",  "byte", "width", "page",   "in",   "zone", "key", "dump"};
  std::mt19937_64 random(7);
  std::string text;
  text.reserve(size + 100);
  while (text.size() < size) {
    const auto words = static_cast<int>(random() % 16);
    for (int k = 0; k < words; ++k) {
      if (k > 0) text += ' ';
      text += WORDS[random() % 16];
    }
    text += '\n';
  }
  text.resize(size);
  return text;
}

// kestrin's redirected dump with the header (its first six lines) and the
// pause lines taken out; empty when they are not where the dump puts them.
std::string dump_without_header_and_pauses(const std::string& dump, const std::string& file,
                                           std::size_t width, std::size_t line_count) {
  std::size_t at = 0;
  for (int line = 0; line < 6; ++line) {
    at = dump.find("\r\n", at);
    if (at == std::string::npos) return {};
    at += 2;
  }
  std::string lines;
  for (std::size_t line = 1; line <= line_count + 1; ++line) {
    // A line's bytes, each 10 and 13 as two, and its line end.
    std::size_t size = width + 2;
    for (std::size_t k = (line - 1) * width; k < std::min(line * width, file.size()); ++k) {
      size += file[k] == '\n' || file[k] == '\r' ? 1 : 0;
    }
    lines.append(dump, at, size);
    at += size;
    if (line <= line_count && line % 24 == 0) {
      const std::string pause = "Hit a key... ( " + std::to_string(line) + " )\r\n";
      if (dump.compare(at, pause.size(), pause) != 0) return {};
      at += pause.size();
    }
  }
  return at == dump.size() ? lines : std::string();
}

// The floor's bytes against the dump's, at width 80.
bool floor_is_the_dump(const std::string& name, const std::string& file) {
  if (!run_child({KESTRIN, name + " 80"}, "dump.out").ok || !run_child({FLOOR, name, "80"}, "floor.out").ok)
    return false;
  const std::string lines = dump_without_header_and_pauses(read_file("dump.out"), file, 80, file.size() / 80);
  const bool same = !lines.empty() && lines == read_file("floor.out");
  fs::remove("dump.out");
  fs::remove("floor.out");
  return same;
}

void print_dump_figures(int runs) {
  const std::string random = random_bytes(DUMP_SIZE);
  const std::string text = text_lines(DUMP_SIZE);
  write_file("RAND20M.BIN", random);
  write_file("TEXT.TXT", text);
  std::printf("The least byte work writes the dump's bytes: random %s, text %s\n\n",
              floor_is_the_dump("RAND20M.BIN", random) ? "yes" : "NO",
              floor_is_the_dump("TEXT.TXT", text) ? "yes" : "NO");

  const std::vector<std::string> kestrin_random{KESTRIN, "RAND20M.BIN 80"};
  const std::vector<std::string> kestrin_text{KESTRIN, "TEXT.TXT 80"};
  const std::vector<std::string> floor_random{FLOOR, "RAND20M.BIN", "80"};
  const std::vector<std::string> floor_text{FLOOR, "TEXT.TXT", "80"};
  const std::vector<std::string> cat_random{"cat", "RAND20M.BIN"};
  const std::vector<std::string> cat_text{"cat", "TEXT.TXT"};
  std::printf("%-52s %6s  (A / B medians of %d runs each)\n", "figure (A / B)", "ratio", runs);
  print_figure("kestrin RAND20M.BIN 80 / cat", side_by_side(kestrin_random, cat_random, runs), "goal <= 3.2");
  print_figure("kestrin RAND20M.BIN 80 / least byte work", side_by_side(kestrin_random, floor_random, runs),
               "goal <= 1.5");
  print_figure("kestrin RAND20M.BIN 80 / fold -b -w 80",
               side_by_side(kestrin_random, {"fold", "-b", "-w", "80", "RAND20M.BIN"}, runs), "goal <= 0.25");
  print_figure("least byte work, random / cat", side_by_side(floor_random, cat_random, runs), "the floor");
  print_figure("kestrin TEXT.TXT 80 / least byte work", side_by_side(kestrin_text, floor_text, runs),
               "goal <= 1.5");
  print_figure("kestrin TEXT.TXT 80 / cat", side_by_side(kestrin_text, cat_text, runs), "");
  print_figure("least byte work, text / cat", side_by_side(floor_text, cat_text, runs), "the floor");
  fs::remove("RAND20M.BIN");
  fs::remove("TEXT.TXT");
}

void print_start_figures(int runs) {
  // Starts are short: more runs for the same spread.
  const int start_runs = 4 * runs;
  print_figure("kestrin start (banner) / minimal C++ program", side_by_side({KESTRIN}, {MINIMAL}, start_runs),
               "goal <= 1.1");
  print_figure("kestrin, C++ runtime linked in / minimal",
               side_by_side({KESTRIN_STATIC_RUNTIME}, {MINIMAL}, start_runs), "not shipped");
  print_figure("kestrin, C++ runtime linked in / kestrin",
               side_by_side({KESTRIN_STATIC_RUNTIME}, {KESTRIN}, start_runs), "not shipped");
}

// The peak memory of kestrin showing `name`, in MiB; 0 when it failed.
double peak_mebibytes(const std::string& name) {
  if (!run_child({PEAK_MEMORY, "PEAK", KESTRIN, name + " 80"}).ok) return 0;
  const double kibibytes = std::atof(read_file("PEAK").c_str());
  fs::remove("PEAK");
  return kibibytes / 1024;
}

void print_peak_memory() {
  write_file("SMALL.BIN", random_bytes(200u * 1000));
  {
    std::ofstream large("LARGE.BIN", std::ios::binary);
    const std::string block = random_bytes(std::size_t{1} << 20);
    for (int k = 0; k < 200; ++k) large << block;
  }
  // The peak of a few runs: a run's figure moves by some pages.
  double small = 0;
  double large = 0;
  for (int k = 0; k < 5; ++k) {
    small = std::max(small, peak_mebibytes("SMALL.BIN"));
    large = std::max(large, peak_mebibytes("LARGE.BIN"));
  }
  fs::remove("SMALL.BIN");
  fs::remove("LARGE.BIN");
  std::printf("\nkestrin peak memory, 200 MiB file: %.2f MiB (goal <= 3.3); 200 kB file: %.2f MiB\n", large,
              small);
}

// kestrin on a pseudo-terminal of 80 by 25, answering its cursor question
// and pressing a key whenever it waits; everything it sends.
std::string terminal_output(const std::string& tail) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    char* argv[] = {const_cast<char*>(KESTRIN.c_str()), const_cast<char*>(tail.c_str()), nullptr};
    execv(KESTRIN.c_str(), argv);
    _exit(121);
  }
  std::string sent;
  for (;;) {
    pollfd poller{master, POLLIN, 0};
    if (poll(&poller, 1, 50) == 0) {
      // Quiet: the program waits for a key.
      if (write(master, " ", 1) < 0) break;
      continue;
    }
    char buffer[65536];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    sent.append(buffer, static_cast<std::size_t>(n));
    if (sent.find("\x1b[6n", sent.size() > 16 ? sent.size() - 16 : 0) != std::string::npos) {
      if (write(master, "\x1b[1;1R", 6) < 0) break;
    }
  }
  close(master);
  waitpid(child, nullptr, 0);
  return sent;
}

// A control sequence that moves the cursor: ESC [ parameters and a final
// byte of A to H or f.
std::size_t cursor_moves(const std::string& bytes) {
  std::size_t moves = 0;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9'))) ++end;
    if (end < bytes.size() && ((bytes[end] >= 'A' && bytes[end] <= 'H') || bytes[end] == 'f')) ++moves;
  }
  return moves;
}

void print_terminal_page() {
  // Three pages of 24 full lines of printable bytes: the second page lies
  // between the colour of the text after the first pause line and the
  // colour of the second pause line.
  std::string pages(3 * 24 * 80, ' ');
  for (std::size_t k = 0; k < pages.size(); ++k) pages[k] = static_cast<char>(' ' + k % 95);
  write_file("PAGES.BIN", pages);
  const std::string sent = terminal_output("PAGES.BIN 80");
  fs::remove("PAGES.BIN");
  const std::size_t first_pause = sent.find("Hit a key... ( 24 )");
  const std::size_t text_colour = sent.find('m', sent.find("\x1b[", first_pause)) + 1;
  const std::size_t pause_colour = sent.rfind("\x1b[", sent.find("Hit a key... ( 48 )"));
  if (first_pause == std::string::npos || pause_colour == std::string::npos || pause_colour < text_colour) {
    std::printf("kestrin on a terminal: the pages were not found\n");
    return;
  }
  const std::string page = sent.substr(text_colour, pause_colour - text_colour);
  std::printf(
      "kestrin on a terminal, a page of 24 x 80 printable bytes: %zu bytes, %zu cursor moves "
      "(as before: 1992, 0)\n",
      page.size(), cursor_moves(page));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
  if (argc > 2) KESTRIN = fs::absolute(argv[2]).string();
  char pattern[] = "/tmp/kestrin_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path folder = pattern;
  fs::current_path(folder);
  print_dump_figures(runs);
  print_start_figures(runs);
  print_peak_memory();
  print_terminal_page();
  fs::current_path("/");
  fs::remove_all(folder);
  return 0;
}
