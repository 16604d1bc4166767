// Any bytes as a file name or pattern, inside a directory of its own with
// long, mixed-case and hidden names: resolving gives a well-formed name or a
// numbered error, and looking it up, listing it and opening it for input
// either work or raise one of the errors of names and opens.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "conventions/files.h"
#include "dos_files/file_name_resolving.h"
#include "dos_files/host_places.h"
#include "testing/test_runtime.h"

namespace {

// Runs its body once per process and leaves the process inside the new directory, so relative
// names in the inputs are looked up there. mkdtemp writes the final name over the X's, which is
// why pattern is a writable array.
void make_directory_once() {
  static bool made = false;
  if (made) return;
  made = true;
  char pattern[] = "/tmp/dos_names_fuzz.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  const std::filesystem::path root = pattern;
  // Two of these names differ only in case, so both exist side by side on a case-sensitive file
  // system.
  for (const char* name : {"Long File Name.ovl", "short.ovl", "SHORT.OVL", ".hidden", "a b.txt", "x.y.z"}) {
    std::ofstream(root / name) << "1\r\n";
  }
  std::filesystem::create_directories(root / "Sub Directory" / "deeper");
  std::ofstream(root / "Sub Directory" / "deeper" / "file.dat") << "x";
  if (::chdir(pattern) != 0) std::abort();
  // The exit handler captures nothing and so needs a static path. Being constructed before atexit
  // is called, it is destroyed only after the handler has run.
  static std::filesystem::path kept;
  kept = root;
  std::atexit([] { std::filesystem::remove_all(kept); });
}

// Any number outside this list makes the callers abort, so a new error raised by resolving,
// listing or opening has to be added here.
bool is_name_error(conventions::ErrorNumber number) {
  switch (number) {
    case conventions::BAD_FILE_NAME_OR_NUMBER:
    case conventions::FILE_NOT_FOUND:
    case conventions::FILE_ALREADY_OPEN:
    case conventions::BAD_FILE_NAME:
    case conventions::TOO_MANY_FILES:
    case conventions::DEVICE_UNAVAILABLE:
    case conventions::PERMISSION_DENIED:
    case conventions::PATH_FILE_ACCESS_ERROR:
    case conventions::PATH_NOT_FOUND:
    case conventions::DEVICE_IO_ERROR:
      return true;
    default:
      return false;
  }
}

void check_resolved(const conventions::ResolvedName& resolved, std::string_view name) {
  const std::string& text = resolved.name;
  if (text.size() > 128 || text.size() < 3 || text.compare(0, 3, "C:\\") != 0) std::abort();
  // The cast keeps bytes from 128 up from counting as negative, and so as below 32, where char is
  // signed.
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) < 32) std::abort();
  }
  // Aborts only if the flag disagrees with the name given and the resolved text still holds a
  // wildcard: "A*" resolved to "C:\A*" with the flag off fails, while a disagreement with no
  // wildcard left in the text passes.
  if (resolved.wildcard != (name.find_first_of("*?") != std::string_view::npos) &&
      text.find_first_of("*?") != std::string::npos) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testing_support::TestRuntime runtime;
  make_directory_once();
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  try {
    const conventions::ResolvedName resolved = conventions::resolve_file_name(name);
    check_resolved(resolved, name);
    // Only names without wildcards go on to the second resolver, which must arrive at the same
    // text as the first.
    if (!resolved.wildcard) {
      conventions::DosPath path = conventions::resolve_dos_path(name, CONVENTIONS_HERE);
      if (path.text != resolved.name) std::abort();
      conventions::locate(path, CONVENTIONS_HERE);
    }
  } catch (const conventions::RunTimeError& error) {
    if (!is_name_error(error.number())) std::abort();
  }
  // Listing and opening have try blocks of their own, so an input refused while resolving still
  // reaches them.
  try {
    // An empty name ends the listing; an error raised partway through is checked like one from the
    // first call.
    for (std::string found = conventions::list_directory(name); !found.empty();
         found = conventions::list_directory_next()) {
      if (found.size() > 12) std::abort();
    }
  } catch (const conventions::RunTimeError& error) {
    if (!is_name_error(error.number())) std::abort();
  }
  try {
    conventions::open_file(name, 1, -1, conventions::MODE_INPUT);
  } catch (const conventions::RunTimeError& error) {
    if (!is_name_error(error.number())) std::abort();
  }
  // Frees file number 1 for the next input. Left open, it could make later opens fail with
  // FILE_ALREADY_OPEN, which is_name_error accepts, so the lost coverage would go unnoticed.
  conventions::close_all_files_after_error();
  return 0;
}
