// SPDX-License-Identifier: MIT
// What a ThumbWheel needs of its accessible interface: the factory that makes it, declared
// here, below the widget, and defined with the interface in ThumbWheelAccessible.cpp.
#pragma once

namespace mirx {

// Installs, once, the factory that gives each ThumbWheel and its readout their accessible
// interfaces (ThumbWheelAccessible.h). The first wheel made installs it: by then the
// QApplication has installed Qt's own factories, and Qt asks the last installed first, so
// the readout gets ours rather than Qt's interface for a QLabel.
void installThumbWheelAccessibleFactory();

}  // namespace mirx
