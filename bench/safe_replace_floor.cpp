// The floor of morvelt's benchmark: the least work of a safe replace of
// every overlay file of the current directory, with the new bytes known
// beforehand. For each regular *.OVL file as the directory lists it: open,
// its status (for the mode the new file keeps), one read, close; a new file
// beside it, made exclusively with that mode; one write; close; rename over
// the file. No conversion, no record file, no check of owner or group.
//
//   safe_replace_floor NEW_0 [NEW_1 ...]
//
// File Fk.OVL (k its number) gets the bytes of NEW_(k mod the count of NEWs):
// the files the benchmark makes are copies of the examples in that order.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string bytes_of(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "safe_replace_floor: cannot read %s\n", path);
    std::exit(2);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool is_overlay(const dirent& entry) {
  const std::string_view name = entry.d_name;
  return entry.d_type == DT_REG && name.size() > 4 && name.substr(name.size() - 4) == ".OVL";
}

// Replaces `name` by `bytes`; false when a step fails.
bool replace(const char* name, const std::string& bytes, const std::string& beside,
             std::vector<char>& buffer) {
  const int in = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return false;
  struct stat status {};
  const bool read = fstat(in, &status) == 0 && ::read(in, buffer.data(), buffer.size()) >= 0;
  close(in);
  if (!read) return false;
  const int out =
      open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, status.st_mode & 07777);
  if (out < 0) return false;
  const bool written = write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (close(out) != 0 || !written) return false;
  return rename(beside.c_str(), name) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: safe_replace_floor NEW_0 [NEW_1 ...]\n");
    return 2;
  }
  std::vector<std::string> new_bytes;
  for (int i = 1; i < argc; ++i) new_bytes.push_back(bytes_of(argv[i]));
  std::vector<char> buffer(64 * 1024);
  DIR* directory = opendir(".");
  if (directory == nullptr) return 1;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(directory)) {
    if (is_overlay(*entry)) names.emplace_back(entry->d_name);
  }
  closedir(directory);
  int made = 0;
  for (const std::string& name : names) {
    const unsigned long number = std::strtoul(name.c_str() + 1, nullptr, 10);
    const std::string& bytes = new_bytes[number % new_bytes.size()];
    if (!replace(name.c_str(), bytes, ".~replacing-" + std::to_string(++made), buffer)) return 1;
  }
  return 0;
}
