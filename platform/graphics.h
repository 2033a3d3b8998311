// The graphics driver interface: finding, checking, loading and binding the
// .VDI module, one function per driver operation, the start-up and shut-down
// of the graphics environment, the character cell and the 29 colour roles.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/driver_api.h"

enum ColourRole : std::uint8_t {
  RoleDlgFrame = 0,
  RoleScrnBkGnd = 1,
  RoleMenueFrame = 2,
  RoleDlgBkGnd = 3,
  RoleDlgMsg = 4,
  RoleDlgText = 5,
  RoleErrorBkGnd = 6,
  RoleErrorText = 7,
  RoleDlgFrame2 = 8,  // shares the key "DlgFrame" with role 0
  RoleHighText = 9,
  RoleHighBkGnd = 10,
  RoleDlgListHiBkGnd = 11,
  RoleDlgListHiText = 12,
  RoleDlgListBkGnd = 13,
  RoleDlgListText = 14,
  RoleMenueBkGnd = 15,
  RoleMenueText = 16,
  RoleSystemText = 17,
  RoleDlgEditBkGnd = 18,
  RoleDisableText = 19,
  RoleElevator = 20,
  RoleWinFrame = 21,
  RoleDlgItemColor = 22,
  RoleDlgItemBkGnd = 23,
  RoleDlgButtonArea = 24,
  RoleDlgButtonShadow = 25,
  RoleDlgDisableCol = 26,
  RoleDlgCaptionBar = 27,
  RoleDlgCaptionText = 28,
};
inline constexpr int ColourRoles = 29;

// One colour number per role.
extern std::array<std::uint8_t, ColourRoles> ColourTable;
// The configuration key of each role.
extern const std::array<const char*, ColourRoles> ColourRoleName;

inline std::uint8_t RoleColour(ColourRole role) { return ColourTable[role]; }

// Pixel size of the driver's character cell; all layout is made of these.
extern std::uint8_t CharWidth;
extern std::uint8_t CharHeight;

bool OpenGraphics();
// The last OpenGraphics failed because the driver could not start its screen
// (no display): the driver has written its reason to standard error.
bool ScreenStartFailed();
// Says so on standard error, once, with the way to run without a screen.
void ReportNoScreen();
// OpenGraphics with a driver linked into the program in place of the file
// the configuration names (dxfshot and its headless driver): no file is
// read and nothing is loaded; the rest is the same.
bool OpenLinkedGraphics(VdiBindFunction bind);
// OpenGraphics' steps before the binding: finds the driver file the
// configuration names, checks its header and reads its records into the
// driver's heap block. Image and Size give the bytes read after the header
// record. False with ErrorCode set. UnloadDriverTable releases the block.
bool ReadDriverFile(const std::uint8_t*& image, std::size_t& size);
void CloseGraphics();
// The 29 roles: the defaults for the driver's colours, then the "colors" block.
void LoadColourTable();
bool DriverLoaded();

// Binds an in-process operation table as if a driver had been loaded (tests).
void UseDriverTable(const VdiOps* ops);
// Back to the table whose every operation ends the program with 50.
void UnloadDriverTable();
// The host table given to driver modules.
const VdiHost* DriverHost();

// The bound operation table: until a module is bound, or after it is
// released, the table whose every operation ends the program with 50.
extern const VdiOps* BoundDriver;

// The driver operations, in function-number order. Those that a drawing
// calls for every line and point are inline.
void DrvInit();
void DrvClose();
std::int16_t GetMaxX();
std::int16_t GetMaxY();
std::uint8_t GetMaxColour();
std::uint8_t GetCharWidth();
std::uint8_t GetCharHeight();
inline std::int16_t GetViewMaxX() { return BoundDriver->GetViewMaxX(); }
inline std::int16_t GetViewMaxY() { return BoundDriver->GetViewMaxY(); }
std::int32_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void DrvSetViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void GetViewport(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2);
inline void SetLinePattern(std::uint16_t pattern) { BoundDriver->SetLinePattern(pattern); }
inline std::uint16_t GetLinePattern() { return BoundDriver->GetLinePattern(); }
void SetWriteMode(std::uint8_t mode);
std::uint8_t GetWriteMode();
std::uint16_t GetDriverFlags();
void CursorStart(std::int16_t x, std::int16_t y);
void CursorStop(std::int16_t x, std::int16_t y);
void EraseCursor(std::int16_t x, std::int16_t y);
void DrawCursor(std::int16_t x, std::int16_t y);
void OutText(std::int16_t x, std::int16_t y, const std::string& text, std::uint8_t colour,
             std::uint8_t mark);
void FillBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);
void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer);
void PutImage(std::int16_t x, std::int16_t y, const void* buffer, std::uint8_t mode);
void SetScreenBackground(std::uint8_t colour);
inline void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  BoundDriver->Line(x1, y1, x2, y2, colour);
}
void InvertBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void DrawBitmap(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                std::uint8_t colour1, std::uint8_t colour2, const std::uint8_t* bitmap);
inline void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour) { BoundDriver->PutPixel(x, y, colour); }
void CopyArea(std::int16_t sx, std::int16_t sy, std::int16_t tx, std::int16_t ty, std::int16_t width,
              std::int16_t height);
void SetCursorShape(const std::uint8_t* shape);

// The host side of the module: input, clock, mouse counters, speaker.
int HostPoll();
std::uint32_t HostTickCount();
std::uint8_t HostShiftState();
bool HostMouseReset();
void HostMouseRead(std::uint16_t& rawX, std::uint16_t& rawY, std::uint16_t& buttons);
void HostMouseWarp(std::int16_t x, std::int16_t y);
void Sound(std::uint16_t hertz);
void NoSound();
