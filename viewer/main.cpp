#include "platform/bios.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  // First of all, so that SIGINT and SIGTERM end the program with 255 from
  // its first moment on.
  InstallBreakHandlers();
  return RunViewer(argc, argv);
}
