// SPDX-License-Identifier: MIT
// The stream of control changes: its listeners, place by place.
#include <mirx/platform/ControlChanges.h>

namespace mirx {

namespace {
// Plain pointers, set while the program runs and never destroyed: controls freed while static
// objects go still announce their end.
TControlListener* gListeners[2] = {};
}  // namespace

TControlListener* SetControlListener(TControlListenerPlace place, TControlListener* l) {
  TControlListener* const previous = gListeners[place];
  gListeners[place] = l;
  return previous;
}

TControlListener* ControlListener(TControlListenerPlace place) {
  return gListeners[place];
}

void AnnounceChange(TControl& control, TControlChange change, const TWinControl* formerParent) {
  for (TControlListener* l : gListeners)
    if (l && !l->controlChanged(control, change, formerParent)) return;
}

}  // namespace mirx
