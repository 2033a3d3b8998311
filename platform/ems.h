// Expanded memory: an emulated LIM EMS driver with a pool of 16 KB pages in
// host memory, called through interrupt 67h, whose pages are reached through
// a 64 KB page frame of four physical pages in upper memory. The driver is
// found as on the PC: its device header, with the name "EMMXXXX0" at offset
// 0Ah, starts the segment that interrupt 67h points into. Present by default.
#pragma once

#include <cstddef>
#include <cstdint>

// A real-mode address.
struct FarAddress {
  std::uint16_t Segment = 0;
  std::uint16_t Offset = 0;
};

// The registers of an interrupt 67h call: the function in AH, the status back
// in AH (0 = success).
struct EmsRegisters {
  std::uint8_t AH = 0;
  std::uint8_t AL = 0;
  std::uint16_t BX = 0;
  std::uint16_t DX = 0;
};

enum EmsFunction : std::uint8_t {
  EmsGetPageFrame = 0x41,     // BX := segment of the page frame
  EmsGetPageCount = 0x42,     // BX := unallocated pages, DX := all pages
  EmsAllocatePages = 0x43,    // BX pages; DX := the new handle
  EmsMapHandlePage = 0x44,    // AL physical page, BX logical page (FFFFh unmaps), DX handle
  EmsDeallocatePages = 0x45,  // DX handle
};

enum EmsStatus : std::uint8_t {
  EmsOk = 0x00,
  EmsInvalidHandle = 0x83,
  EmsUnknownFunction = 0x84,
  EmsNoFreeHandle = 0x85,
  EmsMoreThanInstalled = 0x87,
  EmsMoreThanUnallocated = 0x88,
  EmsZeroPages = 0x89,
  EmsLogicalPageOutOfRange = 0x8A,
  EmsPhysicalPageOutOfRange = 0x8B,
};

inline constexpr std::uint8_t EmsInterruptNumber = 0x67;
inline constexpr std::size_t EmsPageSize = 16384;
inline constexpr int EmsFramePages = 4;
inline constexpr std::uint16_t EmsDefaultPages = 128;  // 2 MB
inline constexpr int EmsHandles = 255;                 // handle 0 is the operating system's

// Interrupt 67h. Without a driver the vector leads to the BIOS's bare
// return, so the registers come back as they went in (AH still the function,
// which reads as a failure). Mapping copies a page into the frame and back
// out when it is mapped away, so a logical page mapped at two physical pages
// at once is two copies: the one mapped away last is kept.
void EmsInterrupt(EmsRegisters& regs);

// DOS function 35h: the vector of interrupt Number. Only interrupt 67h is
// emulated; the others read 0000:0000.
FarAddress GetIntVec(std::uint8_t number);

// Host memory behind Length bytes at Address when all of them lie in the
// emulated memory (the driver's segment and the page frame while a driver is
// installed); nullptr elsewhere.
std::uint8_t* RealModePointer(FarAddress address, std::size_t length);

// A fresh driver with a pool of Pages, all unallocated, no handles open
// (start-up; tests choose the pool).
void InstallEms(std::uint16_t pages = EmsDefaultPages);
// No EMS driver: interrupt 67h leads to the BIOS's bare return (tests).
void RemoveEms();
