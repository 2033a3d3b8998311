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
  dialog.Execute();
  const std::string path = (dialog.Flags & DfCancelled) ? std::string() : ChosenPath(selector);
  dialog.Done();
  return path;
}
