// KESTRIN: shows any file a fixed number of bytes a line, a page at a time.
#include "conventions/program.h"
#include "record_dump_viewer/kestrin_start.h"

namespace {

constexpr conventions::ProgramAbout ABOUT{
    "Usage: kestrin FILE [WIDTH]\n"
    "Shows FILE WIDTH bytes a line (80 when not given), 24 lines a page, waiting\n"
    "for a key between pages. With its output redirected it writes the lines\n"
    "through without pauses. Without arguments it shows its usage banner.\n"
    "\n"
    "  kestrin --help     shows this text\n"
    "  kestrin --version  shows the name and version\n",
    PROGRAM_VERSION};

}  // namespace

int main(int argc, char** argv) {
  return conventions::run_program("KESTRIN", argc, argv, kestrin::kestrin_main, ABOUT);
}
