// The DOS name of every host name: the short-name rules, pure and without I/O.
//
// A host name that is already a valid 8.3 name is its own DOS name, upper-
// cased. Among names that differ only in case, the exact upper-case one
// keeps the name, else the first in byte order. Every other name gets a
// short alias: its first valid characters (up to 6), "~", a number, and the
// first three valid characters of its extension, all upper case; numbers are
// given in byte order of the host names, so they depend only on what the
// directory holds.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace conventions {

// A byte that a name part may hold: code 32 and above except the double
// quote, "+,:;<=>[]|", the wildcards, the separators and the dot.
bool is_name_character(unsigned char byte);

// Whether a host name is a valid 8.3 name as it stands (apart from case):
// 1 to 8 name characters, optionally a dot and 1 to 3 more.
bool is_short_name(std::string_view host_name);

// The alias of a name that is not a short name, with the number `number`.
std::string short_alias(std::string_view host_name, int number);

// The DOS names of the entries of one directory, in the same order.
// `kept` holds names given out earlier to some of these entries (host name
// to DOS name): each keeps its name where no exact upper-case short name
// claims it, so that a directory that changes while a program runs does
// not move an alias from one entry to another under it.
std::vector<std::string> dos_names_of(const std::vector<std::string>& host_names,
                                      const std::unordered_map<std::string, std::string>& kept = {});

// The directory search's matching of a DOS name against a pattern: "*"
// stands for the rest of the name or the extension, "?" for one character
// or none at the end of either.
bool matches_pattern(std::string_view dos_name, std::string_view pattern);

// Files that this library makes for a moment beside a file it replaces start
// with this; they have no DOS name and are never listed or opened.
inline constexpr std::string_view REPLACING_FILE_PREFIX = ".~replacing-";
bool is_replacing_file(std::string_view host_name);

}  // namespace conventions
