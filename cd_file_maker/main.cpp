// TULVAN: makes a CD file for the player, a disc and its tracks at a time.
#include "cd_file_maker/make_cd_file.h"
#include "conventions/program.h"

int main(int argc, char** argv) {
  return conventions::run_program("TULVAN", argc, argv, tulvan::make_cd_file);
}
