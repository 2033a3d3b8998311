/*
 * Serves expanded-memory calls from one shared state object. EmsInterrupt picks the operation from
 * AH, and Allocate, Map and Deallocate answer in the same registers. A page's bytes can live in
 * two places, in its handle's Memory and, while it is mapped, as a copy in Frame, so Map has to
 * write a frame page back before it shows another one there. GetIntVec and RealModePointer expose
 * the same state as real-mode addresses, which lets a caller follow the vector to the driver's
 * header and reach the frame.
 */
#include "platform/ems.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint16_t DriverSegment = 0x0C80;  // where DOS loaded the driver
constexpr std::uint16_t DriverEntry = 0x0040;    // its interrupt 67h handler
constexpr std::uint16_t FrameSegment = 0xD000;
constexpr FarAddress BiosReturn{0xF000, 0xFF53};  // an IRET in the ROM BIOS
constexpr std::size_t FrameSize = EmsFramePages * EmsPageSize;
constexpr std::uint16_t Unmap = 0xFFFF;

// The start of the driver's segment: its device header (next driver,
// attributes, strategy and interrupt entries, the device name at 0Ah), then
// the handler's first byte.
constexpr std::array<std::uint8_t, DriverEntry + 1> DeviceHeader() {
  // The array starts zeroed, so only non-zero bytes are set. Words are little-endian: 0xC0 in byte
  // 5 makes the attribute word C000h, and 0x20 in byte 6 the offset 0020h.
  std::array<std::uint8_t, DriverEntry + 1> bytes{};
  bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;  // last driver of the chain
  bytes[5] = 0xC0;                                   // character device with IOCTL
  bytes[6] = 0x20;                                   // strategy entry at 0020h
  bytes[8] = 0x30;                                   // interrupt entry at 0030h
  const char name[] = "EMMXXXX0";
  // Copies eight characters only: the name field has a fixed length and no terminating zero.
  for (int i = 0; i < 8; ++i) bytes[0x0A + i] = static_cast<std::uint8_t>(name[i]);
  bytes[DriverEntry] = 0xCF;  // IRET stands in for the handler
  return bytes;
}

struct EmsHandle {
  bool Open = false;
  std::uint16_t Pages = 0;
  std::vector<std::uint8_t> Memory;  // Pages * EmsPageSize bytes
};

// What a physical page of the frame shows.
struct FrameSlot {
  // An int, so that -1 lies outside the handle numbers 1 to 254.
  int Handle = -1;  // none
  std::uint16_t Page = 0;
};

// Between calls TotalPages equals FreePages plus the Pages of the open handles. Element 0 of
// Handle is never given out.
struct EmsDriver {
  bool Installed = true;
  std::uint16_t TotalPages = EmsDefaultPages;
  std::uint16_t FreePages = EmsDefaultPages;
  std::array<EmsHandle, EmsHandles> Handle{};
  std::array<FrameSlot, EmsFramePages> Shown{};
  std::array<std::uint8_t, DriverEntry + 1> Header = DeviceHeader();
  alignas(16) std::array<std::uint8_t, FrameSize> Frame{};
} ems;

std::uint8_t* FramePage(int physical) { return ems.Frame.data() + physical * EmsPageSize; }

// The slot must be mapped: a Handle of -1 would index before the array.
std::uint8_t* LogicalPage(const FrameSlot& slot) {
  return ems.Handle[slot.Handle].Memory.data() + slot.Page * EmsPageSize;
}

bool IsOpenHandle(std::uint16_t handle) { return handle > 0 && handle < EmsHandles && ems.Handle[handle].Open; }

void Allocate(EmsRegisters& regs) {
  // The order of the tests decides the status. With 128 pages in the pool and 100 of them free, a
  // request for 200 gives 87h, one for 120 gives 88h, and one for 100 succeeds.
  const std::uint16_t pages = regs.BX;
  if (pages == 0) {
    regs.AH = EmsZeroPages;
    return;
  }
  if (pages > ems.TotalPages) {
    regs.AH = EmsMoreThanInstalled;
    return;
  }
  if (pages > ems.FreePages) {
    regs.AH = EmsMoreThanUnallocated;
    return;
  }
  // The lowest closed handle is taken, so a deallocated number is soon used again.
  for (std::uint16_t h = 1; h < EmsHandles; ++h) {
    EmsHandle& handle = ems.Handle[h];
    if (handle.Open) continue;
    handle.Open = true;
    handle.Pages = pages;
    handle.Memory.assign(pages * EmsPageSize, 0);
    ems.FreePages = static_cast<std::uint16_t>(ems.FreePages - pages);
    regs.DX = h;
    regs.AH = EmsOk;
    return;
  }
  regs.AH = EmsNoFreeHandle;
}

