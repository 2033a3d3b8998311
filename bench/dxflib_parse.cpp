// dxflib_parse FILE
//   The reference for the whole-process figures: Debian's dxflib parses the
//   file and counts its entities, drawing nothing. Prints the count.
#include <dl_dxf.h>

#include <cstdio>

#include "bench/entity_counter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dxflib_parse FILE\n");
    return 2;
  }
  EntityCounter counter;
  DL_Dxf dxf;
  if (!dxf.in(argv[1], &counter)) {
    std::fprintf(stderr, "dxflib_parse: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%ld entities\n", counter.Count);
  return 0;
}
