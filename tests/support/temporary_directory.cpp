#include "tests/support/temporary_directory.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/read_file.h"

namespace testing_support {

TemporaryDirectory::TemporaryDirectory() {
  // A valid 8.3 name is its own DOS name, so what a test expects of the
  // directory's DOS path does not hang on the other entries of /tmp.
  char pattern[] = "/tmp/CTXXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryDirectory::write(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path path = file(name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TemporaryDirectory::read(std::string_view name) const { return read_file(file(name)); }

std::string TemporaryDirectory::dos_path() const {
  std::string dos = "C:";
  for (const char c : path_)
    dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return dos;
}

EnteredDirectory::EnteredDirectory() {
  std::error_code failed;
  previous_ = std::filesystem::current_path(failed);
  if (failed || chdir(path().c_str()) != 0) throw std::runtime_error("cannot enter " + path());
}

EnteredDirectory::~EnteredDirectory() {
  if (chdir(previous_.c_str()) != 0) std::abort();  // the next test would run in the wrong place
}

void EnteredDirectory::enter(std::string_view relative) const {
  if (chdir(file(relative).c_str()) != 0) throw std::runtime_error("cannot enter " + file(relative));
}

}  // namespace testing_support
