// resolve_file_name: a name or pattern as the program wrote it, made into
// the full upper-case name C:\PATH\NAME.EXT, entirely as text: nothing on
// the host is looked at but the current directory.
#include "dos_files/file_name_resolving.h"

#include <string>
#include <vector>

#include "conventions/files.h"
#include "dos_files/host_places.h"

namespace conventions {
namespace {

constexpr std::size_t LONGEST_RESOLVED_NAME = 128;
constexpr std::string_view REFUSED_IN_NAMES = "\"+,:;<=>[]|";

bool is_separator(char c) { return c == '\\' || c == '/'; }

// One path part in its 8.3 shape: a 9th character of a name without a dot
// gets a dot in front of it (LONGFILENAME becomes LONGFILE.NAM), and an
// extension keeps its first three characters.
std::string shape_part(std::string_view part, bool& wildcard, Where where) {
  for (const char c : part) {
    if (static_cast<unsigned char>(c) < 32 || REFUSED_IN_NAMES.find(c) != REFUSED_IN_NAMES.npos) {
      fail(BAD_FILE_NAME, where);
    }
  }
  if (!part.empty() && part[0] == '.') fail(BAD_FILE_NAME, where);
  std::string shaped;
  bool in_extension = false;
  std::size_t name_length = 0;
  std::size_t extension_length = 0;
  for (const char c : dos_upper(part)) {
    if (c == '.') {
      if (in_extension) fail(BAD_FILE_NAME, where);
      in_extension = true;
      shaped += '.';
      continue;
    }
    if (c == '*' || c == '?') wildcard = true;
    if (!in_extension) {
      if (name_length < 8) {
        shaped += c;
        ++name_length;
        continue;
      }
      in_extension = true;
      shaped += '.';
    }
    if (extension_length < 3) {
      shaped += c;
      ++extension_length;
    }
  }
  return shaped;
}

}  // namespace

DosPath resolve_dos_path(std::string_view name, Where where) {
  std::string_view rest = name;
  if (name.size() >= 2 && name[1] == ':') {
    // C: is the host's root and the only drive.
    if (dos_upper(name.substr(0, 1)) != "C") fail(DEVICE_UNAVAILABLE, where);
    rest = name.substr(2);
  }
  DosPath path;
  // The parts as written, empty ones of a doubled separator included; a name
  // without a root goes on from the current directory's parts.
  std::vector<std::string> written;
  std::size_t start = 0;
  if (rest.empty() || !is_separator(rest[0])) {
    written = current_dos_directory(where).parts;
  } else {
    start = 1;  // behind the separator of the root
  }
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::string_view part = rest.substr(start, end - start);
    start = end + 1;
    if (part == ".") continue;
    if (part == "..") {
      if (written.empty()) fail(BAD_FILE_NAME, where);
      written.pop_back();
      continue;
    }
    written.push_back(shape_part(part, path.wildcard, where));
  }

  path.text = "C:";
  for (const std::string& part : written) {
    path.text += '\\';
    path.text += part;
  }
  if (written.empty()) path.text += '\\';
  if (path.text.size() > LONGEST_RESOLVED_NAME) fail(BAD_FILE_NAME, where);
  for (std::string& part : written) {
    if (!part.empty() && part.back() == '.') part.pop_back();
    if (!part.empty()) path.parts.push_back(std::move(part));
  }
  return path;
}

ResolvedName resolve_file_name(std::string_view name, Where where) {
  DosPath path = resolve_dos_path(name, where);
  return ResolvedName{std::move(path.text), path.wildcard};
}

}  // namespace conventions
