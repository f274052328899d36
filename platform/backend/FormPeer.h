// SPDX-License-Identifier: MIT
// The window-system side of a form: its top-level window, the cursor shown over it and the
// keyboard focus among its buttons.
#pragma once

#include <optional>
#include <string>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Graphics.h>
#include <mirx/platform/InputTypes.h>
#include <mirx/platform/Types.h>

namespace mirx {

namespace backend {

// The top-level window of a form. Its client area shows the form's surface.
class MIRX_PLATFORM_EXPORT FormPeer {
 public:
  virtual ~FormPeer() = default;
  // Outer frame bounds; the client area is the frame less frameExtra().
  virtual void setBounds(int left, int top, int width, int height) = 0;
  // How much wider and taller the frame is than the client area (0 before it is known).
  virtual TSize frameExtra() const = 0;
  virtual void setCaption(const std::string& caption) = 0;
  virtual void setVisible(bool visible) = 0;
  // Schedules a paint of r (device pixels of the form's surface, see
  // TWinControl::DeviceScale; the window sets the form's scale to its device pixel ratio).
  virtual void update(const TRect& r) = 0;
  // Puts the surface's pixels in r (device pixels) on the screen without painting anything
  // again.
  virtual void flush(const TRect& r) = 0;
  // Where the window takes the pixels of r (device pixels) from, for a caller that is about
  // to store every row of r in the surface outside painting and stores each one there too:
  // open until flush(r), which then shows them, or endShow, which shows r as the surface
  // holds it. None where the window does not show r so; the caller then stores the surface
  // alone and flush(r) shows it as before.
  virtual TShownRows beginShow(const TRect& r) {
    (void)r;
    return {};
  }
  virtual void endShow() {}
  // The pointer in client coordinates, or none when it is not over this window.
  virtual std::optional<TPoint> pointer() const = 0;
  // Shows the cursor of the control under p (or of the capture control).
  virtual void updateCursor(std::optional<TPoint> p) = 0;
  // Puts the window system's keyboard focus on the window itself, where the keys of its
  // windowless controls arrive.
  virtual void focusSurface(TFocusReason reason) = 0;
  // Orders the keyboard focus chain of the buttons by their tab order.
  virtual void updateTabOrder() = 0;
  // The part of the screen under p (else of the primary screen) that windows may take, less
  // panels and docks, in the coordinates of the form's bounds; none when it is not known.
  virtual std::optional<TRect> workArea(TPoint p) const {
    (void)p;
    return std::nullopt;
  }
};

}  // namespace backend

}  // namespace mirx
