/*
 * Finds and checks the driver file, reads it into a heap block, binds it, and sends drawing and
 * host calls to the bound module through BoundDriver. OpenGraphics runs LoadDriver and then
 * StartGraphics; OpenLinkedGraphics joins at StartGraphics with a table it is handed. BoundDriver
 * is switched between a real table and NotLoadedOps, so a call made without a driver ends in Fail
 * and not in a null pointer. The handle, the block and the flags live in one state record, which
 * CloseGraphics and UnloadDriverTable take down again. Failures that a caller can handle return
 * false with ErrorCode set, while lack of memory ends the program.
 */
#include "platform/graphics.h"

#include <cmath>
#include <cstring>

#include "platform/binding/binding.h"
#include "platform/bios.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/events.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "platform/text.h"

// All zero until LoadColourTable has run, which needs a bound driver.
std::array<std::uint8_t, ColourRoles> ColourTable{};
// This 8 by 14 cell holds only until StartGraphics stores the size the driver reports.
std::uint8_t CharWidth = 8;
std::uint8_t CharHeight = 14;

// Indexed by ColourRole, so the order must match the enum. Since "DlgFrame" stands at 0 and 8, one
// configuration line sets both roles.
const std::array<const char*, ColourRoles> ColourRoleName = {
    "DlgFrame",      "ScrnBkGnd",      "MenueFrame",    "DlgBkGnd",      "DlgMsg",
    "DlgText",       "ErrorBkGnd",     "ErrorText",     "DlgFrame",      "HighText",
    "HighBkGnd",     "DlgListHiBkGnd", "DlgListHiText", "DlgListBkGnd",  "DlgListText",
    "MenueBkGnd",    "MenueText",      "SystemText",    "DlgEditBkGnd",  "DisableText",
    "Elevator",      "WinFrame",       "DlgItemColor",  "DlgItemBkGnd",  "DlgButtonArea",
    "DlgButtonShadow", "DlgDisableCol", "DlgCaptionBar", "DlgCaptionText",
};

namespace {

// Used when GetMaxColour returns 15 or more. Indexed by role: entry 3, RoleDlgBkGnd, is 11.
constexpr std::array<std::uint8_t, ColourRoles> ColourDefaults = {
    7, 0, 9, 11, 8, 0, 12, 15, 7, 15, 4, 0, 15, 15, 0, 11, 1, 6, 15, 7, 8, 7, 0, 15, 7, 8, 7, 1, 11};
// Used below 15 colours. The values stay within 0 to 2; the two entries of 2 are RoleDisableText
// and RoleDlgDisableCol.
constexpr std::array<std::uint8_t, ColourRoles> MonochromeDefaults = {
    0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 2, 0, 1, 0, 1, 1, 0, 2, 1, 0};

constexpr int RecordSize = 256;
// 255 * 256 = 65280 still fits 16 bits; one record more would make 65536.
constexpr int MaxRecords = 255;
// Compared with the header word at 0xE0, and SignatureB with the one at 0xE2.
constexpr std::uint16_t SignatureA = 6502;
constexpr std::uint16_t SignatureB = 260;
constexpr int NotLoadedCode = 50;

// The table in place before a driver is loaded: every operation ends the
// program with "Graphiktreiber nicht geladen.".
[[noreturn]] void NotLoaded() { Fail(NotLoadedCode); }

// An operation added to VdiOps needs an entry here too, since a member left out of the list gets
// no handler from it. The lambdas with a result need no return statement because NotLoaded is
// noreturn.
const VdiOps NotLoadedOps = {
    .DrvInit = []() -> int { NotLoaded(); },
    .DrvClose = [] { NotLoaded(); },
    .GetMaxX = []() -> std::int16_t { NotLoaded(); },
    .GetMaxY = []() -> std::int16_t { NotLoaded(); },
    .GetMaxColour = []() -> std::uint8_t { NotLoaded(); },
    .GetCharWidth = []() -> std::uint8_t { NotLoaded(); },
    .GetCharHeight = []() -> std::uint8_t { NotLoaded(); },
    .GetViewMaxX = []() -> std::int16_t { NotLoaded(); },
    .GetViewMaxY = []() -> std::int16_t { NotLoaded(); },
    .ImageSize = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t) -> std::int32_t { NotLoaded(); },
    .SetViewport = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t) { NotLoaded(); },
    .GetViewport = [](std::int16_t*) { NotLoaded(); },
    .SetLinePattern = [](std::uint16_t) { NotLoaded(); },
    .GetLinePattern = []() -> std::uint16_t { NotLoaded(); },
    .SetWriteMode = [](std::uint8_t) { NotLoaded(); },
    .GetWriteMode = []() -> std::uint8_t { NotLoaded(); },
    .GetDriverFlags = []() -> std::uint16_t { NotLoaded(); },
    .CursorStart = [](std::int16_t, std::int16_t) { NotLoaded(); },
    .CursorStop = [](std::int16_t, std::int16_t) { NotLoaded(); },
    .EraseCursor = [](std::int16_t, std::int16_t) { NotLoaded(); },
    .DrawCursor = [](std::int16_t, std::int16_t) { NotLoaded(); },
    .OutText = [](std::int16_t, std::int16_t, const std::uint8_t*, std::uint8_t, std::uint8_t) { NotLoaded(); },
    .FillBar = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t) { NotLoaded(); },
    .GetImage = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, void*) { NotLoaded(); },
    .PutImage = [](std::int16_t, std::int16_t, const void*, std::uint8_t) { NotLoaded(); },
    .SetScreenBackground = [](std::uint8_t) { NotLoaded(); },
    .Line = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t) { NotLoaded(); },
    .InvertBar = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t) { NotLoaded(); },
    .DrawBitmap = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t,
                     const std::uint8_t*) { NotLoaded(); },
    .PutPixel = [](std::int16_t, std::int16_t, std::uint8_t) { NotLoaded(); },
    .CopyArea = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {
      NotLoaded();
    },
    .SetCursorShape = [](const std::uint8_t*) { NotLoaded(); },
    .Poll = []() -> int { NotLoaded(); },
    .TickCount = []() -> std::uint32_t { NotLoaded(); },
    .ShiftState = []() -> std::uint8_t { NotLoaded(); },
    .MouseReset = []() -> int { NotLoaded(); },
    .MouseRead = [](std::uint16_t*, std::uint16_t*, std::uint16_t*) { NotLoaded(); },
    .MouseWarp = [](std::int16_t, std::int16_t) { NotLoaded(); },
    .Sound = [](std::uint16_t) { NotLoaded(); },
    .NoSound = [] { NotLoaded(); },
};

}  // namespace

