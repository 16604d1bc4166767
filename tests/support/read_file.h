// The bytes of a file, read back by a test.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// The bytes of a file; none when it cannot be read.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace testing_support
