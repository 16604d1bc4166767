// Arbitrary bytes as an overlay file: the load must end in a numbered error
// or succeed, never crash or hang; a file that loads must save as a file
// that reads as the new layout.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "conventions/files.h"
#include "conventions/program.h"
#include "conventions/run_time_error.h"
#include "overlay_converter/load_save_overlay.h"
#include "overlay_converter/new_layout_check.h"
#include "ports/file_system_port.h"
#include "posix/posix_file_system.h"
#include "testing/test_runtime.h"

namespace {

namespace fs = std::filesystem;

// The real file system, with every change kept inside the fuzzer's own
// directory: a record file named by the input may point anywhere.
class ConfinedFileSystem final : public conventions::FileSystemPort {
 public:
  using HostError = conventions::HostError;

  ConfinedFileSystem(conventions::FileSystemPort& real, std::string root)
      : real_(real), root_(std::move(root)) {}

  HostError open_existing(const std::string& path, conventions::Access access, conventions::Listed listed,
                          conventions::OpenedFile& opened) override {
    if (access != conventions::Access::READ && !inside(path)) return HostError::ACCESS_REFUSED;
    return real_.open_existing(path, access, listed, opened);
  }
  HostError create_new(const std::string& path, conventions::Access access, std::uint32_t permissions,
                       int& handle) override {
    if (!inside(path)) return HostError::ACCESS_REFUSED;
    return real_.create_new(path, access, permissions, handle);
  }
  HostError create_temporary(const std::string& path, std::uint32_t permissions, int& handle) override {
    if (!inside(path)) return HostError::ACCESS_REFUSED;
    return real_.create_temporary(path, permissions, handle);
  }
  HostError read_at(int handle, std::int64_t offset, char* buffer, std::size_t size,
                    std::size_t& count) override {
    return real_.read_at(handle, offset, buffer, size, count);
  }
  HostError write_at(int handle, std::int64_t offset, const char* data, std::size_t size,
                     std::size_t& count) override {
    return real_.write_at(handle, offset, data, size, count);
  }
  HostError truncate(int handle, std::int64_t length) override { return real_.truncate(handle, length); }
  HostError handle_status(int handle, conventions::HostStatus& status) override {
    return real_.handle_status(handle, status);
  }
  HostError change_owner(int handle, std::uint32_t owner, std::uint32_t group) override {
    return real_.change_owner(handle, owner, group);
  }
  HostError change_permissions(int handle, std::uint32_t permissions) override {
    return real_.change_permissions(handle, permissions);
  }
  HostError close(int handle) override { return real_.close(handle); }
  HostError list(const std::string& directory, std::vector<conventions::HostEntry>& entries) override {
    return real_.list(directory, entries);
  }
  HostError status(const std::string& path, conventions::HostStatus& status) override {
    return real_.status(path, status);
  }
  HostError link_status(const std::string& path, conventions::HostStatus& status) override {
    return real_.link_status(path, status);
  }
  HostError working_directory(std::string& path) override { return real_.working_directory(path); }
  HostError real_path(const std::string& path, std::string& resolved) override {
    return real_.real_path(path, resolved);
  }
  HostError rename(const std::string& from, const std::string& to) override {
    if (!inside(from) || !inside(to)) return HostError::ACCESS_REFUSED;
    return real_.rename(from, to);
  }
  HostError remove(const std::string& path) override {
    if (!inside(path)) return HostError::ACCESS_REFUSED;
    return real_.remove(path);
  }
  std::uint32_t user_id() override { return real_.user_id(); }
  std::uint32_t group_id() override { return real_.group_id(); }

 private:
  bool inside(const std::string& path) const {
    return path.size() > root_.size() && path.compare(0, root_.size(), root_) == 0 &&
           path[root_.size()] == '/' && path.find("/../", root_.size()) == std::string::npos;
  }

  conventions::FileSystemPort& real_;
  std::string root_;
};

std::string directory;
std::string fuzzer_directory;

void set_up() {
  char pattern[] = "/tmp/overlay-load-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  directory = pattern;
  fuzzer_directory = fs::current_path().string();
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  });
  static conventions::PosixFileSystem host;
  static ConfinedFileSystem confined(host, directory);
  static testing_support::TestRuntime runtime(confined);
}

// Runs one load or save; false when it ended in a run-time error.
bool completes(morvelt::OverlayDataSet& data_set, std::string name, float mode) {
  try {
    morvelt::load_save_overlay(data_set, name, mode);
    return true;
  } catch (const conventions::RunTimeError&) {
  } catch (const conventions::ProgramExit&) {
  }
  conventions::close_all_files_after_error();
  return false;
}

// A text that ends in a line feed runs into the next line when it is read
// back (the save writes texts unescaped); any other data set reads back whole.
bool texts_read_back_whole(const morvelt::OverlayDataSet& data) {
  auto whole = [](const std::string& text) { return text.empty() || text.back() != '\n'; };
  for (const morvelt::OverlayEntry& entry : data.entries) {
    if (!whole(entry.text)) return false;
  }
  for (const morvelt::OverlayGroup& group : data.groups) {
    for (const std::string& line : group.lines) {
      if (!whole(line)) return false;
    }
  }
  return whole(data.trailer_text);
}

std::string read_back() {
  std::ifstream in(directory + "/FUZZ.OVL", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (directory.empty()) set_up();
  {
    std::ofstream out(directory + "/FUZZ.OVL", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  morvelt::OverlayDataSet data_set;
  // Inside its directory only while it runs, so that record files named
  // without a path go there; the fuzzer's own files stay where it put them.
  if (chdir(directory.c_str()) != 0) std::abort();
  bool broken = false;
  if (completes(data_set, "FUZZ", morvelt::OVERLAY_LOAD) && texts_read_back_whole(data_set) &&
      completes(data_set, "FUZZ", morvelt::OVERLAY_SAVE)) {
    // What a save writes is the new layout, and a second load leaves it be.
    const std::string saved = read_back();
    broken = !morvelt::reads_as_new_layout(saved) ||
             (completes(data_set, "FUZZ", morvelt::OVERLAY_LOAD) &&
              completes(data_set, "FUZZ", morvelt::OVERLAY_SAVE) && read_back() != saved);
  }
  conventions::close_all_files_after_error();
  if (chdir(fuzzer_directory.c_str()) != 0 || broken) std::abort();
  // Record files the input named are removed, so that each input starts alike.
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().filename() != "FUZZ.OVL") fs::remove_all(entry.path());
  }
  return 0;
}
