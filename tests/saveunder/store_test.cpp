/*
 * Checks the store that places blocks in the heap, in EMS or in swap files and lends them out
 * through handles. VmAlloc tries those places in that order against the limits and returns a
 * handle or -1; VmLock makes a block reachable, and VmUnlock, or locking another block, writes a
 * swapped one back. The handle table, the heap, the EMS driver and the configuration are shared
 * state, so tests close the store with VmDone and change limits through UseConfiguration followed
 * by VmSetLimits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sys/stat.h>

#include "platform/ems.h"
#include "platform/heap.h"
#include "saveunder/store.h"
#include "saveunder/store_seams.h"
#include "tests/support/store_fixture.h"

namespace {

// 64-bit values are needed for the disk figures: 4 GB and 4 KB cut to 32 bits would be just 4 KB,
// and 3 GB would turn negative in a signed 32-bit number.
constexpr std::int64_t KB = 1024, GB = std::int64_t{1} << 30;

// A file that cannot be opened gives the same empty string as an empty one.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Overwrite(const std::string& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the next store call.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(StoreTest, EachBlockGoesToTheFirstPlaceWithRoomUnderItsLimit) {
  // A heap block must leave more than HeapMin, 262144 by default: 1 KB from 262144 + 1 KB leaves
  // exactly that and goes to EMS. An EMS block takes four pages whatever its size, so with
  // EMSPagesMin 4 it needs 8 unallocated; after the first one 4 remain and the next goes to disk.
  // With -1 the check asks for 3 pages and passes, the driver cannot supply four, and the disk is
  // not tried.
  const struct {
    const char* Name;
    std::size_t Arena;
    std::optional<std::uint16_t> EmsPages;  // none: no EMS driver
    std::int64_t DiskFree;
    Limits Limit;
    std::vector<std::uint16_t> Sizes;
    std::vector<std::string> Places;
  } cases[] = {
      {"heap 40 KB above HeapMin, then too little left", 262144 + 40 * KB, 128, GB, {}, {20 * KB, 30 * KB},
       {"heap", "EMS"}},
      {"exactly HeapMin would be left", 262144 + 1 * KB, 128, GB, {}, {1 * KB}, {"EMS"}},
      {"one byte more than HeapMin is left", 262144 + 1 * KB, 128, GB, {}, {1 * KB - 1}, {"heap"}},
      {"EMSPagesMin + 3 unallocated pages", HeapArenaSize, 7, GB, Limits().Heap(GB), {20 * KB}, {"disk"}},
      {"EMSPagesMin + 4 unallocated pages", HeapArenaSize, 8, GB, Limits().Heap(GB), {20 * KB, 20 * KB},
       {"EMS", "disk"}},
      {"EMSPagesMin 32767, 128 pages", HeapArenaSize, 128, GB, Limits().Heap(GB).Ems(32767), {20 * KB},
       {"disk"}},
      {"EMSPagesMin 32767, 32770 pages", HeapArenaSize, 32770, GB, Limits().Heap(GB).Ems(32767),
       {20 * KB}, {"disk"}},
      {"EMSPagesMin 32767, 32771 pages", HeapArenaSize, 32771, GB, Limits().Heap(GB).Ems(32767),
       {20 * KB}, {"EMS"}},
      {"EMSPagesMin 65535 is -1: EMS tried, and refuses", HeapArenaSize, 3, GB,
       Limits().Heap(GB).Ems(65535), {20 * KB}, {"none"}},
      {"no EMS driver", HeapArenaSize, std::nullopt, GB, Limits().Heap(GB), {20 * KB}, {"disk"}},
      {"DiskMin + Size + 1 bytes free", HeapArenaSize, std::nullopt, 262144 + 20 * KB + 1, Limits().Heap(GB),
       {20 * KB}, {"disk"}},
      {"DiskMin + Size bytes free", HeapArenaSize, std::nullopt, 262144 + 20 * KB, Limits().Heap(GB), {20 * KB},
       {"none"}},
      {"3 GB free", HeapArenaSize, std::nullopt, 3 * GB, Limits().Heap(GB), {20 * KB}, {"disk"}},
      {"4 GB and 4 KB free", HeapArenaSize, std::nullopt, 4 * GB + 4 * KB, Limits().Heap(GB), {20 * KB}, {"disk"}},
      {"free space unknown", HeapArenaSize, std::nullopt, -1, Limits().Heap(GB).Disk(0), {20 * KB}, {"none"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // VmDone empties the table but leaves heap blocks where they are, so the heap has to be reset
    // as well.
    VmDone();
    HeapReset(c.Arena);
    if (c.EmsPages)
      InstallEms(*c.EmsPages);
    else
      RemoveEms();
    SetDiskFreeFigure(c.DiskFree);
    Open(c.Limit);
    std::vector<std::string> places;
    for (const std::uint16_t size : c.Sizes) {
      std::int16_t handle = -1;
      places.push_back(Allocate(size, temp.Path(), handle));
    }
    EXPECT_EQ(places, c.Places);
  }
}

TEST_F(StoreTest, SixtyFourBlocksAtMostWhateverTheMemory) {
  Open(Limits().Heap(0));
  for (int i = 1; i <= VmBlocks; ++i) ASSERT_EQ(VmAlloc(16), i);
  const struct {
    const char* Name;
    Limits Limit;
  } wouldGo[] = {
      {"to the heap", Limits().Heap(0)},
      {"to EMS", Limits().Heap(GB)},
      {"to disk", DiskOnly},
  };
  for (const auto& c : wouldGo) {
    SCOPED_TRACE(c.Name);
    // The limits change while the store stays open, so the full table is kept and is what makes
    // each allocation fail.
    UseConfiguration(config, "[memory]\r\nHeapMin=" + std::to_string(c.Limit.HeapMin) +
                                 "\r\nEMSPagesMin=" + std::to_string(c.Limit.EmsPagesMin) + "\r\n");
    VmSetLimits();
    std::int16_t handle = 0;
    EXPECT_EQ(Allocate(16, temp.Path(), handle), "none");
  }
  VmFree(10);
  EXPECT_EQ(VmAlloc(16), 10) << "the lowest free handle is taken";
}

TEST_F(StoreTest, AFailedAllocationLeavesItsEntryFree) {
  // Both failures come after a place has been chosen. In the first row the swap directory still
  // exists, yet a refusal by EMS gives -1 and no swap file.
  const struct {
    const char* Name;
    std::int64_t EmsPagesMin;  // 30000: EMS is not used
    std::function<void()> Break;
  } cases[] = {
      {"EMS driver without a free handle", 4,
       [] {
         // One page per handle uses up the handles long before the 1000 pages, so the page check
         // still passes.
         for (int i = 1; i < EmsHandles; ++i) {
           EmsRegisters regs;
           regs.AH = EmsAllocatePages;
           regs.BX = 1;
           EmsInterrupt(regs);
         }
       }},
      {"swap directory gone", 30000, [this] { std::filesystem::remove_all(temp.Path()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    VmDone();
    std::filesystem::create_directories(temp.Path());
    InstallEms(1000);
    Open(Limits().Heap(GB).Ems(c.EmsPagesMin));
    c.Break();
    EXPECT_EQ(VmAlloc(20 * KB), -1);
    std::filesystem::create_directories(temp.Path());
    UseConfiguration(config, "[memory]\r\nHeapMin=0\r\n");
    VmSetLimits();
    // Handle 1 shows that the failed attempt did not keep the first entry of the table.
    EXPECT_EQ(VmAlloc(20 * KB), 1);
  }
}

void Fill(void* block, std::size_t size, char value) { std::memset(block, value, size); }

std::string Bytes(const void* block, std::size_t size) {
  return std::string(static_cast<const char*>(block), size);
}

// Finds the file a VmAlloc has just created by comparing with the names known before. It returns a
// full path, while the names in before carry no directory; an empty string means nothing new was
// found.
std::string FileOf(const std::string& dir, const std::vector<std::string>& before) {
  for (const auto& name : SwapFilesIn(dir))
    if (std::find(before.begin(), before.end(), name) == before.end()) return dir + "/" + name;
  return "";
}

TEST_F(StoreTest, SwapFilesAreWrittenBackOnUnlockAndReadOnLock) {
  Open(DiskOnly);
  const std::int16_t a = VmAlloc(5000);
  const std::string fileA = FileOf(temp.Path(), {});
  const std::int16_t b = VmAlloc(7000);
  const std::string fileB = FileOf(temp.Path(), {std::filesystem::path(fileA).filename().string()});
  ASSERT_FALSE(fileA.empty());
  ASSERT_FALSE(fileB.empty());
  // A new block's file: empty, ours alone, named VMP and a number below 9999.
  for (const auto& file : {fileA, fileB}) {
    SCOPED_TRACE(file);
    struct stat info;
    // lstat does not follow links, so a symbolic link in place of the file would fail the check
    // for a regular file.
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    std::smatch number;
    const std::string name = std::filesystem::path(file).filename().string();
    ASSERT_TRUE(std::regex_match(name, number, std::regex("VMP(0|[1-9][0-9]{0,3})\\.SWP")));
    EXPECT_LE(std::stoi(number[1]), 9998);
  }
  // Taken before the first lock: a disk block costs no heap until it is locked, and then its size
  // rounded up to a multiple of 16, so 5000 becomes 5008 and 7000 becomes 7008.
  const std::size_t free = MemAvail();
  void* p = VmLock(a);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemAvail(), free - 5008) << "one buffer of the block's size in the heap";
  Fill(p, 5000, 'a');
  void* q = VmLock(b);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(Contents(fileA), std::string(5000, 'a')) << "A rewritten whole, without a header";
  EXPECT_EQ(MemAvail(), free - 7008) << "A's buffer was released before B's was taken";
  Fill(q, 7000, 'b');
  // A is read again from its file when it is locked again.
  Overwrite(fileA, std::string(4000, 'x'));
  p = VmLock(a);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Contents(fileB), std::string(7000, 'b'));
  EXPECT_EQ(Bytes(p, 4000), std::string(4000, 'x')) << "a shorter file is no error";
  // Locking the current block again reads nothing.
  Overwrite(fileA, std::string(5000, 'y'));
  Fill(p, 5000, 'c');
  EXPECT_EQ(VmLock(a), p);
  EXPECT_EQ(Bytes(p, 5000), std::string(5000, 'c'));
  // VmLock (-1) unlocks the current block, which is written back.
  EXPECT_EQ(VmLock(-1), nullptr);
  EXPECT_EQ(Contents(fileA), std::string(5000, 'c'));
  EXPECT_EQ(MemAvail(), free);
  VmFree(a);
  VmFree(b);
  EXPECT_EQ(SwapFilesIn(temp.Path()), std::vector<std::string>{});
}

TEST_F(StoreTest, VmUnlockLeavesABlockThatIsNotCurrentAlone) {
  Open(DiskOnly);
  const std::int16_t a = VmAlloc(100);
  const std::string fileA = FileOf(temp.Path(), {});
  const std::int16_t b = VmAlloc(100);
  // With HeapMin 0 the third block goes to the heap, which gives VmUnlock a block of another kind
  // to be called with.
  UseConfiguration(config, "[memory]\r\nHeapMin=0\r\n");
  VmSetLimits();
  const std::int16_t heap = VmAlloc(100);
  void* p = VmLock(b);
  ASSERT_NE(p, nullptr);
  Fill(p, 100, 'b');
  const std::size_t free = MemAvail();
  // The one swap buffer belongs to B, so unlocking A must neither write nor release it.
  VmUnlock(a);
  VmUnlock(heap);
  EXPECT_EQ(Contents(fileA), "") << "B's bytes must not land in A's file";
  EXPECT_EQ(VmLock(b), p);
  EXPECT_EQ(MemAvail(), free) << "B is still the current block: no second buffer";
  EXPECT_EQ(Bytes(p, 100), std::string(100, 'b'));
}

TEST_F(StoreTest, EmsBlocksShareThePageFrameAndKeepTheirBytes) {
  InstallEms(16);
  Open(Limits().Heap(GB).Ems(0));
  const std::int16_t a = VmAlloc(65535);
  const std::int16_t b = VmAlloc(100);
  // 65535 bytes fill four pages of 16 KB, and the block of 100 bytes takes four as well: 16 - 4 -
  // 4 = 8.
  ASSERT_EQ(FreeEmsPages(), 8);
  void* p = VmLock(a);
  ASSERT_NE(p, nullptr);
  Fill(p, 65535, 'a');
  void* q = VmLock(b);
  EXPECT_EQ(q, p) << "both are reached through the page frame";
  Fill(q, 100, 'b');
  // The address stays the same while the pages behind it change, so a pointer from an earlier lock
  // shows the bytes of whichever block was locked last.
  EXPECT_EQ(Bytes(VmLock(a), 65535), std::string(65535, 'a'));
  EXPECT_EQ(Bytes(VmLock(b), 100), std::string(100, 'b'));
  VmFree(b);
  EXPECT_EQ(FreeEmsPages(), 12);
  EXPECT_EQ(VmLock(b), nullptr) << "a freed handle";
}

TEST_F(StoreTest, HandlesOutsideTheTableAreIgnored) {
  Open(Limits().Heap(0));
  const std::int16_t a = VmAlloc(100);
  const std::size_t free = MemAvail();
  // Handles run from 1 to 64, so 0 and 65 lie just outside. The unchanged heap figure shows that
  // no call touched a's block.
  for (const std::int16_t handle : {-1, 0, 65, 32767, -32768}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(VmLock(handle), nullptr);
    VmFree(handle);
    VmUnlock(handle);
    EXPECT_EQ(MemAvail(), free);
  }
  EXPECT_NE(VmLock(a), nullptr);
  VmFree(a);
  VmFree(a);  // freed twice: the second finds a free entry
  EXPECT_EQ(MemAvail(), HeapArenaSize);
}

TEST_F(StoreTest, VmDoneDeletesSwapFilesAndReturnsEmsPagesButLeavesTheHeap) {
  InstallEms(12);
  // The 60 KB block still leaves more than 495 KB, but another 20 KB would not, so the next blocks
  // go to EMS and use 2 * 4 of its 12 pages.
  Open(Limits().Heap(495 * KB).Ems(0));
  const std::int16_t heap = VmAlloc(60 * KB);  // the heap, which has no room left for more
  VmAlloc(20 * KB);  // EMS
  VmAlloc(20 * KB);  // EMS
  // Only EMSPagesMin is named here. The two swap files expected below also depend on the earlier
  // HeapMin staying in force, or the blocks would fit into the heap.
  UseConfiguration(config, "[memory]\r\nEMSPagesMin=30000\r\n");
  VmSetLimits();
  VmAlloc(20 * KB);  // disk
  void* p = VmLock(VmAlloc(20 * KB));  // disk, locked
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(FreeEmsPages(), 4);
  EXPECT_EQ(SwapFilesIn(temp.Path()).size(), 2u);
  // At this point the heap holds the 60 KB block and the 20 KB buffer of the locked swap block,
  // which together make the 80 KB regained at the end.
  const std::size_t free = MemAvail();
  VmDone();
  EXPECT_EQ(FreeEmsPages(), 12);
  EXPECT_EQ(SwapFilesIn(temp.Path()), std::vector<std::string>{});
  EXPECT_EQ(MemAvail(), free + 20 * KB) << "only the swap buffer went back";
  EXPECT_NE(VmLock(heap), nullptr) << "the heap block stays";
  VmFree(heap);
  EXPECT_EQ(MemAvail(), free + 80 * KB);
  VmDone();  // closed already: nothing happens
  EXPECT_EQ(SwapFilesIn(temp.Path()), std::vector<std::string>{});
}

TEST_F(StoreTest, VmInitRunsOncePerOpening) {
  Open(Limits().Heap(0));
  const std::int16_t a = VmAlloc(100);
  VmInit();  // open already: the table stays
  // The next handle in sequence shows that a's entry survived the second VmInit.
  EXPECT_EQ(VmAlloc(100), a + 1);
  VmDone();
  // The blocks of the first opening are still in the heap after VmDone, so they are cleared here.
  HeapReset();
  VmInit();
  EXPECT_EQ(VmAlloc(100), 1) << "a new opening starts with an empty table";
}

}  // namespace
