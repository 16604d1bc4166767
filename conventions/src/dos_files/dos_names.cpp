#include "dos_files/dos_names.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <unordered_set>
#include <utility>

#include "conventions/files.h"

namespace conventions {
namespace {

constexpr std::string_view REFUSED = "\"+,:;<=>[]|*?\\/.";

// The characters an alias is made of: name characters without the blank and
// without bytes above 127, so that an alias is plain to read and to type.
bool is_alias_character(unsigned char byte) { return byte != ' ' && byte < 128 && is_name_character(byte); }

struct AliasParts {
  std::string stem;       // up to 6 characters
  std::string extension;  // up to 3 characters
};

AliasParts alias_parts(std::string_view host_name) {
  // The extension follows the last dot that has something other than dots
  // in front of it, so ".profile" has none and "a.b.txt" has "txt".
  std::size_t dot = host_name.rfind('.');
  if (dot != std::string_view::npos && host_name.find_first_not_of('.') >= dot) dot = std::string_view::npos;
  const std::string_view stem = host_name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : host_name.substr(dot + 1);
  AliasParts parts;
  for (const char c : stem) {
    if (parts.stem.size() == 6) break;
    if (is_alias_character(static_cast<unsigned char>(c))) parts.stem += c;
  }
  for (const char c : extension) {
    if (parts.extension.size() == 3) break;
    if (is_alias_character(static_cast<unsigned char>(c))) parts.extension += c;
  }
  parts.stem = dos_upper(parts.stem);
  parts.extension = dos_upper(parts.extension);
  return parts;
}

std::string alias_from(const AliasParts& parts, int number) {
  std::string tail(1, '~');
  tail.append(std::to_string(number));
  std::string alias = parts.stem.substr(0, 8 - std::min<std::size_t>(8, tail.size()));
  alias.append(tail);
  if (!parts.extension.empty()) {
    alias.push_back('.');
    alias.append(parts.extension);
  }
  return alias;
}

// An 8.3 name spread over the 11 places of a directory entry, blank-padded.
std::array<char, 11> spread(std::string_view name, bool pattern) {
  std::array<char, 11> places;
  places.fill(' ');
  const std::size_t dot = name.find('.');
  const std::string_view parts[2] = {name.substr(0, dot),
                                     dot == std::string_view::npos ? "" : name.substr(dot + 1)};
  const std::size_t first[2] = {0, 8};
  const std::size_t width[2] = {8, 3};
  for (int p = 0; p < 2; ++p) {
    for (std::size_t i = 0; i < parts[p].size() && i < width[p]; ++i) {
      if (pattern && parts[p][i] == '*') {
        std::fill(places.begin() + static_cast<long>(first[p] + i),
                  places.begin() + static_cast<long>(first[p] + width[p]), '?');
        break;
      }
      places[first[p] + i] = parts[p][i];
    }
  }
  return places;
}

}  // namespace

bool is_name_character(unsigned char byte) {
  return byte >= 32 && REFUSED.find(static_cast<char>(byte)) == REFUSED.npos;
}

std::string dos_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool is_short_name(std::string_view host_name) {
  const std::size_t dot = host_name.find('.');
  const std::string_view stem = host_name.substr(0, dot);
  if (stem.empty() || stem.size() > 8) return false;
  if (dot != std::string_view::npos) {
    const std::string_view extension = host_name.substr(dot + 1);
    if (extension.empty() || extension.size() > 3) return false;
    if (!std::all_of(extension.begin(), extension.end(),
                     [](char c) { return is_name_character(static_cast<unsigned char>(c)); })) {
      return false;
    }
  }
  return std::all_of(stem.begin(), stem.end(),
                     [](char c) { return is_name_character(static_cast<unsigned char>(c)); });
}

std::string short_alias(std::string_view host_name, int number) {
  return alias_from(alias_parts(host_name), number);
}

std::vector<std::string> dos_names_of(const std::vector<std::string>& host_names,
                                      const std::unordered_map<std::string, std::string>& kept) {
  std::vector<std::string> names(host_names.size());
  std::unordered_set<std::string> taken;
  taken.reserve(host_names.size() * 2);
  // The exact upper-case short names first: each always keeps its name.
  for (std::size_t i = 0; i < host_names.size(); ++i) {
    const std::string& host = host_names[i];
    if (is_short_name(host) && dos_upper(host) == host) {
      names[i] = host;
      taken.insert(host);
    }
  }
  // Then the names given out before, where they are still free.
  if (!kept.empty()) {
    for (std::size_t i = 0; i < host_names.size(); ++i) {
      if (!names[i].empty()) continue;
      const auto earlier = kept.find(host_names[i]);
      if (earlier != kept.end() && taken.insert(earlier->second).second) names[i] = earlier->second;
    }
  }
  std::vector<std::size_t> order(host_names.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return host_names[a] < host_names[b]; });
  for (const std::size_t i : order) {
    if (names[i].empty() && is_short_name(host_names[i])) {
      std::string upper = dos_upper(host_names[i]);
      if (taken.insert(upper).second) names[i] = std::move(upper);
    }
  }
  // The next number to try for each stem and extension, so that many names
  // with one stem cost one step each.
  std::map<std::pair<std::string, std::string>, int> next_number;
  for (const std::size_t i : order) {
    if (!names[i].empty()) continue;
    const AliasParts parts = alias_parts(host_names[i]);
    int& number = next_number.try_emplace({parts.stem, parts.extension}, 1).first->second;
    for (;; ++number) {
      std::string alias = alias_from(parts, number);
      if (taken.insert(alias).second) {
        names[i] = std::move(alias);
        ++number;
        break;
      }
    }
  }
  return names;
}

bool matches_pattern(std::string_view dos_name, std::string_view pattern) {
  const std::array<char, 11> name = spread(dos_name, false);
  const std::array<char, 11> wanted = spread(pattern, true);
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (wanted[i] != '?' && wanted[i] != name[i]) return false;
  }
  return true;
}

bool is_replacing_file(std::string_view host_name) { return host_name.starts_with(REPLACING_FILE_PREFIX); }

}  // namespace conventions
