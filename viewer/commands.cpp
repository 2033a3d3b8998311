#include "viewer/viewer.h"

#include "dialogs/message_box.h"
#include "platform/text.h"

namespace {

constexpr std::int16_t QuitCommand = 0;

}  // namespace

void ConfirmQuit() {
  Question q;
  q.Text = Cp437Text("Programm wirklich beenden ?");
  q.X = 60;
  q.Y = 60;
  q.Title = Cp437Text("Programm beenden");
  if (AskYesNo(q)) Viewer.Running = false;
}

void ViewerCommand(Event e) {
  if (e.Kind != EvCommand) return;
  if (e.Id == QuitCommand) ConfirmQuit();
}
