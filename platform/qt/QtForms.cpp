// SPDX-License-Identifier: MIT
#include "platform/qt/QtForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/QtFont.h"
#include "platform/qt/QtPeers.h"

namespace mirx {

namespace backend {

namespace {

// TRect holds edges and QRect an origin and a size, so {10, 20, 50, 60} becomes a 40 by 40
// rectangle at (10, 20).
QRect toQRect(const TRect& r) {
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// The far edges are computed as origin plus size because QRect::right() and bottom() lie one pixel
// short of them: x 10 and width 5 give Right 15, where right() says 14.
TRect toTRect(const QRect& r) {
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

Qt::CursorShape cursorShape(TCursor c) {
  switch (c) {
    case crNone:
      return Qt::BlankCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// Other buttons, such as back and forward, give no value, and the press and release handlers then
// return before the form hears of them.
std::optional<TMouseButton> mouseButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return mbLeft;
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return std::nullopt;
  }
}

// Qt's buttons() is the state after the event: a press includes the button just pressed, while a
// release no longer includes the one let go.
TShiftState shiftState(const QMouseEvent& e) {
  TShiftState s = 0;
  const Qt::KeyboardModifiers m = e.modifiers();
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  const Qt::MouseButtons b = e.buttons();
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Rounds down rather than toward zero, so a point at -0.5, just outside the left edge, becomes -1
// and not 0, which would be inside.
QPoint pointOf(const QMouseEvent& e) {
  const QPointF p = e.position();
  return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

// The form's buttons in focus order: by TabOrder, then by their order among the children.
std::vector<TButton*> buttonsInTabOrder(const TForm& form) {
  std::vector<TButton*> buttons;
  for (int i = 0; i < form.ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(form.Controls(i))) buttons.push_back(b);
  std::stable_sort(buttons.begin(), buttons.end(), [](const TButton* a, const TButton* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return buttons;
}

// The form draws into its own bitmap, and this widget copies that bitmap to the screen in
// paintEvent. Mouse, close and geometry events go the other way, into the form through guarded
// calls. The flags exposing_ and applying_ mark work this class started itself, so that its echoes
// are not taken for new requests.
class FormWidget final : public QWidget {
 public:
  explicit FormWidget(TForm& form) : form_(form) {
    // Every pixel comes from the surface: Qt need not clear anything first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports moves only while a button is held, and the cursor would not
    // follow the control under an idle pointer.
    setMouseTracking(true);
  }

  // Takes outer bounds, frame included. Qt's move() places the frame but resize() sets the client
  // area, hence the subtraction: width 300 with a 16 pixel frame extra gives a client width of
  // 284. While applying_ is set, windowSystemMoved ignores the events these two calls cause.
  void setBounds(int left, int top, int width, int height) {
    applying_ = true;
    move(left, top);
    resize(std::max(width - extra_.cx, 0), std::max(height - extra_.cy, 0));
    applying_ = false;
  }
  TSize frameExtra() const { return extra_; }

  // Requests made while paintEvent is invalidating exposed areas are dropped: those areas are
  // already part of the paint under way, and another update would only bring a further paint
  // event.
  void scheduleUpdate(const TRect& r) {
    if (!exposing_) update(toQRect(r));
  }
  // For pixels that are already in the surface. Noting the area in flushed_ lets the next
  // paintEvent copy it without asking the form to draw it again.
  void flush(const TRect& r) {
    const QRect q = toQRect(r);
    flushed_ += q;
    update(q);
  }
  void forgetFlushes() { flushed_ = QRegion(); }

  // In client coordinates. There is no value when the window is hidden or when another window, or
  // none of ours, is under the pointer; comparing window() lets child buttons count as part of
  // this one.
  std::optional<TPoint> pointer() const {
    if (!isVisible()) return std::nullopt;
    const QPoint global = QCursor::pos();
    const QWidget* at = QApplication::widgetAt(global);
    if (!at || at->window() != this) return std::nullopt;
    const QPoint p = mapFromGlobal(global);
    return TPoint{p.x(), p.y()};
  }

  void showCursorAt(std::optional<TPoint> p) {
    TControl* c = form_.cursorControlAt(p);
    const Qt::CursorShape shape = cursorShape(c ? c->Cursor() : crDefault);
    if (cursor().shape() != shape) setCursor(shape);
  }

 protected:
  // If the event covers columns 0 to 100 and 0 to 40 were flushed, the form is asked to redraw
  // only 40 to 100, but all 100 are copied to the window.
  void paintEvent(QPaintEvent* e) override {
    // Areas the window system exposed are painted again; areas we only flushed already
    // hold their new pixels in the surface.
    const QRegion exposed = e->region() - flushed_;
    // Cleared before any form code runs, so a flush made during ProcessPaints is kept for the next
    // paint event.
    flushed_ = QRegion();
    guarded([&] {
      exposing_ = true;
      // Clears the flag even when InvalidateRect throws; left set, it would make scheduleUpdate
      // drop every later request.
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{exposing_};
      for (const QRect& r : exposed) form_.InvalidateRect(toTRect(r));
    });
    guarded([&] { form_.ProcessPaints(); });
    // Fetched after ProcessPaints, so the size and pixel pointer below are those the painting left
    // behind.
    TBitmap& surface = form_.Surface();
    if (surface.Width() <= 0 || surface.Height() <= 0) return;
    // The image wraps the bitmap's memory without copying it, so the surface must stay unchanged
    // in size until the drawing below is done. Rows are taken as contiguous, four bytes a pixel,
    // starting at row 0.
    const QImage image(reinterpret_cast<const uchar*>(surface.ScanLine(0)), surface.Width(),
                       surface.Height(), surface.Width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    for (const QRect& r : e->region()) painter.drawImage(r.topLeft(), image, r);
  }

  void mousePressEvent(QMouseEvent* e) override { press(*e, 0); }
  // Qt sends this in place of the second press, so it takes the same path; otherwise the form
  // would get a release without its press.
  void mouseDoubleClickEvent(QMouseEvent* e) override { press(*e, ssDouble); }

  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = pointOf(*e);
    guarded([&] { form_.MouseMoveAt(shiftState(*e), p.x(), p.y()); });
    // The cursor is chosen after the form has handled the move, so it reflects what the handlers
    // changed.
    guarded([&] { showCursorAt(TPoint{p.x(), p.y()}); });
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    const std::optional<TMouseButton> b = mouseButton(e->button());
    if (!b) return;
    const QPoint p = pointOf(*e);
    guarded([&] { form_.MouseUpAt(*b, shiftState(*e), p.x(), p.y()); });
    guarded([&] { showCursorAt(TPoint{p.x(), p.y()}); });
  }

  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowDeactivate) {
      guarded([this] { form_.CancelMode(); });
    }
    // Deactivation is passed on too, and the base class is what dispatches events to the handlers
    // of this class.
    return QWidget::event(e);
  }

  void closeEvent(QCloseEvent* e) override {
    // The form decides: the main form ends the loop and stays on screen until shutdown.
    e->ignore();
    guarded([this] { form_.Close(); });
  }

  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    syncFrame();
  }

  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    windowSystemMoved(e->spontaneous());
  }

  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    windowSystemMoved(e->spontaneous());
  }

 private:
  void press(const QMouseEvent& e, TShiftState extra) {
    const std::optional<TMouseButton> b = mouseButton(e.button());
    if (!b) return;
    const QPoint p = pointOf(e);
    guarded([&] { form_.MouseDownAt(*b, shiftState(e) | extra, p.x(), p.y()); });
    guarded([&] { showCursorAt(TPoint{p.x(), p.y()}); });
  }

  // Once the window is on screen the frame's size is known; the client area then takes
  // what the outer bounds leave.
  void syncFrame() {
    // frameGeometry() includes the frame and size() does not: 316 by 239 against 300 by 200 gives
    // an extra of 16 by 39.
    const QSize d = frameGeometry().size() - size();
    const TSize extra{std::max(d.width(), 0), std::max(d.height(), 0)};
    if (extra == extra_) return;
    // Must be stored before setBounds runs, which subtracts it. The comparison above ends the
    // matter once the frame's size has settled.
    extra_ = extra;
    guarded([this] {
      setBounds(form_.Left(), form_.Top(), form_.Width(), form_.Height());
      form_.frameChanged();
    });
  }

  // Only spontaneous events, those from the window system, are reported to the form, as outer
  // bounds. Other events still refresh the frame extra.
  void windowSystemMoved(bool spontaneous) {
    if (applying_) return;
    syncFrame();
    if (!spontaneous) return;
    const QRect frame = frameGeometry();
    guarded([&] {
      form_.peerBoundsChanged(frame.x(), frame.y(), width() + extra_.cx, height() + extra_.cy);
    });
  }

  TForm& form_;
  // Areas, in widget coordinates, whose new pixels await copying only.
  QRegion flushed_;
  TSize extra_;
  bool exposing_ = false;
  bool applying_ = false;
};

// Owns the widget, which has no Qt parent to delete it, and keeps a reference to the form, which
// must outlive the peer.
class FormPeerImpl final : public FormPeer {
 public:
  explicit FormPeerImpl(TForm& form) : form_(form), widget_(new FormWidget(form)) {}
  ~FormPeerImpl() override { delete widget_; }

  FormWidget* widget() const { return widget_; }

  void setBounds(int left, int top, int width, int height) override {
    widget_->setBounds(left, top, width, height);
  }
  TSize frameExtra() const override { return widget_->frameExtra(); }
  void setCaption(const std::string& caption) override {
    widget_->setWindowTitle(QString::fromStdString(caption));
  }
  void setVisible(bool visible) override {
    widget_->forgetFlushes();
    widget_->setVisible(visible);
  }
  void update(const TRect& r) override { widget_->scheduleUpdate(r); }
  void flush(const TRect& r) override { widget_->flush(r); }
  std::optional<TPoint> pointer() const override { return widget_->pointer(); }
  void updateCursor(std::optional<TPoint> p) override { widget_->showCursorAt(p); }

  // Hidden and disabled buttons are passed over; when none qualifies, the focus stays where it is.
  void focusFirstControl() override {
    for (TButton* b : buttonsInTabOrder(form_)) {
      if (b->visible() && b->enabled()) {
        widgetOf(*b)->setFocus(Qt::TabFocusReason);
        return;
      }
    }
  }

  // Qt's order is built from pairs: buttons A, B, C give (A, B) and then (B, C). A button not yet
  // in this window is skipped without becoming the previous one, since Qt links only widgets of
  // the same window.
  void updateTabOrder() override {
    QWidget* previous = nullptr;
    for (TButton* b : buttonsInTabOrder(form_)) {
      QWidget* w = widgetOf(*b);
      if (w->parentWidget() != widget_) continue;
      if (previous) QWidget::setTabOrder(previous, w);
      previous = w;
    }
  }

 private:
  TForm& form_;
  FormWidget* widget_;
};

class ButtonPeerImpl final : public ButtonPeer {
 public:
  explicit ButtonPeerImpl(TButton& button) : widget_(new QPushButton()) {
    widget_->setAutoDefault(false);
    widget_->setFocusPolicy(Qt::StrongFocus);
    // The button is captured by reference, so it must outlive the push button; deleting the widget
    // ends the connection.
    QObject::connect(widget_.data(), &QPushButton::clicked,
                     [&button] { guarded([&button] { button.Click(); }); });
  }
  // The window deletes its child widgets with it; the pointer then is null.
  ~ButtonPeerImpl() override { delete widget_.data(); }

  QPushButton* widget() const { return widget_.data(); }

  void setWindow(FormPeer* window) override {
    QWidget* parent = window ? static_cast<FormPeerImpl*>(window)->widget() : nullptr;
    if (widget_->parentWidget() != parent) {
      // setParent() hides the widget, which is why applyVisible must run afterwards.
      widget_->setParent(parent);
      // A button added later lies above the earlier ones.
      widget_->raise();
    }
    applyVisible();
  }
  void setBounds(const TRect& r) override { widget_->setGeometry(toQRect(r)); }
  void setCaption(const std::string& caption) override {
    widget_->setText(QString::fromStdString(caption));
  }
  void setFont(const TFont& font) override {
    widget_->setFont(qtFont(font));
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::ButtonText, QColor::fromRgb(ColorToPixel(font.Color())));
    widget_->setPalette(palette);
  }
  void setVisible(bool visible) override {
    visible_ = visible;
    applyVisible();
  }
  void setEnabled(bool enabled) override { widget_->setEnabled(enabled); }
  void setFocus() override { widget_->setFocus(Qt::OtherFocusReason); }
  // Asks for the window's own focus widget, so the answer can stay true while the window is
  // inactive, unlike hasFocus().
  bool focused() const override { return widget_->window()->focusWidget() == widget_.data(); }

 private:
  // Without a window the button is never shown: it would become a window of its own.
  void applyVisible() { widget_->setVisible(visible_ && widget_->parentWidget() != nullptr); }

  QPointer<QPushButton> widget_;
  // The visibility last asked for, kept apart from the widget's own so that it takes effect once
  // the button gets a window.
  bool visible_ = true;
};

}  // namespace

std::unique_ptr<FormPeer> createFormPeer(TForm& form) {
  return std::make_unique<FormPeerImpl>(form);
}

std::unique_ptr<ButtonPeer> createButtonPeer(TButton& button) {
  return std::make_unique<ButtonPeerImpl>(button);
}

// Null while the form has no peer. The cast relies on the peer having come from createFormPeer.
QWidget* widgetOf(const TForm& form) {
  return form.peer() ? static_cast<FormPeerImpl*>(form.peer())->widget() : nullptr;
}

// Null without a peer, and also once the window has deleted the push button along with itself.
QPushButton* widgetOf(const TButton& button) {
  return button.peer() ? static_cast<ButtonPeerImpl*>(button.peer())->widget() : nullptr;
}

}  // namespace backend

}  // namespace mirx