void Map(EmsRegisters& regs) {
  const int physical = regs.AL;
  const std::uint16_t logical = regs.BX;
  if (!IsOpenHandle(regs.DX)) {
    regs.AH = EmsInvalidHandle;
    return;
  }
  if (physical >= EmsFramePages) {
    regs.AH = EmsPhysicalPageOutOfRange;
    return;
  }
  // Logical pages count from 0: a handle of 4 pages accepts 0 to 3. FFFFh is let through because
  // it asks for unmapping.
  if (logical != Unmap && logical >= ems.Handle[regs.DX].Pages) {
    regs.AH = EmsLogicalPageOutOfRange;
    return;
  }
  regs.AH = EmsOk;
  FrameSlot& slot = ems.Shown[physical];
  // Returning here also protects the frame: going on could replace its bytes with another physical
  // page's copy of the same logical page.
  if (slot.Handle == regs.DX && slot.Page == logical) return;  // shown already
  // Saves what the program wrote through the frame; once the slot is overwritten, nothing tells
  // where those bytes belong.
  if (slot.Handle >= 0) std::memcpy(LogicalPage(slot), FramePage(physical), EmsPageSize);
  slot = FrameSlot{};
  if (logical == Unmap) return;
  slot = FrameSlot{regs.DX, logical};
  // The page's newest bytes may be in the frame still, at another physical page.
  for (int other = 0; other < EmsFramePages; ++other)
    if (other != physical && ems.Shown[other].Handle == slot.Handle && ems.Shown[other].Page == logical)
      std::memcpy(LogicalPage(slot), FramePage(other), EmsPageSize);
  std::memcpy(FramePage(physical), LogicalPage(slot), EmsPageSize);
}

void Deallocate(EmsRegisters& regs) {
  if (!IsOpenHandle(regs.DX)) {
    regs.AH = EmsInvalidHandle;
    return;
  }
  // Must come before the handle is reset. A slot still naming it would make a later Map write 16
  // KB back into memory that is gone.
  for (FrameSlot& slot : ems.Shown)
    if (slot.Handle == regs.DX) slot = FrameSlot{};  // the frame keeps stale bytes, as on the PC
  EmsHandle& handle = ems.Handle[regs.DX];
  ems.FreePages = static_cast<std::uint16_t>(ems.FreePages + handle.Pages);
  handle = EmsHandle{};
  regs.AH = EmsOk;
}

}  // namespace

void EmsInterrupt(EmsRegisters& regs) {
  if (!ems.Installed) return;
  switch (regs.AH) {
    case EmsGetPageFrame:
      regs.BX = FrameSegment;
      regs.AH = EmsOk;
      return;
    case EmsGetPageCount:
      regs.BX = ems.FreePages;
      regs.DX = ems.TotalPages;
      regs.AH = EmsOk;
      return;
    case EmsAllocatePages:
      Allocate(regs);
      return;
    case EmsMapHandlePage:
      Map(regs);
      return;
    case EmsDeallocatePages:
      Deallocate(regs);
      return;
    default:
      regs.AH = EmsUnknownFunction;
  }
}

FarAddress GetIntVec(std::uint8_t number) {
  if (number != EmsInterruptNumber) return FarAddress{};
  return ems.Installed ? FarAddress{DriverSegment, DriverEntry} : BiosReturn;
}

std::uint8_t* RealModePointer(FarAddress address, std::size_t length) {
  if (!ems.Installed) return nullptr;
  // Different pairs can name the same byte: D000:4000 and D400:0000 both give D4000h, the start of
  // physical page 1.
  const std::size_t linear = address.Segment * std::size_t{16} + address.Offset;
  const struct {
    std::size_t Base;
    std::uint8_t* Bytes;
    std::size_t Size;
  } regions[] = {
      {DriverSegment * std::size_t{16}, ems.Header.data(), ems.Header.size()},
      {FrameSegment * std::size_t{16}, ems.Frame.data(), ems.Frame.size()},
  };
  // The whole range must fit in one region. Length is compared with Size first, so Size - length
  // cannot wrap below zero.
  for (const auto& region : regions)
    if (linear >= region.Base && length <= region.Size && linear - region.Base <= region.Size - length)
      return region.Bytes + (linear - region.Base);
  return nullptr;
}

void InstallEms(std::uint16_t pages) {
  ems.Installed = true;
  ems.TotalPages = ems.FreePages = pages;
  ems.Handle = {};
  ems.Shown = {};
}

void RemoveEms() {
  // InstallEms sets Installed, so the flag can be cleared only afterwards.
  InstallEms(0);
  ems.Installed = false;
}
