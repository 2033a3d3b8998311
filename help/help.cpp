#include "help/help.h"

#include <cstdint>
#include <memory>

#include "dialogs/dialog.h"
#include "dialogs/list_box.h"
#include "dialogs/message_box.h"
#include "platform/config.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text.h"

namespace {

constexpr std::int16_t OkId = 10;
constexpr std::int16_t KeywordListId = 11;
constexpr char OnlineFileName[] = "online";

std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

// The white text area of a help box, Columns x Rows cells, with its outline.
void DrawTextArea(int columns, int rows) {
  const int w = CharWidth, h = CharHeight;
  FillBar(10, 10, I16(columns * w + 10), I16(rows * h + 10), 15);
  DrawFrame(9, 9, I16(columns * w + 11), I16(rows * h + 11), 0);
}

// The lines of the topic found, one a character row from the area's top,
// down to the call that reports the end. Rows beyond the box are clipped; a
// row whose place no longer fits the screen's 16-bit coordinates is read
// but not drawn, so that it cannot wrap around onto the visible rows.
void DrawTopicLines() {
  HideMouse();
  std::string line;
  bool atEnd = false;
  for (long i = 0; !atEnd; ++i) {
    ReadHelpLine(line, atEnd);
    const long y = CharHeight * i + 11;
    if (y <= INT16_MAX) OutText(12, I16(static_cast<int>(y)), line, 0, RoleColour(RoleDlgMsg));
  }
  ShowMouse();
}

void AddOkButton(Dialog& dialog, int x, int width) {
  dialog.Add(std::make_unique<PushButton>(I16(x), 9, I16(width), 30, OkId, "OK"))->SetEndsOk();
}

}  // namespace

void ShowHelpTopic(const std::string& topic) {
  if (!FindHelpTopic(topic)) return;
  const int w = CharWidth, h = CharHeight;
  Dialog dialog;
  dialog.Init(I16(72 * w), I16(17 * h), 0, EndOnOkProc);
  dialog.MoveTo(50, 60);
  AddOkButton(dialog, 72 * w - 70, 60);
  dialog.Draw();
  DrawTextArea(60, 15);
  DrawTopicLines();
  dialog.Execute();
  dialog.Done();
}

void ShowOnlineTopic(const std::string& topic) {
  if (!FindHelpTopic(topic)) return;
  const int w = CharWidth, h = CharHeight;
  Dialog dialog;
  dialog.Init(I16(51 * w), I16(13 * h), 0, EndOnOkProc);
  AddOkButton(dialog, 51 * w - 80, 70);
  dialog.Draw();
  DrawTextArea(51 - 13, 13 - 2);
  DrawTopicLines();
  dialog.Execute();
  dialog.Done();
}

void ShowHelpIndex() {
  if (!OpenHelpFile(ApplicationName)) return;
  const int w = CharWidth, h = CharHeight;
  Dialog dialog;
  dialog.Init(I16(50 * w), I16(16 * h), DfCaption, KeywordDialogProc);
  dialog.MoveTo(30, 30);
  dialog.SetTitle("Stichwort:");
  dialog.Add(std::make_unique<PushButton>(I16(50 * w - 70), 10, 60, 30, OkId, "Ende"))->SetEndsOk();
  dialog.Add(std::make_unique<ListBox>(10, 10, 36, 14, KeywordListId, FirstHelpKeyword, NextHelpKeyword));
  dialog.Draw();
  dialog.Execute();
  dialog.Done();
}

void KeywordDialogProc(Event e) {
  if (e.Kind != EvItem) return;
  Dialog* dialog = DialogOf(e);
  if (dialog == nullptr) return;
  if (e.Notice == NtOk) {
    dialog->EndModal();
  } else if (e.Notice == NtChosen) {
    if (auto* list = dynamic_cast<ListBox*>(dialog->FindItem(KeywordListId))) ShowHelpTopic(list->SelectedText());
  }
}

void OnlineHelp(const std::string& text) {
  std::string topic = CutTo(text, MaxLine);
  StripHotKeyMarks(topic);
  if (!topic.empty() && OpenHelpFile(OnlineFileName)) ShowOnlineTopic(topic);
}
