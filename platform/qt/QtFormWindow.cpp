// SPDX-License-Identifier: MIT
// The form's top-level window: a QWidget that passes Qt's pointer, key, wheel, paint, close,
// activation and geometry events to the form. Its pixels reach the screen through the
// backing-store path of QtFormSurface.cpp.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <vector>

#include <mirx/platform/Forms.h>
#include <mirx/platform/Input.h>
#include <mirx/platform/StdCtrls.h>
#include <mirx/platform/backend/Guard.h>
#include <mirx/platform/qt/QtBackend.h>
#include <mirx/platform/qt/QtConvert.h>
#include <mirx/platform/qt/QtFormSurface.h>
#include <mirx/platform/qt/QtPeers.h>

namespace mirx {

namespace backend {

namespace {

class FormWidget final : public QWidget {
 public:
  explicit FormWidget(TForm& form) : form_(&form), surface_(*this) {
    // Every pixel comes from the surface: Qt need not clear anything first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    form.setDeviceScale(devicePixelRatioF());
  }

  void setBounds(int left, int top, int width, int height) {
    const TFlagScope applying(applying_);
    move(left, top);
    resize(std::max(width - extra_.cx, 0), std::max(height - extra_.cy, 0));
  }
  TSize frameExtra() const { return extra_; }
  // The form, or none once it has gone.
  TForm* form() const { return form_; }

  // The form is going. Outside the window's own events the window goes at once, and the
  // boxes above it with it. Inside one (the form was freed by a handler of that event, or by
  // one run in a box's loop within it) the window lets go of the form, closes its boxes and
  // hides, and is deleted once the outermost of its events is done.
  void release() {
    if (depth_ == 0) {
      delete this;
      return;
    }
    form_ = nullptr;
    for (QDialog* d : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
      if (d->isVisible()) d->done(QDialog::Rejected);
    hide();
  }

  // r in device pixels of the form's surface, for this and flush.
  void scheduleUpdate(const TRect& r) {
    if (!exposing_ && form_) update(FormSurface::toLogical(r, form_->DeviceScale()));
  }
  void flush(const TRect& r) {
    if (!form_) return;
    // Pixels drawn outside painting reach the window without a paint event; inside paintEvent
    // Qt holds the store's paint, and they go with it.
    // An area opened by beginShow holds its pixels in the store already, whatever the surface
    // still owes.
    if (!painting_ && (surface_.showOpened(r) ||
                       surface_.showDirectly(form_->Surface(), form_->DeviceScale(), r)))
      return;
    const QRect q = FormSurface::toLogical(r, form_->DeviceScale());
    flushed_ += q;
    update(q);
  }
  void forgetFlushes() { flushed_ = QRegion(); }
  // Inside paintEvent Qt holds the store's paint: the surface alone is drawn there.
  TShownRows beginShow(const TRect& r) {
    if (!form_ || painting_) return {};
    return surface_.beginShow(form_->SurfaceSize(), form_->DeviceScale(), r);
  }
  void endShow() {
    if (form_) surface_.endShow(form_->Surface());
  }

  std::optional<TPoint> pointer() const {
    if (!isVisible()) return std::nullopt;
    const QPoint global = QCursor::pos();
    const QWidget* at = QApplication::widgetAt(global);
    if (!at || at->window() != this) return std::nullopt;
    const QPoint p = mapFromGlobal(global);
    return TPoint{p.x(), p.y()};
  }

  void showCursorAt(std::optional<TPoint> p) {
    if (!form_) return;
    TControl* c = Input().CursorControlAt(*form_, p);
    const Qt::CursorShape shape = cursorShape(c ? c->Cursor() : crDefault);
    if (cursor().shape() != shape) setCursor(shape);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    const TFlagScope painting(painting_);
    // Areas the window system exposed are painted again; areas we only flushed already
    // hold their new pixels in the surface.
    const QRegion exposed = e->region() - flushed_;
    flushed_ = QRegion();
    syncScale();
    withForm([&](TForm& form) {
      const TFlagScope exposing(exposing_);
      for (const QRect& r : exposed) form.InvalidateRect(toTRect(r));
    });
    withForm([&](TForm& form) { form.ProcessPaints(); });
    if (!form_) return;
    surface_.paint(form_->Surface(), form_->DeviceScale(), e->region());
  }

  void mousePressEvent(QMouseEvent* e) override { press(*e, 0); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { press(*e, ssDouble); }

  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = pointOf(*e);
    withForm([&](TForm& form) { Input().MouseMove(form, shiftState(*e), p.x(), p.y()); });
    withForm([&](TForm&) { showCursorAt(TPoint{p.x(), p.y()}); });
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    const std::optional<TMouseButton> b = mouseButton(e->button());
    if (!b) return;
    const QPoint p = pointOf(*e);
    withForm([&](TForm& form) { Input().MouseUp(form, *b, shiftState(*e), p.x(), p.y()); });
    withForm([&](TForm&) { showCursorAt(TPoint{p.x(), p.y()}); });
  }

  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowDeactivate) {
      withForm([](TForm& form) { Input().CancelMode(form); });
    } else if (e->type() == QEvent::WindowActivate) {
      // The window's own focused control takes the focus again.
      withForm([](TForm& form) { Input().WindowActivated(form); });
    } else if (e->type() == QEvent::ScreenChangeInternal) {
      // A ratio that changes on the same screen shows at the next paint.
      syncScale();
    }
    return QWidget::event(e);
  }

