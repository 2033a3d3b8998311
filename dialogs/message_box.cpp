/*
 * Builds small modal boxes: two that ask a question and return true unless the dialog was
 * cancelled, and one that shows a message with a warning sign. Each cuts its text, sizes a local
 * Dialog to it, adds the items, then calls Draw, Execute and Done in that order. The buttons' end
 * flags turn a click into NtOk or NtCancel, which the dialog procedure receives.
 */
#include "dialogs/message_box.h"

#include <memory>

#include "dialogs/dialog.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

constexpr std::int16_t BoxHeight = 95;
constexpr std::size_t ChoiceLabelLength = 63;

// The warning sign: a triangle with two-pixel sides from its apex on row 4
// to its base on row 34, and an exclamation mark inside.
constexpr std::array<std::uint8_t, 5 * WarningIconHeight> MakeWarningIcon() {
  std::array<std::uint8_t, 5 * WarningIconHeight> bits{};
  auto set = [&bits](int column, int row) { bits[row * 5 + column / 8] |= std::uint8_t(0x80 >> (column % 8)); };
  for (int row = 4; row <= 34; ++row) {
    // Each side moves out one column every two rows: row 4 gives columns 18 and 19, row 34 gives 3
    // and 34, the ends of the base.
    const int left = 18 - (row - 4) / 2, right = 19 + (row - 4) / 2;
    set(left, row);
    set(left + 1, row);
    set(right - 1, row);
    set(right, row);
  }
  for (int column = 3; column <= 34; ++column) set(column, 34);
  const auto bar = [&set](int row, bool wide) {
    for (int column = wide ? 17 : 18; column <= (wide ? 20 : 19); ++column) set(column, row);
  };
  for (int row = 12; row <= 24; ++row) bar(row, row >= 13 && row <= 22);
  for (int row = 27; row <= 30; ++row) bar(row, row == 28 || row == 29);
  return bits;
}

std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

// Cells of a box: Least for a text of at most 40 characters, else two more
// than the text.
int BoxColumns(const std::string& text, int least) {
  return text.size() <= 40 ? least : static_cast<int>(text.size()) + 2;
}

bool AskWithButtons(Dialog& dialog, const std::string& text, const std::string& left, const std::string& right,
                    std::int16_t width, std::int16_t rightX) {
  dialog.Add(std::make_unique<StaticText>(10, 5, 0, text));
  dialog.Add(std::make_unique<PushButton>(10, 40, width, 30, 1, left))->SetEndsOk();
  dialog.Add(std::make_unique<PushButton>(rightX, 40, width, 30, 2, right))->SetEndsCancel();
  dialog.Draw();
  dialog.Execute();
  // Read before Done takes the dialog apart.
  const bool yes = !(dialog.Flags & DfCancelled);
  dialog.Done();
  return yes;
}

}  // namespace

const std::array<std::uint8_t, 5 * WarningIconHeight> WarningIcon = MakeWarningIcon();

bool AskTwoChoices(const std::string& leftLabel, const std::string& rightLabel, const std::string& text) {
  const std::string left = CutTo(leftLabel, ChoiceLabelLength);
  const std::string right = CutTo(rightLabel, ChoiceLabelLength);
  const std::string question = CutTo(text, ChoiceLabelLength);
  Dialog dialog;
  dialog.Init(I16(BoxColumns(question, 50) * CharWidth), BoxHeight, 0, StdDialogProc);
  return AskWithButtons(dialog, question, left, right, 140, 200);
}

bool AskYesNo(const Question& q) {
  const std::string text = CutTo(q.Text, MaxLine);
  Dialog dialog;
  dialog.Init(I16(BoxColumns(text, 40) * CharWidth), BoxHeight, 0, StdDialogProc);
  dialog.MoveTo(q.X, q.Y);
  return AskWithButtons(dialog, text, "Ja", "Nein", 80, 100);
}

void ShowMessage(std::int16_t x, std::int16_t y, const std::string& message) {
  const std::string text = CutTo(message, MaxLine);
  const int columns = BoxColumns(text, 40);
  Dialog dialog;
  dialog.Init(I16(columns * CharWidth), BoxHeight, 0, EndOnOkProc);
  dialog.MoveTo(x, y);
  dialog.SetBackground(RoleColour(RoleErrorBkGnd));
  // Centres the text in whole cells or halves: 20 characters in 40 columns start 10 cells in, and
  // 60 characters in 62 columns start 1 cell in.
  dialog.Add(std::make_unique<StaticText>(I16((CharWidth * (columns - static_cast<int>(text.size()))) / 2), 5, 0,
                                          text));
  dialog.Add(std::make_unique<PushButton>(I16((columns * CharWidth) / 2 - 50), 40, 100, 30, 1, "OK"))->SetEndsOk();
  dialog.Draw();
  // The sign is not an item of the dialog, so it is painted separately, after Draw has put down
  // the background and before Execute waits for the button.
  DrawBitmapItem(30, 35, WarningIconWidth, WarningIconHeight, 0, 0, WarningIcon.data());
  dialog.Execute();
  dialog.Done();
}

// Ends the box only on NtOk, which Notify sends after the button's own notice because of IfEndsOk.
// Other events, and an event without a dialog, are ignored.
void EndOnOkProc(Event e) {
  if (e.Kind != EvItem || e.Notice != NtOk) return;
  if (Dialog* dialog = DialogOf(e)) dialog->EndModal();
}
