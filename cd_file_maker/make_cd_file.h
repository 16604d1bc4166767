// The disc entry dialogue: asks for a disc and its tracks and writes the CD file.
#pragma once

#include <string_view>

namespace tulvan {

// An artist field that, without its padding blanks, is this ends the dialogue.
inline constexpr std::string_view QUIT_ANSWER = "**";

// The whole program; returns only by ending it.
[[noreturn]] void make_cd_file();

}  // namespace tulvan
