// The viewer's front door: the command tail, the usage banner, the hand-over
// to the dump.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// The command tail split at its first blank.
struct CommandLine {
  std::string file_name;
  // Everything after the first blank; absent when the tail holds no blank.
  std::optional<std::string> width_text;
};

// An empty tail or exactly "/?" asks for the banner.
bool wants_usage(std::string_view tail);
CommandLine split_command_tail(std::string_view tail);

// The usage banner, title line in bright white, the rest in white.
void show_usage();

// The whole program: banner or dump, then the normal end.
void kestrin_main();

}  // namespace kestrin
