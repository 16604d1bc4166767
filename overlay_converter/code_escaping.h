// The escaping of an entry's code for its line in the file: a carriage
// return would end the line and a NUL is dropped by the line reader, so
// bytes 1 and 2 stand for them in the file.
#pragma once

#include <string>
#include <string_view>

#include "overlay_converter/replace_all.h"

namespace morvelt {

inline constexpr std::string_view BYTE_0{"\0", 1};
inline constexpr std::string_view BYTE_1{"\x01", 1};
inline constexpr std::string_view BYTE_2{"\x02", 1};
inline constexpr std::string_view BYTE_13{"\r", 1};

// Before the save writes it: 13 becomes 1, then 0 becomes 2. In place.
inline void escape_code(std::string& code) {
  replace_all(BYTE_13, code, BYTE_1);
  replace_all(BYTE_0, code, BYTE_2);
}

// After the load reads it: 2 becomes 0, then 1 becomes 13. A code that held
// byte 1 or 2 before a save comes back as 13 or 0.
inline void unescape_code(std::string& code) {
  replace_all(BYTE_2, code, BYTE_0);
  replace_all(BYTE_1, code, BYTE_13);
}

}  // namespace morvelt
