#include <memory>

#include "dialogs/dialog.h"
#include "dialogs/file_selector.h"
#include "platform/dos.h"
#include "platform/text.h"
#include "viewer/viewer.h"

namespace {

constexpr std::int16_t OkButtonId = 97;
constexpr std::int16_t CancelButtonId = 98;
constexpr std::int16_t SelectorId = 99;
constexpr std::uint8_t Space = 32;

// The load dialog while it runs: key events carry no dialog reference.
Dialog* runningDialog = nullptr;

// The selector's directory with a "\" behind it, then the name in its line;
// whole, however deep the directory lies, so that the file OK tests is the
// file the dialog reports.
std::string ChosenPath(const DlgItem* selector) {
  std::string dir = SelectorDirectory();
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir + SelectorFileName(selector);
}

}  // namespace

void SelectFileBoxHandler(Event e) {
  // Characters typed while a push button has the focus (Space presses it)
  // go into the file-name line.
  if (e.Kind == EvKey && e.Code > Space && runningDialog != nullptr &&
      dynamic_cast<PushButton*>(runningDialog->Focused) != nullptr) {
    if (auto* selector = dynamic_cast<FileSelector*>(runningDialog->FindItem(SelectorId))) selector->TypeIntoLine(e);
    return;
  }
  if (e.Kind != EvItem) return;
  Dialog* dialog = DialogOf(e);
  if (dialog == nullptr) return;
  if (e.Notice == NtOk) {
    DosFile file;
    if (!file.Open(ChosenPath(dialog->FindItem(SelectorId)))) return;
    file.Close();
    dialog->EndModal();
  } else if (e.Notice == NtCancel) {
    dialog->EndModal();
    dialog->Flags |= DfCancelled;
  }
}

std::string SelectFileBox(const std::string& title, const std::string& directory, const std::string& mask) {
  Dialog dialog;
  dialog.Init(440, 210, DfCaption, SelectFileBoxHandler);
  dialog.SetTitle(title);
  dialog.Add(std::make_unique<PushButton>(360, 10, 70, 30, OkButtonId, Cp437Text("OK")))->SetEndsOk();
  dialog.Add(std::make_unique<PushButton>(360, 50, 70, 30, CancelButtonId, Cp437Text("Abbruch")))->SetEndsCancel();
  const FileSelector* selector =
      dialog.Add(std::make_unique<FileSelector>(20, 20, 6, SelectorId, directory, CutTo(mask, MaxLine)));
  dialog.Draw();
  Dialog* const outer = runningDialog;
  runningDialog = &dialog;
  dialog.Execute();
  runningDialog = outer;
  const std::string path = (dialog.Flags & DfCancelled) ? std::string() : ChosenPath(selector);
  dialog.Done();
  return path;
}
