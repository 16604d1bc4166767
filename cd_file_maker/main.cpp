// TULVAN: makes a CD file for the player, a disc and its tracks at a time.
#include "cd_file_maker/make_cd_file.h"
#include "conventions/program.h"

namespace {

// The text repeats facts kept elsewhere: 230 is CD_RECORD_LENGTH, ** is QUIT_ANSWER, and the two
// lines needed after ** follow from make_cd_file asking for song and time before it tests the
// artist. Change them together.
constexpr conventions::ProgramAbout ABOUT{
    "Usage: tulvan\n"
    "       tulvan < ANSWERS\n"
    "  or:  tulvan --help | --version\n"
    "Asks for a file name, a default artist and a disc title, then for the artist,\n"
    "song and playing time (in seconds) of one track after another, and writes a\n"
    "CD file of 230-byte records. An empty artist answer takes the default artist;\n"
    "the artist ** ends the disc once its song and time are asked (and dropped).\n"
    "The line editor starts in overwrite mode: Ins switches to insert mode. Ctrl-C\n"
    "ends tulvan with *Break*; the records written before stay in the file.\n"
    "The answers can also come from a file or a pipe, one a line, each line ended\n"
    "by CR LF, LF or CR; after ** the file needs two more lines, for the song and\n"
    "the time (else \"Input past end of file\", with the CD file complete).\n"
    "\n"
    "  tulvan --help     shows this text\n"
    "  tulvan --version  shows the name and version\n"
    "\n"
    "Exit status: 0 at the end of the disc or after Ctrl-C; 255 after a run-time\n"
    "error; 131 after Ctrl-\\ at \"Hit any key to return to system\"; 129 when the\n"
    "keyboard was lost (the terminal hung up, or the job left tulvan behind).\n"
    "The manual page tells more: man tulvan\n",
    PROGRAM_VERSION};

}  // namespace

int main(int argc, char** argv) {
  // make_cd_file is handed over as a function and does not return by itself; it finishes through
  // end_program. The command line goes along unexamined, with ABOUT supplying the help text and
  // version.
  return conventions::run_program("TULVAN", argc, argv, tulvan::make_cd_file, ABOUT);
}
