#include "viewer/viewer.h"

namespace {

constexpr std::int16_t QuitCommand = 0;

}  // namespace

void ViewerCommand(Event e) {
  if (e.Kind != EvCommand) return;
  if (e.Id == QuitCommand) Viewer.Running = false;
}
