// What the save-under store's tests set in place of the machine: the free
// space of the current drive, and a store that lost its swap-file buffer.
#pragma once

#include <cstdint>
#include <string>

// VmAlloc sees Bytes free on the current drive, until UseDriveDiskFree.
void SetDiskFreeFigure(std::int64_t bytes);
void UseDriveDiskFree();

// Forgets the buffer of the locked swap-file block without releasing it: the
// broken state in which freeing that block ends the program with 44.
void LoseDiskBuffer();

// The host directory the swap files go to.
std::string SwapHostDir();
