// The file-name line: the toolkit's one text input item. It is shown
// inverted (selected) from the moment it gains the focus until the first key
// reaches it; then it edits in place with a blinking cursor block.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/item.h"

// Notices of the file-name line and the file selector.
enum FileNotice : std::int16_t {
  NtTextConfirmed = 6,   // the line's text: Enter, or losing the focus after an edit
  NtSelectorTaken = 11,  // the selector took a mask or a chosen file
  NtTextEdited = 12,     // a character was inserted or deleted in view
};

// The owner id of the application's 400 ms timer that blinks the cursor.
inline constexpr std::int16_t BlinkTimerId = 0;

class FileNameLine : public DlgItem {
 public:
  // Cols visible cells, at most MaxLen characters typed.
  FileNameLine(std::int16_t x, std::int16_t y, std::int16_t cols, std::int16_t maxLen, std::int16_t id,
               const std::string& text);

  void LoseFocus() override;                      // slot 4: reports an edit with NtTextConfirmed
  void Draw() override;                           // slot 7
  void HandleEvent(const Event& e) override;      // slot 8

  // Replaces the text (up to 255 characters, also beyond MaxLen) and puts
  // the cursor behind its end.
  void SetText(const std::string& text);
  // The characters the visible window shows, at most Cols.
  std::string VisibleText() const;

  std::int16_t Cols = 0;
  std::int16_t MaxLen = 0;
  std::int16_t CursorCol = 0;  // cursor column within the window, 0 = first cell
  std::int16_t TextPos = 0;    // characters of Text before the cursor
  bool CursorHidden = false;   // the cursor block is not drawn
  bool Changed = false;        // edited since the line last reported it
  std::string Text;

 private:
  int WindowStart() const { return TextPos - CursorCol; }
  void ToggleCursor();
  void InsertCharacter(char c);
  void Backspace();
  void MoveLeft();
  void MoveRight();
  // The cursor behind the text's end, or on its last character when it is full.
  void ToEnd();
  // Cell C (0-based) of the window: its left edge, top and bottom rows.
  int CellX(int c) const;
  int CellTop() const;
  int CellBottom() const;
  // Cell C repainted with the window's character (erased when there is none).
  void PaintCell(int c, std::uint8_t ink, std::uint8_t paper) const;
  void PaintCells(int first, int count) const;
  // Cells First..First+Count-1 copied Delta cells (+1 right, -1 left) with
  // CopyArea. Without it the caller repaints the target cells from the new
  // text instead (PaintCells).
  static bool CanCopyCells();
  void CopyCells(int first, int count, int delta) const;
};
