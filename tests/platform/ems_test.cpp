/*
 * Drives the expanded-memory driver through its interrupt with a record of registers and checks
 * the status codes, the page counts and the page frame. The tests choose the driver's size with
 * InstallEms or take it away with RemoveEms, send requests through Call and read the answers from
 * the registers that come back. The driver's state is global and outlives a test, so the fixture
 * puts the default installation back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ems.h"

namespace {

class EmsTest : public ::testing::Test {
 protected:
  void TearDown() override { InstallEms(); }
};

// For EmsMapHandlePage, AL carries the physical page, BX the logical page and DX the handle; for
// EmsAllocatePages, BX is the page count and the new handle comes back in DX.
EmsRegisters Call(std::uint8_t function, std::uint16_t bx = 0, std::uint16_t dx = 0, std::uint8_t al = 0) {
  EmsRegisters regs;
  regs.AH = function;
  regs.AL = al;
  regs.BX = bx;
  regs.DX = dx;
  EmsInterrupt(regs);
  return regs;
}

std::string DeviceName() {
  const FarAddress vector = GetIntVec(EmsInterruptNumber);
  // Only the segment of the interrupt vector counts; the eight characters of the name stand at
  // offset 0Ah in it. A null pointer becomes an empty name.
  const std::uint8_t* name = RealModePointer(FarAddress{vector.Segment, 0x0A}, 8);
  return name ? std::string(reinterpret_cast<const char*>(name), 8) : "";
}

TEST_F(EmsTest, TheDriverIsFoundByTheNameInItsSegment) {
  EXPECT_EQ(DeviceName(), "EMMXXXX0") << "present by default";
  RemoveEms();
  EXPECT_EQ(DeviceName(), "");
  // Without a driver, interrupt 67h returns at once: AH still holds the function.
  const EmsRegisters regs = Call(EmsGetPageCount, 7, 9);
  EXPECT_EQ(regs.AH, EmsGetPageCount);
  EXPECT_EQ(regs.BX, 7);
  EXPECT_EQ(regs.DX, 9);
  InstallEms(20);
  EXPECT_EQ(DeviceName(), "EMMXXXX0");
}

TEST_F(EmsTest, PagesAreCountedAndRefusedWithTheDriversStatus) {
  InstallEms(10);
  // Four of the ten pages go to this handle and six stay free. A request for 7 therefore exceeds
  // the free pages but not the installed ones, while 11 exceeds both and gets the status for the
  // installed ones.
  const std::uint16_t a = Call(EmsAllocatePages, 4).DX;
  const struct {
    const char* Name;
    EmsRegisters In;
    std::uint8_t Status;
  } cases[] = {
      {"zero pages", {EmsAllocatePages, 0, 0, 0}, EmsZeroPages},
      {"more than installed", {EmsAllocatePages, 0, 11, 0}, EmsMoreThanInstalled},
      {"more than unallocated", {EmsAllocatePages, 0, 7, 0}, EmsMoreThanUnallocated},
      {"map: no such handle", {EmsMapHandlePage, 0, 0, 99}, EmsInvalidHandle},
      {"map: handle 0", {EmsMapHandlePage, 0, 0, 0}, EmsInvalidHandle},
      {"map: logical page 4 of 4", {EmsMapHandlePage, 0, 4, a}, EmsLogicalPageOutOfRange},
      {"map: physical page 4", {EmsMapHandlePage, 4, 0, a}, EmsPhysicalPageOutOfRange},
      {"free: no such handle", {EmsDeallocatePages, 0, 0, 99}, EmsInvalidHandle},
      {"function 40h is not offered", {0x40, 0, 0, 0}, EmsUnknownFunction},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // EmsInterrupt writes its answer into the record it is given, so it works on a copy of the
    // constant row.
    EmsRegisters regs = c.In;
    EmsInterrupt(regs);
    EXPECT_EQ(regs.AH, c.Status);
  }
  EmsRegisters count = Call(EmsGetPageCount);
  EXPECT_EQ(count.AH, EmsOk);
  // 10 - 4 = 6: none of the refused requests above took a page.
  EXPECT_EQ(count.BX, 6);
  EXPECT_EQ(count.DX, 10);
  EXPECT_EQ(Call(EmsDeallocatePages, 0, a).AH, EmsOk);
  EXPECT_EQ(Call(EmsGetPageCount).BX, 10);
  EXPECT_EQ(Call(EmsDeallocatePages, 0, a).AH, EmsInvalidHandle) << "freed twice";
  // Handles run out before pages do: 254 of them, 0 being the system's.
  InstallEms(1000);
  // 254 allocations of one page leave 746 of the 1000 pages free, so the next refusal can only
  // come from the handles.
  for (int i = 1; i < EmsHandles; ++i) ASSERT_EQ(Call(EmsAllocatePages, 1).AH, EmsOk);
  EXPECT_EQ(Call(EmsAllocatePages, 1).AH, EmsNoFreeHandle);
}

TEST_F(EmsTest, EachLogicalPageKeepsItsBytesThroughTheFrame) {
  InstallEms(8);
  const std::uint16_t a = Call(EmsAllocatePages, 4).DX;
  const std::uint16_t b = Call(EmsAllocatePages, 4).DX;
  const std::uint16_t frame = Call(EmsGetPageFrame).BX;
  std::uint8_t* window = RealModePointer(FarAddress{frame, 0}, EmsFramePages * EmsPageSize);
  ASSERT_NE(window, nullptr);
  // Four bits are left for the page, so no two pages share a mark: handle 1 page 3 gives 19,
  // handle 2 page 0 gives 32.
  const auto mark = [](std::uint16_t handle, int page) { return static_cast<std::uint8_t>(handle * 16 + page); };
  // Fill every page of both handles through physical page (page % 4).
  for (const std::uint16_t handle : {a, b}) {
    for (int page = 0; page < 4; ++page) {
      ASSERT_EQ(Call(EmsMapHandlePage, static_cast<std::uint16_t>(page), handle, static_cast<std::uint8_t>(page)).AH,
                EmsOk);
      // The window's address stays the same while the mapping changes what lies behind it. Filling
      // b's pages reuses the physical pages that a's went through, so a's bytes must survive while
      // they are mapped out.
      std::memset(window + page * EmsPageSize, mark(handle, page), EmsPageSize);
    }
  }
  // Read them back in another arrangement: b's page 3 at physical page 0, and so on.
  for (const std::uint16_t handle : {b, a}) {
    for (int page = 0; page < 4; ++page) {
      const int physical = 3 - page;
      ASSERT_EQ(Call(EmsMapHandlePage, static_cast<std::uint16_t>(page), handle, static_cast<std::uint8_t>(physical)).AH,
                EmsOk);
    }
    for (int page = 0; page < 4; ++page) {
      SCOPED_TRACE(testing::Message() << "handle " << handle << " page " << page);
      const std::uint8_t* bytes = window + (3 - page) * EmsPageSize;
      EXPECT_EQ(bytes[0], mark(handle, page));
      EXPECT_EQ(bytes[EmsPageSize - 1], mark(handle, page));
    }
  }
  EXPECT_EQ(RealModePointer(FarAddress{frame, 1}, EmsFramePages * EmsPageSize), nullptr) << "past the frame";
}

}  // namespace
