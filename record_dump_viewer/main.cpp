// KESTRIN: shows any file a fixed number of bytes a line, a page at a time.
#include "conventions/program.h"
#include "record_dump_viewer/kestrin_start.h"

namespace {

// The figures in this text are typed by hand: 80 is DEFAULT_WIDTH and 24 is PAGE_LENGTH in
// dump_file.h, so a change there needs one here. The command line test expects the help to begin
// with exactly this first line and to hold no carriage return or escape byte.
constexpr conventions::ProgramAbout ABOUT{
    "Usage: kestrin FILE [WIDTH]\n"
    "  or:  kestrin --help | --version\n"
    "Shows FILE WIDTH bytes a line (80 when not given), 24 lines a page: first its\n"
    "name, size and line count, then a key starts the dump and a key turns each\n"
    "page. Every key stays typed for the shell afterwards. At a pause, Ctrl-\\ ends\n"
    "kestrin at once (exit status 131); Ctrl-C is a key like any other. The pauses\n"
    "wait for the keyboard even when standard input is redirected.\n"
    "With its output redirected it writes the lines through without pauses; that\n"
    "is no copy of FILE: the header and pause lines are there, bytes 10 and 13\n"
    "each become CR LF, the last line is padded with NUL. To keep the symbols\n"
    "through a pipe: kestrin FILE | iconv -f CP437 -t UTF-8 | less\n"
    "FILE is taken as a DOS name, in capitals: a name with a blank cannot be\n"
    "given, a long name is reached through its DOS alias (LONGRE~1.TEX). Only an\n"
    "ordinary file is shown: a pipe is \"Cannot open NAME\", even as /dev/stdin.\n"
    "Without arguments it shows its usage banner.\n"
    "\n"
    "  kestrin --help     shows this text\n"
    "  kestrin --version  shows the name and version\n"
    "\n"
    "Exit status: 0 when done, also after \"Cannot open NAME\" for a file that is\n"
    "not there; 255 after a run-time error; 131 after Ctrl-\\ at a wait for a key;\n"
    "129 when the keyboard was lost (the terminal hung up, or the job left kestrin).\n"
    "The manual page tells more: man kestrin\n",
    PROGRAM_VERSION};

}  // namespace

int main(int argc, char** argv) {
  // kestrin_main takes no parameters and gets its tail from conventions::command_tail, so argc and
  // argv go in here. --help and --version have to be answered from ABOUT before kestrin_main runs:
  // wants_usage knows neither, and "--help" would be split and dumped as a file name.
  return conventions::run_program("KESTRIN", argc, argv, kestrin::kestrin_main, ABOUT);
}
