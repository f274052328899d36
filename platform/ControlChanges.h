// SPDX-License-Identifier: MIT
// The stream of control changes: what a control announces of itself (freed, shown or hidden,
// enabled or disabled, joining or leaving a parent, its tab stop, a new value, name, bounds or
// other state) and the listeners that hear each change, in a fixed order: the input core first,
// then the accessibility layer, which tells the screen readers' observer. It names the controls
// only by declaration, so the controls and every layer above them announce on it.
#pragma once

#include <cstdint>

#include <mirx/PlatformExport.h>

namespace mirx {

class TControl;
class TWinControl;

enum TControlChange : uint8_t {
  ccValue,       // the current value (or its range) changed
  ccName,        // the name or the text changed
  ccShown,       // the control was shown
  ccHidden,      // the control was hidden
  ccEnabled,     // the control was enabled
  ccDisabled,    // the control was disabled
  ccBounds,      // the control moved or changed size
  ccState,       // another state changed (a range control's orientation)
  ccTabStop,     // the control's TabStop was set
  ccAdded,       // the control joined a parent's list
  ccRemoved,     // the control is leaving its parent's list, and is still on it
  ccParentLeft,  // the control has left a parent, for another one or none
  ccFreed,       // the control is being freed and is still whole: nothing of it has gone yet
  ccDestroyed,   // the freed control has left everything: only its address may be used
};

// A listener of the stream.
class MIRX_PLATFORM_EXPORT TControlListener {
 public:
  virtual ~TControlListener() = default;
  // formerParent is the parent a control left (ccParentLeft), else none. False when the
  // control was freed while the listener handled the change: the listeners after it are not
  // told.
  virtual bool controlChanged(TControl& control, TControlChange change,
                              const TWinControl* formerParent) = 0;
};

// The places on the stream, in the order their listeners hear each change.
enum TControlListenerPlace : uint8_t {
  lpInput,          // the input core: capture, pointer, focus and tab order
  lpAccessibility,  // the accessibility layer, while an observer listens
};

// Puts l in its place (none: the place stays empty) and returns the listener it replaces.
MIRX_PLATFORM_EXPORT TControlListener* SetControlListener(TControlListenerPlace place,
                                                          TControlListener* l);
MIRX_PLATFORM_EXPORT TControlListener* ControlListener(TControlListenerPlace place);

// Tells the listeners of a change of control, in their order.
MIRX_PLATFORM_EXPORT void AnnounceChange(TControl& control, TControlChange change,
                                         const TWinControl* formerParent = nullptr);

}  // namespace mirx
