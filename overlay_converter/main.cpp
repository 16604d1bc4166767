// MORVELT: converts every overlay file of the current directory to the new layout.
#include "conventions/program.h"
#include "overlay_converter/convert_all_overlays.h"

namespace {

// The text must keep step with convert_all_overlays: the screen line joins directory and name
// without a separator, so C:\HOME\ANNA and CASTLE.OVL show as C:\HOME\ANNACASTLE.OVL. Each
// backslash is doubled here only for the string literal.
constexpr conventions::ProgramAbout ABOUT{
    "Usage: morvelt\n"
    "  or:  morvelt --help | --version\n"
    "Converts every overlay file (*.OVL) of the current directory from the old\n"
    "text layout to the new one. For each file it writes one line, the current\n"
    "directory and the file's name run together: C:\\HOME\\ANNACASTLE.OVL for\n"
    "CASTLE.OVL in /home/anna. A file already in the new layout is left alone.\n"
    "It takes no arguments: run it in the directory that holds the files. Any\n"
    "argument is ignored (morvelt ONE.OVL converts them all), and no run converts\n"
    "back: keep a copy of the files first.\n"
    "While a file is saved, a hidden .~replacing-N file lies beside it. An entry\n"
    "of kind 13 names a record file, which is made empty when it is missing.\n"
    "\n"
    "  morvelt --help     shows this text\n"
    "  morvelt --version  shows the name and version\n"
    "\n"
    "Exit status: 0 when every file is converted; 255 after a run-time error;\n"
    "131 after Ctrl-\\ at \"Hit any key to return to system\".\n"
    "The manual page tells more: man morvelt\n",
    PROGRAM_VERSION};

}  // namespace

int main(int argc, char** argv) {
  // The routine takes no parameters, so argc and argv stop at run_program and the files come from
  // its own directory listing. It is [[noreturn]]: after the last file it leaves through
  // end_program, not by returning to its caller.
  return conventions::run_program("MORVELT", argc, argv, morvelt::convert_all_overlays, ABOUT);
}
