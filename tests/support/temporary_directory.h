// Temporary directories on the disk for tests, and one that is the working
// directory while it lives.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// A new empty directory under /tmp, removed with everything in it when the
// object goes. Its name is a valid 8.3 name, so that it is its own DOS name.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  // `name` may hold folders, which are made as needed.
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  // The directory as the programs name it: C:, then the path in capitals
  // with "\" between its parts (C:\TMP\CT1A2B3C).
  std::string dos_path() const;

 private:
  std::string path_;
};

// A temporary directory that is the process's working directory while it
// lives; the working directory before comes back when it goes.
class EnteredDirectory : public TemporaryDirectory {
 public:
  EnteredDirectory();
  ~EnteredDirectory();
  // Makes a folder inside it the working directory.
  void enter(std::string_view relative) const;

 private:
  std::string previous_;
};

}  // namespace testing_support
