// The save-under block store: screen areas kept in the heap, in EMS or in
// swap files while menus and dialogs lie over them.
#pragma once

void VmInit();
void VmSetLimits();
void VmDone();
