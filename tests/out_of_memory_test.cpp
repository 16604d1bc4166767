// Whole runs of morvelt and tulvan on the fakes while memory runs out: the
// Nth allocation of the run fails, for every N in turn, until a run asks
// for fewer. Each run either finishes as it does with memory to spare, or
// ends with the report "Out of memory" and exit code 255; what it printed
// before the report is what a finished run prints up to there, every file is
// as before or as finished, and nothing is left beside them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "cd_file_maker/make_cd_file.h"
#include "overlay_converter/convert_all_overlays.h"
#include "testing/fake_file_system.h"
#include "testing/fake_terminal.h"
#include "testing/test_runtime.h"
#include "tests/support/cd_record_bytes.h"
#include "tests/support/error_report.h"
#include "tests/support/morvelt_overlay_files.h"

// ---- The allocation counter -------------------------------------------------------------
//
// This executable's own operator new: counted while armed, the `fail_at`th
// allocation (the first is 1) throwing std::bad_alloc, once.

namespace {

struct AllocationFaults {
  bool armed = false;
  bool paused = false;
  long count = 0;
  long fail_at = 0;
  bool hit = false;
};
AllocationFaults faults;

void* allocate(std::size_t size) {
  if (faults.armed && !faults.paused && ++faults.count == faults.fail_at) {
    faults.hit = true;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using conventions::HostError;
using testing_support::FakeFileSystem;

// A call of the fake's with the allocations of its own bookkeeping not counted.
template <typename Call>
auto paused(Call call) {
  const bool was = faults.paused;
  faults.paused = true;
  auto result = call();
  faults.paused = was;
  return result;
}

// A call that gives back a list or a path, as a host's: the memory it asks
// for first, counted, then the call whole.
template <typename Call>
auto whole(Call call) {
  ::operator delete(::operator new(1));  // a call, which no compiler leaves out
  return paused(call);
}

// The fake file system as the host's calls are: those that give back a list
// or a path ask for their memory before they act (a counted allocation that
// may fail), the others ask for none; each acts whole, never stopped
// half-way by an allocation of the fake's own bookkeeping.
class WholeCalls final : public conventions::FileSystemPort {
 public:
  explicit WholeCalls(FakeFileSystem& fake) : fake_(fake) {}

  HostError open_existing(const std::string& path, conventions::Access access, conventions::Listed listed,
                          conventions::OpenedFile& opened) override {
    return paused([&] { return fake_.open_existing(path, access, listed, opened); });
  }
  HostError create_new(const std::string& path, conventions::Access access, std::uint32_t permissions,
                       int& handle) override {
    return paused([&] { return fake_.create_new(path, access, permissions, handle); });
  }
  HostError create_temporary(const std::string& path, std::uint32_t permissions, int& handle) override {
    return paused([&] { return fake_.create_temporary(path, permissions, handle); });
  }
  void hold_signals() override { fake_.hold_signals(); }
  void release_signals() override { fake_.release_signals(); }
  HostError read_at(int handle, std::int64_t offset, char* buffer, std::size_t size,
                    std::size_t& count) override {
    return paused([&] { return fake_.read_at(handle, offset, buffer, size, count); });
  }
  HostError write_at(int handle, std::int64_t offset, const char* data, std::size_t size,
                     std::size_t& count) override {
    return paused([&] { return fake_.write_at(handle, offset, data, size, count); });
  }
  HostError truncate(int handle, std::int64_t length) override {
    return paused([&] { return fake_.truncate(handle, length); });
  }
  HostError handle_status(int handle, conventions::HostStatus& status) override {
    return paused([&] { return fake_.handle_status(handle, status); });
  }
  HostError change_owner(int handle, std::uint32_t owner, std::uint32_t group) override {
    return paused([&] { return fake_.change_owner(handle, owner, group); });
  }
  HostError change_permissions(int handle, std::uint32_t permissions) override {
    return paused([&] { return fake_.change_permissions(handle, permissions); });
  }
  HostError close(int handle) override {
    return paused([&] { return fake_.close(handle); });
  }
  HostError list(const std::string& directory, std::vector<conventions::HostEntry>& entries) override {
    return whole([&] { return fake_.list(directory, entries); });
  }
  HostError status(const std::string& path, conventions::HostStatus& status) override {
    return paused([&] { return fake_.status(path, status); });
  }
  HostError link_status(const std::string& path, conventions::HostStatus& status) override {
    return paused([&] { return fake_.link_status(path, status); });
  }
  HostError working_directory(std::string& path) override {
    return whole([&] { return fake_.working_directory(path); });
  }
  HostError real_path(const std::string& path, std::string& resolved) override {
    return whole([&] { return fake_.real_path(path, resolved); });
  }
  HostError rename(const std::string& from, const std::string& to) override {
    return paused([&] { return fake_.rename(from, to); });
  }
  HostError remove(const std::string& path) override {
    return paused([&] { return fake_.remove(path); });
  }
  std::uint32_t user_id() override {
    return paused([&] { return fake_.user_id(); });
  }
  std::uint32_t group_id() override {
    return paused([&] { return fake_.group_id(); });
  }

 private:
  FakeFileSystem& fake_;
};

// The main routines, counted from their first step to the program's end.
void (*routine)() = nullptr;
void counted_routine() {
  faults.armed = true;
  routine();
}

// One run on the fakes with the `fail_at`th allocation failing (0: none).
struct Outcome {
  int exit_code = 0;
  std::string output;
  bool hit = false;
};
Outcome run(FakeFileSystem& files, const char* module, void (*main_routine)(), const std::string& typed,
            long fail_at) {
  testing_support::FakeTerminal terminal;
  terminal.output_terminal = false;
  terminal.input_terminal = false;
  terminal.type(typed);
  WholeCalls host(files);
  testing_support::TestRuntime use(terminal, host);
  routine = main_routine;
  faults = {.fail_at = fail_at};
  Outcome result;
  result.exit_code = use.run(module, {}, counted_routine);
  result.hit = faults.hit;
  faults = {};
  result.output = terminal.output;
  return result;
}

// What a run printed is the finished run's output up to some point, then
// the report of "Out of memory" on a line of its own.
void expect_out_of_memory(const Outcome& run, const std::string& finished, const std::string& module) {
  EXPECT_EQ(run.exit_code, 255);
  std::smatch found;
  const std::regex report(testing_support::report_pattern("Out of memory", module) + "$");
  ASSERT_TRUE(std::regex_search(run.output, found, report)) << run.output;
  const std::string before = run.output.substr(0, static_cast<std::size_t>(found.position(0)));
  EXPECT_EQ(before, finished.substr(0, before.size())) << "printed what a finished run does not";
}

TEST(OutOfMemory, MorveltAtEveryAllocationLeavesEachFileAsBeforeOrAsFinished) {
  const std::string old_bytes = morvelt_test::old_layout(morvelt_test::sample_overlay());
  const std::string new_bytes = morvelt_test::new_layout(morvelt_test::sample_overlay());
  const std::vector<std::string> names{"XA.OVL", "XB.OVL"};
  FakeFileSystem files;
  files.add_directory("/work");
  files.set_working_directory("/work");
  const auto arrange = [&] {
    for (const std::string& name : files.names("/work")) files.remove("/work/" + name);
    for (const std::string& name : names) files.add_file("/work/" + name, old_bytes);
  };
  arrange();
  const Outcome finished = run(files, "MORVELT", morvelt::convert_all_overlays, "", 0);
  ASSERT_EQ(finished.exit_code, 0) << finished.output;
  ASSERT_EQ(files.contents("/work/XB.OVL"), new_bytes);

  for (long fail_at = 1;; ++fail_at) {
    SCOPED_TRACE("allocation " + std::to_string(fail_at));
    arrange();
    const Outcome now = run(files, "MORVELT", morvelt::convert_all_overlays, "", fail_at);
    if (!now.hit) {
      EXPECT_EQ(now.exit_code, 0);
      EXPECT_EQ(now.output, finished.output);
    } else {
      expect_out_of_memory(now, finished.output, "MORVELT");
    }
    bool converted_before = true;  // the files are converted in their order
    for (const std::string& name : names) {
      const std::string bytes = files.contents("/work/" + name);
      EXPECT_TRUE(bytes == old_bytes || bytes == new_bytes) << name << " neither as before nor as finished";
      EXPECT_TRUE(converted_before || bytes == old_bytes) << name << " converted after one that was not";
      converted_before = bytes == new_bytes;
    }
    EXPECT_EQ(files.names("/work"), names) << "nothing left beside them";
    EXPECT_TRUE(files.temporary_files().empty());
    EXPECT_EQ(files.open_handles(), 0);
    if (!now.hit || HasFailure()) break;
  }
}

TEST(OutOfMemory, TulvanAtEveryAllocationKeepsTheRecordsWrittenWhole) {
  const std::string answers(testing_support::TWO_TRACK_ANSWERS);
  const std::string records = testing_support::two_track_cd_file();
  FakeFileSystem files;
  files.add_directory("/work");
  files.set_working_directory("/work");
  const Outcome finished = run(files, "TULVAN", tulvan::make_cd_file, answers, 0);
  ASSERT_EQ(finished.exit_code, 0) << finished.output;
  ASSERT_EQ(files.contents("/work/CD.DAT"), records);

  for (long fail_at = 1;; ++fail_at) {
    SCOPED_TRACE("allocation " + std::to_string(fail_at));
    if (files.exists("/work/CD.DAT")) files.remove("/work/CD.DAT");
    const Outcome now = run(files, "TULVAN", tulvan::make_cd_file, answers, fail_at);
    if (!now.hit) {
      EXPECT_EQ(now.exit_code, 0);
      EXPECT_EQ(now.output, finished.output);
    } else {
      expect_out_of_memory(now, finished.output, "TULVAN");
    }
    // The records put before memory ran out stay, each of them whole.
    const std::string made = files.exists("/work/CD.DAT") ? files.contents("/work/CD.DAT") : "";
    EXPECT_EQ(made.size() % 230, 0u);
    EXPECT_EQ(made, records.substr(0, made.size()));
    if (!now.hit) {
      EXPECT_EQ(made, records);
    }
    EXPECT_LE(files.names("/work").size(), 1u) << "nothing but the CD file";
    EXPECT_EQ(files.open_handles(), 0);
    if (!now.hit || HasFailure()) break;
  }
}

}  // namespace
