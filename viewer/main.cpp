#include "viewer/viewer.h"

int main() { return RunViewer(); }
