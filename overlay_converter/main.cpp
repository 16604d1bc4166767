// MORVELT: converts every overlay file of the current directory to the new layout.
#include "conventions/program.h"
#include "overlay_converter/convert_all_overlays.h"

namespace {

constexpr conventions::ProgramAbout ABOUT{
    "Usage: morvelt\n"
    "Converts every overlay file (*.OVL) of the current directory from the old\n"
    "text layout to the new one, and writes one line for each file. A file\n"
    "already in the new layout is left alone. It takes no arguments: run it in\n"
    "the directory that holds the files.\n"
    "\n"
    "  morvelt --help     shows this text\n"
    "  morvelt --version  shows the name and version\n",
    PROGRAM_VERSION};

}  // namespace

int main(int argc, char** argv) {
  return conventions::run_program("MORVELT", argc, argv, morvelt::convert_all_overlays, ABOUT);
}