  // Key presses that reach the window itself (a windowless control has the focus) or one of
  // its buttons (the filter below) go to the input core first; what it does not use goes on
  // as Qt would handle it.
  void keyPressEvent(QKeyEvent* e) override {
    if (!forwardKey(*e)) QWidget::keyPressEvent(e);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && watched != this)
      return forwardKey(static_cast<QKeyEvent&>(*e));
    return QWidget::eventFilter(watched, e);
  }

  void wheelEvent(QWheelEvent* e) override {
    const QPoint p = pointOf(*e);
    bool used = false;
    withForm([&](TForm& form) {
      used = Input().MouseWheel(form, shiftState(e->modifiers()), wheelDelta(*e), p.x(), p.y());
    });
    if (!used) e->ignore();
  }

  // Tab and Shift+Tab, from the window or any of its buttons: the layer's tab order decides.
  bool focusNextPrevChild(bool next) override {
    bool moved = false;
    withForm([&](TForm& form) { moved = Input().SelectNext(form, next); });
    return moved || QWidget::focusNextPrevChild(next);
  }

  void closeEvent(QCloseEvent* e) override {
    // The form decides: the main form ends the loop and stays on screen until shutdown.
    e->ignore();
    withForm([](TForm& form) { form.Close(); });
  }

  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    syncScale();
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
  // The surface is drawn at the window's device pixel ratio (a new screen or scale factor
  // resizes and repaints it).
  void syncScale() {
    withForm([this](TForm& form) { form.setDeviceScale(devicePixelRatioF()); });
  }

  bool forwardKey(const QKeyEvent& e) {
    const TKey key = keyCode(e.key());
    if (key == 0 || key == VK_TAB) return false;
    bool used = false;
    withForm([&](TForm& form) {
      used = Input().KeyDown(form, key, shiftState(e.modifiers()), e.isAutoRepeat());
    });
    return used;
  }

  void press(const QMouseEvent& e, TShiftState extra) {
    const std::optional<TMouseButton> b = mouseButton(e.button());
    if (!b) return;
    const QPoint p = pointOf(e);
    withForm(
        [&](TForm& form) { Input().MouseDown(form, *b, shiftState(e) | extra, p.x(), p.y()); });
    withForm([&](TForm&) { showCursorAt(TPoint{p.x(), p.y()}); });
  }

  // Once the window is on screen the frame's size is known; the client area then takes
  // what the outer bounds leave.
  void syncFrame() {
    if (!form_) return;
    const QSize d = frameGeometry().size() - size();
    const TSize extra{std::max(d.width(), 0), std::max(d.height(), 0)};
    if (extra == extra_) return;
    extra_ = extra;
    withForm([this](TForm& form) {
      setBounds(form.Left(), form.Top(), form.Width(), form.Height());
      form.frameChanged();
    });
  }

  void windowSystemMoved(bool spontaneous) {
    if (applying_) return;
    syncFrame();
    if (!spontaneous) return;
    const QRect frame = frameGeometry();
    withForm([&](TForm& form) {
      form.peerBoundsChanged(frame.x(), frame.y(), width() + extra_.cx, height() + extra_.cy);
    });
  }

  // Runs f with the form inside the error guard, unless the form has gone. The form may be
  // freed inside f; the window then stays until its outermost event is done (release()).
  template <class F>
  void withForm(F&& f) {
    if (!form_) return;
    ++depth_;
    guarded([&] { f(*form_); });
    if (--depth_ == 0 && !form_) deleteLater();
  }

  TForm* form_;
  int depth_ = 0;
  QRegion flushed_;  // logical
  FormSurface surface_;
  TSize extra_;
  bool exposing_ = false;
  bool painting_ = false;  // inside paintEvent, where Qt holds the store's paint
  bool applying_ = false;
};

class FormPeerImpl final : public FormPeer {
 public:
  explicit FormPeerImpl(TForm& form) : form_(form), widget_(new FormWidget(form)) {}
  ~FormPeerImpl() override { widget_->release(); }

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
  TShownRows beginShow(const TRect& r) override { return widget_->beginShow(r); }
  void endShow() override { widget_->endShow(); }
  std::optional<TPoint> pointer() const override { return widget_->pointer(); }
  void updateCursor(std::optional<TPoint> p) override { widget_->showCursorAt(p); }

  void focusSurface(TFocusReason reason) override { widget_->setFocus(focusReason(reason)); }

  std::optional<TRect> workArea(TPoint p) const override {
    QScreen* screen = QGuiApplication::screenAt(QPoint(p.X, p.Y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const QRect area = screen->availableGeometry();
    return Bounds(area.x(), area.y(), area.width(), area.height());
  }

  void updateTabOrder() override {
    QWidget* previous = nullptr;
    // The buttons' native windows follow the input core's tab order.
    for (TControl* c : TInput::TabList(form_)) {
      auto* b = dynamic_cast<TButton*>(c);
      if (!b) continue;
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

}  // namespace

std::unique_ptr<FormPeer> QtBackend::createFormPeer(TForm& form) {
  return std::make_unique<FormPeerImpl>(form);
}

QWidget* windowWidget(FormPeer& window) {
  return static_cast<FormPeerImpl&>(window).widget();
}

QWidget* widgetOf(const TForm& form) {
  return form.peer() ? windowWidget(*form.peer()) : nullptr;
}

TForm* formOfWidget(const QObject* object) {
  const auto* w = dynamic_cast<const FormWidget*>(object);
  return w ? w->form() : nullptr;
}

}  // namespace backend

}  // namespace mirx