// The functions here never store null in it: a missing table is replaced by NotLoadedOps or
// refused, so calls need no null test.
const VdiOps* BoundDriver = &NotLoadedOps;

namespace {

// The callbacks a driver uses to reach back into the program. A module receives the address of
// this table, so it has static lifetime.
const VdiHost Host = {
    .HideMouse = HideMouse,
    .ShowMouse = ShowMouse,
    .PutKey = [](std::uint8_t character, std::uint8_t scan) -> int { return BiosPutKey(character, scan); },
    .KeysWaiting = [] { return BiosKeysWaiting(); },
};

// What has to be undone at shut-down. Block and Module are independent: a linked driver sets
// neither, and ReadDriverFile alone sets just the block.
struct GraphicsState {
  // Set by StartGraphics only once the screen has started; CloseGraphics calls the driver only
  // while it is true.
  bool Loaded = false;
  bool ScreenFailed = false;  // the last DrvInit did not start the screen
  bool NoScreenReported = false;
  void* Block = nullptr;     // the driver file's records in the heap arena
  std::size_t Size = 0;      // DriverSize
  void* Module = nullptr;    // the bound image
} graphics;

const VdiOps* Driver() { return BoundDriver; }
// Compares table addresses, so it is already true during start-up, before graphics.Loaded is set.
bool Bound() { return BoundDriver != &NotLoadedOps; }

// Low byte first, whatever the alignment: the bytes 0x66 0x19 give 0x1966 = 6502.
std::uint16_t Word(const std::uint8_t* bytes, int offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void ReleaseBlock() {
  // HeapFree needs the size that was allocated, which is why it is kept beside the pointer.
  // Clearing both makes a second call do nothing.
  if (graphics.Block) HeapFree(graphics.Block, graphics.Size);
  graphics.Block = nullptr;
  graphics.Size = 0;
}

// Binds the image read (platform/binding). Null when it cannot be bound.
const VdiOps* BindImage(const std::uint8_t* image, std::size_t size) {
  void* handle = nullptr;
  const VdiOps* ops = BindDriverImage(image, size, &Host, handle);
  if (!ops) return nullptr;
  // Stored only on success, so a failed binding leaves nothing for UnbindImage to release.
  graphics.Module = handle;
  ExitProcedureBeforeModule();
  return ops;
}

void UnbindImage() {
  // The table is switched first, so that BoundDriver does not point into the module while it is
  // being released.
  BoundDriver = &NotLoadedOps;
  if (graphics.Module) UnbindDriverImage(graphics.Module);
  graphics.Module = nullptr;
}

}  // namespace

// Steps 1 to 7: find, check and load the driver file.
bool ReadDriverFile(const std::uint8_t*& image, std::size_t& size) {
  // Cleared first, so each failure return leaves a null image of size 0.
  image = nullptr;
  size = 0;
  std::string dir;
  if (!IniReadPath("paths", "VDIDir", dir)) dir = GetCurrentDir();
  // The empty test must come first, because back() on an empty string is undefined.
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  std::string name;
  if (!IniReadString("hardware", "video", name)) {
    // Turns the reader's codes into those of this module: 5 becomes 3 and 6 becomes 2; another
    // code is passed on as it is.
    if (ErrorCode == 5) ErrorCode = 3;
    else if (ErrorCode == 6) ErrorCode = 2;
    return false;
  }
  DosFile file;
  if (!file.Open(dir + name + ".VDI")) {
    ErrorCode = 10;
    return false;
  }
  std::uint8_t header[RecordSize];
  const long fileSize = file.Size();
  // This read also moves past the header, so the loop below goes on with the second record.
  const long got = file.Read(header, RecordSize);
  // The length is tested first; after a short read the signature bytes might not have been filled
  // in.
  if (got != RecordSize || Word(header, 0xE0) != SignatureA || Word(header, 0xE2) != SignatureB) {
    ErrorCode = 11;
    return false;
  }
  const std::uint16_t version = Word(header, 0xE4);
  // Accepts 0x12 to 0x1F: 0x11 fails the second test, and 0x20 / 16 = 2 fails the first.
  if (version / 16 != 1 || version < 0x12) {
    ErrorCode = 12;
    return false;
  }
  // A file of more than 255 records does not fit the 16-bit block size.
  const long records = (fileSize + RecordSize - 1) / RecordSize;
  // The count is rounded up and includes the header: a file of 1000 bytes has (1000 + 255) / 256 =
  // 4 records.
  if (records > MaxRecords) {
    ErrorCode = 11;
    return false;
  }
  const std::size_t blockSize = static_cast<std::size_t>(records) * RecordSize;
  // MemAvail adds up all free ranges, so the allocation below can still fail when no single range
  // is long enough; it has its own test for that.
  if (blockSize > MemAvail()) Fail(52);
  graphics.Block = HeapAlloc(blockSize);
  if (!graphics.Block) Fail(52);
  graphics.Size = blockSize;
  auto* block = static_cast<std::uint8_t*>(graphics.Block);
  // The block has room for the header record too, which is not stored, so the end of it stays
  // zero, as does the rest of a partial last record.
  std::memset(block, 0, blockSize);
  long loaded = 0;
  for (long record = 1; record < records; ++record) {
    // Record 1 goes to offset 0. For the 1000-byte file, the reads give 256, 256 and 232 bytes, so
    // loaded ends at 744 in a block of 1024.
    const long part = file.Read(block + (record - 1) * RecordSize, RecordSize);
    if (part <= 0) break;
    loaded += part;
  }
  file.Close();
  image = block;
  // The bytes really read, without the zero padding; graphics.Size keeps the full block size for
  // the release.
  size = static_cast<std::size_t>(loaded);
  return true;
}

namespace {

// Step 8: bind the image read.
bool LoadDriver() {
  const std::uint8_t* image = nullptr;
  std::size_t size = 0;
  if (!ReadDriverFile(image, size)) return false;
  const VdiOps* ops = BindImage(image, size);
  if (!ops) {
    // Without a module the block has no further use, and a later attempt allocates its own.
    ReleaseBlock();
    ErrorCode = 11;
    return false;
  }
  BoundDriver = ops;
  return true;
}

}  // namespace

void LoadColourTable() {
  // Asks the bound driver, so this must run after the binding.
  ColourTable = GetMaxColour() >= 15 ? ColourDefaults : MonochromeDefaults;
  for (int role = 0; role < ColourRoles; ++role) {
    std::int32_t value = 0;
    // A missing key or a value outside 0 to 255, such as 300, leaves the default in place.
    if (IniReadInteger("colors", ColourRoleName[role], value) && value >= 0 && value <= 255)
      ColourTable[role] = static_cast<std::uint8_t>(value);
  }
}

namespace {

// OpenGraphics after the binding: the screen started, colours, mouse, event
// queues, timer hook and keyboard option.
bool StartGraphics() {
  // On failure everything LoadDriver set up is undone. Code 10 also stands for a driver file that
  // could not be opened; ScreenFailed tells the two apart.
  if (Driver()->DrvInit() != 0) {
    UnbindImage();
    ReleaseBlock();
    ErrorCode = 10;
    graphics.ScreenFailed = true;
    return false;
  }
  ResetHostInput();
  CharWidth = GetCharWidth();
  CharHeight = GetCharHeight();
  // Must come before the next line, which takes the background colour from the table.
  LoadColourTable();
  SetScreenBackground(RoleColour(RoleScrnBkGnd));
  StartMouse();
  FlushEvents();
  ShowCursorFirstTime();
  graphics.Loaded = true;
  // The slots are freed before the hook goes in, so the first tick finds no timers from an earlier
  // session.
  ClearTimerSlots();
  InstallTimerHook();
  std::string keyboardOption;
  // Optional and compared in upper case. A missing or different value leaves the two function
  // numbers as they are; 0x10 and 0x11 are the BIOS calls for extended keyboards.
  if (IniReadString("hardware", "keyboard", keyboardOption)) {
    UpCaseString(keyboardOption);
    if (keyboardOption == "EXTENDED") {
      KeyReadFunction = 0x10;
      KeyPeekFunction = 0x11;
    }
  }
  return true;
}

}  // namespace

bool OpenGraphics() {
  // Cleared before loading, so a failure to find or bind the file is not taken for a failed
  // screen.
  graphics.ScreenFailed = false;
  if (!LoadDriver()) return false;
  return StartGraphics();
}

bool OpenLinkedGraphics(VdiBindFunction bind) {
  // A null function and a function that returns null end alike, with code 11.
  const VdiOps* ops = bind ? bind(&Host) : nullptr;
  if (!ops) {
    ErrorCode = 11;
    return false;
  }
  graphics.ScreenFailed = false;
  // No handle or block is recorded here, so if the screen does not start, the clean-up in
  // StartGraphics has only the table to put back.
  BoundDriver = ops;
  return StartGraphics();
}

void CloseGraphics() {
  // The mouse and the timer hook are tested by their own state and not by Loaded, so a second call
  // finds nothing left to do.
  if (MouseDriverHooked()) StopMouse();
  if (graphics.Loaded) {
    // Must run before UnbindImage: afterwards the call would reach NotLoadedOps and end the
    // program with code 50.
    DrvClose();
    UnbindImage();
    ReleaseBlock();
    graphics.Loaded = false;
  }
  if (TimerHookInstalled()) RemoveTimerHook();
}

bool DriverLoaded() { return graphics.Loaded; }

bool ScreenStartFailed() { return graphics.ScreenFailed; }

void ReportNoScreen() {
  // The flag is not reset here, so later failed starts in the same run stay silent.
  if (graphics.NoScreenReported) return;
  graphics.NoScreenReported = true;
  ReportToStandardError(10, ErrorText(10) + Cp437Text(" Kein Bildschirm (der Grund steht in der Zeile des "
                                                      "Treibers davor); mit video=MEMORY in ") +
                                ApplicationName + Cp437Text(".INI läuft das Programm ohne Bildschirm."));
}

void UseDriverTable(const VdiOps* ops) {
  // Only the table is switched: DrvInit, the colours, the mouse and the timer are left alone. Null
  // selects NotLoadedOps and marks the driver as not loaded.
  BoundDriver = ops ? ops : &NotLoadedOps;
  graphics.Loaded = ops != nullptr;
  ResetHostInput();
}

void UnloadDriverTable() {
  // Does not call DrvClose, unlike CloseGraphics. The assignment below covers tables that came
  // without a module handle.
  if (graphics.Module) UnbindImage();
  BoundDriver = &NotLoadedOps;
  graphics.Loaded = false;
  ReleaseBlock();
}

const VdiHost* DriverHost() { return &Host; }

// Drops the driver's result; StartGraphics calls the operation directly because it needs it.
void DrvInit() { Driver()->DrvInit(); }
void DrvClose() { Driver()->DrvClose(); }
std::int16_t GetMaxX() { return Driver()->GetMaxX(); }
std::int16_t GetMaxY() { return Driver()->GetMaxY(); }
std::uint8_t GetMaxColour() { return Driver()->GetMaxColour(); }
std::uint8_t GetCharWidth() { return Driver()->GetCharWidth(); }
std::uint8_t GetCharHeight() { return Driver()->GetCharHeight(); }
std::int32_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return Driver()->ImageSize(x1, y1, x2, y2);
}
void DrvSetViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  Driver()->SetViewport(x1, y1, x2, y2);
}
void GetViewport(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2) {
  // The driver fills four values in the order x1, y1, x2, y2.
  std::int16_t corners[4] = {0, 0, 0, 0};
  Driver()->GetViewport(corners);
  x1 = corners[0], y1 = corners[1], x2 = corners[2], y2 = corners[3];
}
void SetWriteMode(std::uint8_t mode) { Driver()->SetWriteMode(mode); }
std::uint8_t GetWriteMode() { return Driver()->GetWriteMode(); }
std::uint16_t GetDriverFlags() { return Driver()->GetDriverFlags(); }
void CursorStart(std::int16_t x, std::int16_t y) { Driver()->CursorStart(x, y); }
void CursorStop(std::int16_t x, std::int16_t y) { Driver()->CursorStop(x, y); }
void EraseCursor(std::int16_t x, std::int16_t y) { Driver()->EraseCursor(x, y); }
void DrawCursor(std::int16_t x, std::int16_t y) { Driver()->DrawCursor(x, y); }
void OutText(std::int16_t x, std::int16_t y, const std::string& text, std::uint8_t colour, std::uint8_t mark) {
  // The driver takes a length-prefixed string of at most 255 characters.
  std::uint8_t counted[256];
  // Longer text is cut without notice. The limit must not exceed 255, since the length has to fit
  // one byte and the buffer holds 256.
  const std::size_t length = std::min<std::size_t>(text.size(), MaxLine);
  counted[0] = static_cast<std::uint8_t>(length);
  std::memcpy(counted + 1, text.data(), length);
  Driver()->OutText(x, y, counted, colour, mark);
}
void FillBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  Driver()->FillBar(x1, y1, x2, y2, colour);
}
void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer) {
  Driver()->GetImage(x1, y1, x2, y2, buffer);
}
void PutImage(std::int16_t x, std::int16_t y, const void* buffer, std::uint8_t mode) {
  Driver()->PutImage(x, y, buffer, mode);
}
void SetScreenBackground(std::uint8_t colour) { Driver()->SetScreenBackground(colour); }
void InvertBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  Driver()->InvertBar(x1, y1, x2, y2);
}
void DrawBitmap(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height, std::uint8_t colour1,
                std::uint8_t colour2, const std::uint8_t* bitmap) {
  Driver()->DrawBitmap(x, y, width, height, colour1, colour2, bitmap);
}
void CopyArea(std::int16_t sx, std::int16_t sy, std::int16_t tx, std::int16_t ty, std::int16_t width,
              std::int16_t height) {
  Driver()->CopyArea(sx, sy, tx, ty, width, height);
}
void SetCursorShape(const std::uint8_t* shape) { Driver()->SetCursorShape(shape); }

// The host operations are quiet before a module is bound: there is no input yet.
int HostPoll() { return Bound() ? Driver()->Poll() : VdiPollOk; }
// Returns 0 until a module is bound, so a caller cannot wait for the clock to advance before then.
std::uint32_t HostTickCount() { return Bound() ? Driver()->TickCount() : 0; }
std::uint8_t HostShiftState() { return Bound() ? Driver()->ShiftState() : 0; }
bool HostMouseReset() { return Bound() && Driver()->MouseReset() != 0; }
void HostMouseRead(std::uint16_t& rawX, std::uint16_t& rawY, std::uint16_t& buttons) {
  // Zeroed first, so that without a module the caller reads position 0, 0 and no buttons.
  rawX = rawY = buttons = 0;
  if (Bound()) Driver()->MouseRead(&rawX, &rawY, &buttons);
}
void HostMouseWarp(std::int16_t x, std::int16_t y) {
  if (Bound()) Driver()->MouseWarp(x, y);
}
// Not guarded by Bound, unlike the input calls above: without a driver, Sound and NoSound end the
// program.
void Sound(std::uint16_t hertz) { Driver()->Sound(hertz); }
void NoSound() { Driver()->NoSound(); }
