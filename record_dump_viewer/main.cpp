// KESTRIN: shows any file a fixed number of bytes a line, a page at a time.
#include "conventions/program.h"
#include "record_dump_viewer/kestrin_start.h"

int main(int argc, char** argv) {
  return conventions::run_program("KESTRIN", argc, argv, kestrin::kestrin_main);
}
