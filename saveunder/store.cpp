#include "saveunder/store.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bios.h"
#include "platform/config.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/errors.h"
#include "platform/heap.h"
#include "platform/text.h"
#include "saveunder/store_seams.h"

namespace {

constexpr std::uint16_t EmsBlockPages = 4;  // 64 KB, whatever the block's size
constexpr int SwapNameAttempts = 10;
constexpr std::uint8_t FileNotFound = 2, PathNotFound = 3, AccessDenied = 5;  // run-time error codes

struct VmBlock {
  BlockKind Kind = BkFree;
  void* Memory = nullptr;       // BkHeap
  std::string FileName;         // BkDisk: the swap file, without directory
  std::uint16_t EmsHandle = 0;  // BkEms: owns the block's four pages
  std::uint16_t Size = 0;       // bytes as requested
};

struct Store {
  std::array<VmBlock, VmBlocks> Block{};
  std::string SwapDir;      // as set, code page 437
  std::string SwapHostDir;  // the absolute host directory SwapDir named when it was set
  std::int32_t HeapMin = 262144;
  std::int32_t DiskMin = 262144;
  std::int16_t EMSPagesMin = 4;
  bool EmsPresent = false;
  std::int16_t CurrentBlock = -1;
  void* DiskBuffer = nullptr;  // heap copy of the locked swap-file block; held only while it is current
  bool StoreClosed = true;
  bool ExitCloseRegistered = false;
  bool Exiting = false;  // the exit procedure runs: failures can no longer end the program
  std::optional<std::int64_t> DiskFreeFigure;
} store;

// The host paths of the files the store has made and not yet removed, where
// a signal handler can reach them without allocating: one slot per block,
// one for the probe file being tried. A second SIGINT or SIGTERM before the
// next poll removes them (RemoveFilesNow) and ends the program.
constexpr int ProbeSlot = VmBlocks;
struct SignalSafeNames {
  char Path[VmBlocks + 1][PATH_MAX] = {};
  volatile std::sig_atomic_t Used[VmBlocks + 1] = {};
} madeFiles;

void RemoveFilesNow() {
  for (int slot = 0; slot <= ProbeSlot; ++slot)
    if (madeFiles.Used[slot]) unlink(madeFiles.Path[slot]);
}

void Remember(int slot, const std::string& hostPath) {
  if (hostPath.size() >= PATH_MAX) return;  // the system could not have made it
  std::memcpy(madeFiles.Path[slot], hostPath.c_str(), hostPath.size() + 1);
  madeFiles.Used[slot] = 1;
}

void Forget(int slot) { madeFiles.Used[slot] = 0; }

bool IsHandle(std::int16_t handle) { return handle >= 1 && handle <= VmBlocks; }

VmBlock& Entry(std::int16_t handle) { return store.Block[static_cast<std::size_t>(handle - 1)]; }

std::int16_t FirstFreeHandle() {
  for (std::int16_t handle = 1; handle <= VmBlocks; ++handle)
    if (Entry(handle).Kind == BkFree) return handle;
  return -1;
}

// The DOS error code a failed file operation reports as a run-time error.
std::uint8_t DosErrorOf(int error) {
  if (error == ENOENT) return FileNotFound;
  if (error == ENOTDIR) return PathNotFound;
  return AccessDenied;
}

// Removes a file the store made (its name in Slot); a failure is a run-time
// error, except on the way out, where nothing can be done about it.
void DeleteFile(int slot, const std::string& hostPath) {
  int error = 0;
  {
    const BreakSignalsHeld held;
    if (unlink(hostPath.c_str()) != 0) error = errno;
    Forget(slot);
  }
  if (error == 0 || store.Exiting) return;
  RunError(DosErrorOf(error), 0, 0);
}

void CloseFile(int fd) {
  if (close(fd) == 0) return;
  RunError(DosErrorOf(errno), 0, 0);
}

// A new file, created exclusively: never through a symlink, never over a
// file that is there already; readable and writable by this user alone.
// Its name goes into Slot in the same step.
int CreateExclusive(int slot, const std::string& hostPath) {
  const BreakSignalsHeld held;
  const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) Remember(slot, hostPath);
  return fd;
}

