#include "dxf/full/file.h"

#include "dxf/reading.h"

std::uint8_t DrawFullDxfFile(const std::string&) { return DxfUnreadable; }
