// The least a C++ program does at its start, as a yardstick for the
// programs' own start: linked as they are (the shared C++ runtime, the
// same hardening), it writes eight short lines, as kestrin's banner does.
#include <cstdio>
#include <string>

int main() {
  const std::string banner = "Random file dump utility\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  return std::fwrite(banner.data(), 1, banner.size(), stdout) == banner.size() ? 0 : 1;
}