// One of the store's own swap files, for reading or rewriting. The open does
// not wait on a FIFO and the file must be a regular one.
int OpenSwapFile(const std::string& hostPath, int mode) {
  const int fd = open(hostPath.c_str(), mode | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Whether a file can be made at Path. A new probe file is created and
// removed again; a file of that name that is there already is tested for
// writability without being touched (a symlink there is not followed and
// does not pass). Another copy of the program probing the same directory
// may remove its probe file between our two looks; then the create is
// tried again.
bool ProbeFile(const std::string& hostPath) {
  constexpr int Tries = 16;
  for (int attempt = 0; attempt < Tries; ++attempt) {
    const int fd = CreateExclusive(ProbeSlot, hostPath);
    if (fd >= 0) {
      CloseFile(fd);
      DeleteFile(ProbeSlot, hostPath);
      return true;
    }
    if (errno != EEXIST) return false;
    struct stat info;
    if (lstat(hostPath.c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode)) return false;
      if (faccessat(AT_FDCWD, hostPath.c_str(), W_OK, AT_EACCESS) == 0) return true;
    }
    if (errno != ENOENT) return false;
  }
  return false;
}

// The host directory of Dir when the probe file Name can be made there.
std::optional<std::string> ProbedDirectory(const std::string& dir, const char* name) {
  const auto probe = NewHostPath(dir + "\\" + name);
  if (!probe || !ProbeFile(*probe)) return std::nullopt;
  const auto slash = probe->rfind('/');
  return slash == 0 ? std::string("/") : probe->substr(0, slash);
}

std::string CurrentHostDir() {
  std::error_code error;
  const auto cwd = std::filesystem::current_path(error);
  return error ? std::string("/") : cwd.string();
}

std::string SwapPath(const std::string& fileName) { return store.SwapHostDir + "/" + ToUtf8(fileName); }

bool Exists(const std::string& hostPath) {
  struct stat info;
  return lstat(hostPath.c_str(), &info) == 0;
}

// "VMP" + 0..9998 + ".SWP", a name that is not taken in the swap directory,
// or "VMPerror.swp" when ten tries found only names that are.
std::string ChooseSwapName() {
  static std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int> number(0, 9998);
  for (int attempt = 0; attempt < SwapNameAttempts; ++attempt) {
    const std::string name = "VMP" + std::to_string(number(engine)) + ".SWP";
    if (!Exists(SwapPath(name))) return name;
  }
  return "VMPerror.swp";
}

std::int64_t FreeDiskSpace() { return store.DiskFreeFigure ? *store.DiskFreeFigure : DiskFree(); }

// The EMS driver is there when the 8 bytes at offset 0Ah of the segment of
// its interrupt vector hold its device name.
bool EmsDetected() {
  const FarAddress vector = GetIntVec(EmsInterruptNumber);
  const std::uint8_t* name = RealModePointer(FarAddress{vector.Segment, 0x0A}, 8);
  return name != nullptr && std::memcmp(name, "EMMXXXX0", 8) == 0;
}

// The heap is used while more than HeapMin would be left of its largest free
// block (and, for a negative HeapMin, while the block fits at all).
bool HeapHasRoom(std::uint16_t size) {
  const auto largest = static_cast<std::int64_t>(MaxAvail());
  return largest - size > store.HeapMin && largest > size;
}

// At least EMSPagesMin pages stay unallocated after four are taken.
bool EmsHasRoom() {
  EmsRegisters regs;
  regs.AH = EmsGetPageCount;
  EmsInterrupt(regs);
  return regs.AH == EmsOk && std::int32_t{regs.BX} > std::int32_t{store.EMSPagesMin} + 3;
}

// Swap files need the directory that VmInit chose.
bool DiskHasRoom(std::uint16_t size) { return !store.StoreClosed && FreeDiskSpace() - size > store.DiskMin; }

std::int16_t AllocHeap(std::uint16_t size) {
  const std::int16_t handle = FirstFreeHandle();
  if (handle == -1) return -1;
  VmBlock& block = Entry(handle);
  block.Kind = BkHeap;
  block.Memory = HeapAlloc(size);
  block.Size = size;
  return handle;
}

std::int16_t AllocEms(std::uint16_t size) {
  const std::int16_t handle = FirstFreeHandle();
  if (handle == -1) return -1;
  EmsRegisters regs;
  regs.AH = EmsAllocatePages;
  regs.BX = EmsBlockPages;
  EmsInterrupt(regs);
  if (regs.AH != EmsOk) return -1;
  VmBlock& block = Entry(handle);
  block.Kind = BkEms;
  block.EmsHandle = regs.DX;
  block.Size = size;
  return handle;
}

std::int16_t AllocDisk(std::uint16_t size) {
  const std::int16_t handle = FirstFreeHandle();
  if (handle == -1) return -1;
  const std::string name = ChooseSwapName();
  const int fd = CreateExclusive(handle - 1, SwapPath(name));
  if (fd < 0) return -1;
  CloseFile(fd);
  VmBlock& block = Entry(handle);
  block.Kind = BkDisk;
  block.FileName = name;
  block.Size = size;
  return handle;
}

void* LockEms(std::int16_t handle, const VmBlock& block) {
  EmsRegisters regs;
  regs.AH = EmsGetPageFrame;
  EmsInterrupt(regs);
  if (regs.AH != EmsOk) return nullptr;
  const std::uint16_t frameSegment = regs.BX;
  for (std::uint8_t page = 0; page < EmsBlockPages; ++page) {
    regs = EmsRegisters{};
    regs.AH = EmsMapHandlePage;
    regs.AL = page;  // physical page
    regs.BX = page;  // logical page
    regs.DX = block.EmsHandle;
    EmsInterrupt(regs);
    if (regs.AH != EmsOk) {
      store.CurrentBlock = -1;
      return nullptr;
    }
  }
  store.CurrentBlock = handle;
  return RealModePointer(FarAddress{frameSegment, 0}, EmsBlockPages * EmsPageSize);
}

// Reads up to Count bytes; a shorter file (or a read error) ends the reading.
void ReadUpTo(int fd, void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::size_t done = 0; done < count;) {
    const ssize_t got = read(fd, out + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    done += static_cast<std::size_t>(got);
  }
}

bool WriteAll(int fd, const void* buffer, std::size_t count) {
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  for (std::size_t done = 0; done < count;) {
    const ssize_t put = write(fd, in + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

void* LockDisk(std::int16_t handle, const VmBlock& block) {
  if (store.CurrentBlock == handle) return store.DiskBuffer;  // held already: nothing is read
  if (block.Size >= MaxAvail()) return nullptr;
  store.DiskBuffer = HeapAlloc(block.Size);
  const int fd = OpenSwapFile(SwapPath(block.FileName), O_RDONLY);
  if (fd < 0) {
    HeapFree(store.DiskBuffer, block.Size);
    store.DiskBuffer = nullptr;
    return nullptr;
  }
  ReadUpTo(fd, store.DiskBuffer, block.Size);
  CloseFile(fd);
  store.CurrentBlock = handle;
  return store.DiskBuffer;
}

// The locked swap-file block goes back to its file, whole.
void WriteBack(const VmBlock& block) {
  if (store.DiskBuffer != nullptr) {
    const int fd = OpenSwapFile(SwapPath(block.FileName), O_WRONLY | O_TRUNC);
    if (fd < 0 || !WriteAll(fd, store.DiskBuffer, block.Size) || close(fd) != 0) Fail(42);
    HeapFree(store.DiskBuffer, block.Size);
    store.CurrentBlock = -1;
  }
  store.DiskBuffer = nullptr;
}

// Freeing the current block: it is dropped without being written back.
void DropCurrent(const VmBlock& block) {
  if (block.Kind == BkDisk) {
    if (store.DiskBuffer == nullptr) Fail(44);
    HeapFree(store.DiskBuffer, block.Size);
  }
  store.CurrentBlock = -1;
  store.DiskBuffer = nullptr;
}

void DeallocateEms(std::uint16_t emsHandle) {
  EmsRegisters regs;
  regs.AH = EmsDeallocatePages;
  regs.DX = emsHandle;
  EmsInterrupt(regs);  // a refusal is ignored
}

// Swap files deleted, EMS pages given back; heap blocks stay to the end of
// the program. A swap-file entry is free afterwards, so that nothing makes
// its file again.
void ReleaseOutsideStorage() {
  for (std::int16_t handle = 1; handle <= VmBlocks; ++handle) {
    VmBlock& block = Entry(handle);
    if (block.Kind == BkEms) VmFree(handle);
    if (block.Kind != BkDisk) continue;
    if (handle == store.CurrentBlock) {
      if (store.DiskBuffer != nullptr) HeapFree(store.DiskBuffer, block.Size);
      store.DiskBuffer = nullptr;
      store.CurrentBlock = -1;
    }
    const std::string path = SwapPath(block.FileName);
    block = VmBlock{};
    DeleteFile(handle - 1, path);
  }
}

// Every way out of the program also shuts the store down, so that no swap
// file outlives it (also when a run-time error cut a VmDone short).
void CloseOnExit() {
  store.Exiting = true;
  store.StoreClosed = true;
  ReleaseOutsideStorage();
}

}  // namespace

void VmInit() {
  if (!store.StoreClosed) return;
  SetSignalCleanup(RemoveFilesNow);
  store.StoreClosed = false;
  store.Exiting = false;
  store.CurrentBlock = -1;
  // TEMP first; on Linux TMPDIR and /tmp are where temporary files are
  // expected, so they come before the current directory.
  std::string dir;
  const char* const candidates[] = {std::getenv("TEMP"), std::getenv("TMPDIR"), "/tmp"};
  for (const char* candidate : candidates) {
    dir = candidate ? CutTo(ToCp437(candidate), MaxLine) : std::string();
    if (!dir.empty() && ProbedDirectory(dir, "kestrune.swp")) break;
    dir.clear();
  }
  if (dir.empty()) dir = GetCurrentDir();
  SetSwapDir(dir);
  for (VmBlock& block : store.Block) block = VmBlock{};
  store.EmsPresent = EmsDetected();
  if (!store.ExitCloseRegistered) RegisterExitClose(CloseOnExit);
  store.ExitCloseRegistered = true;
}

std::string SwapHostDir() { return store.SwapHostDir; }

void VmSetLimits() {
  std::string dir;
  if (IniReadString("PATHS", "SwapDir", dir)) SetSwapDir(dir);
  std::int32_t value = 0;
  if (IniReadInteger("memory", "HeapMin", value)) store.HeapMin = value;
  if (IniReadInteger("memory", "DiskMin", value)) store.DiskMin = value;
  if (IniReadInteger("memory", "EMSPagesMin", value))
    store.EMSPagesMin = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));  // low 16 bits
}

void SetSwapDir(const std::string& dir) {
  store.SwapDir = CutTo(dir, MaxLine);
  if (const auto host = ProbedDirectory(store.SwapDir, "test.swp")) {
    store.SwapHostDir = *host;
    return;
  }
  store.SwapDir = GetCurrentDir();
  store.SwapHostDir = CurrentHostDir();
}

std::int16_t VmAlloc(std::uint16_t size) {
  if (HeapHasRoom(size)) return AllocHeap(size);
  if (store.EmsPresent && EmsHasRoom()) return AllocEms(size);
  if (DiskHasRoom(size)) return AllocDisk(size);
  return -1;
}

void* VmLock(std::int16_t handle) {
  if (store.CurrentBlock != -1 && store.CurrentBlock != handle) VmUnlock(store.CurrentBlock);
  if (!IsHandle(handle)) return nullptr;
  const VmBlock& block = Entry(handle);
  switch (block.Kind) {
    case BkHeap:
      store.CurrentBlock = handle;
      return block.Memory;
    case BkEms:
      return LockEms(handle, block);
    case BkDisk:
      return LockDisk(handle, block);
    case BkFree:
      return nullptr;
  }
  return nullptr;
}

void VmUnlock(std::int16_t handle) {
  if (!IsHandle(handle) || handle != store.CurrentBlock) return;  // only the current block is locked
  const VmBlock& block = Entry(handle);
  switch (block.Kind) {
    case BkHeap:
    case BkEms:
      store.CurrentBlock = -1;
      return;
    case BkDisk:
      WriteBack(block);
      return;
    case BkFree:
      return;
  }
}

void VmFree(std::int16_t handle) {
  if (!IsHandle(handle)) return;
  VmBlock& block = Entry(handle);
  if (handle == store.CurrentBlock) DropCurrent(block);
  switch (block.Kind) {
    case BkHeap:
      HeapFree(block.Memory, block.Size);
      break;
    case BkEms:
      DeallocateEms(block.EmsHandle);
      break;
    case BkDisk:
      DeleteFile(handle - 1, SwapPath(block.FileName));
      break;
    case BkFree:
      return;
  }
  block = VmBlock{};
}

void VmDone() {
  if (store.StoreClosed) return;
  store.StoreClosed = true;
  ReleaseOutsideStorage();
}

void SetDiskFreeFigure(std::int64_t bytes) { store.DiskFreeFigure = bytes; }

void UseDriveDiskFree() { store.DiskFreeFigure.reset(); }

void LoseDiskBuffer() { store.DiskBuffer = nullptr; }
