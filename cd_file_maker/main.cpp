// TULVAN: makes a CD file for the player, a disc and its tracks at a time.
#include "cd_file_maker/make_cd_file.h"
#include "conventions/program.h"

namespace {

constexpr conventions::ProgramAbout ABOUT{
    "Usage: tulvan\n"
    "       tulvan < ANSWERS\n"
    "Asks for a file name, a default artist and a disc title, then for the artist,\n"
    "song and playing time (in seconds) of one track after another, and writes a\n"
    "CD file of 230-byte records. The artist ** ends the disc. The answers can\n"
    "also come from a file or a pipe, one a line, each line ended by CR LF, LF\n"
    "or CR.\n"
    "\n"
    "  tulvan --help     shows this text\n"
    "  tulvan --version  shows the name and version\n",
    PROGRAM_VERSION};

}  // namespace

int main(int argc, char** argv) {
  return conventions::run_program("TULVAN", argc, argv, tulvan::make_cd_file, ABOUT);
}
