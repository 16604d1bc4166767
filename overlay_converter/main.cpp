// MORVELT: converts every overlay file of the current directory to the new layout.
#include "conventions/program.h"
#include "overlay_converter/convert_all_overlays.h"

int main(int argc, char** argv) {
  return conventions::run_program("MORVELT", argc, argv, morvelt::convert_all_overlays);
}
