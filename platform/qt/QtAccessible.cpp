// SPDX-License-Identifier: MIT
// The accessibility bridge: interfaces for form windows and windowless controls, and Qt's
// accessibility events for the layer's changes.
#include <mirx/platform/qt/QtAccessible.h>

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include <mirx/platform/Controls.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/Input.h>
#include <mirx/platform/StdCtrls.h>
#include <mirx/platform/backend/Backend.h>
#include <mirx/platform/backend/Guard.h>
#include <mirx/platform/qt/QtAccessibleScheduler.h>
#include <mirx/platform/qt/QtPeers.h>

namespace mirx {

namespace backend {

namespace {

QString qstr(const std::string& s) {
  return QString::fromStdString(s);
}

// The form a windowless control is drawn on, when that form has a window.
TForm* formOf(const TControl& c) {
  auto* f = dynamic_cast<TForm*>(c.Parent());
  return f && widgetOf(*f) ? f : nullptr;
}

// A windowless control that a screen reader can see now: shown, on a form whose window is
// on the screen. A form that is being freed has been hidden first.
bool inShownWindow(const TControl& c) {
  const TForm* f = formOf(c);
  return f && c.visible() && widgetOf(*f)->isVisible();
}

// A control drawn on its form's surface, with no widget of its own. The bridge makes one per
// control on first use and deletes it when the control leaves its parent.
class WindowlessAccessible final : public QAccessibleInterface,
                                   public ControlValueInterface,
                                   public QAccessibleTextInterface,
                                   public QAccessibleActionInterface {
 public:
  WindowlessAccessible(TControl& c, QWidget* window)
      : control_(&c), window_(window), announced_(caption()) {}

  void invalidate() { control_ = nullptr; }
  TControl* control() const { return control_; }
  // The text a screen reader was last told, for the next text update.
  QString& announced() { return announced_; }

  bool isValid() const override { return control_ && window_; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  // A label and the control it names (TLabel's FocusControl) label each other.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
    if (!control_) return out;
    if (match & QAccessible::Label) {
      if (TControl* label = AccessibleLabelOf(*control_))
        if (QAccessibleInterface* i = accessibleInterfaceOf(*label))
          out.append({i, QAccessible::Label});
    }
    if (match & QAccessible::Labelled) {
      if (TControl* named = control_->accessibleLabelFor())
        if (QAccessibleInterface* i = accessibleInterfaceOf(*named))
          out.append({i, QAccessible::Labelled});
    }
    return out;
  }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    return control_ ? qtText(*control_, t) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Screen coordinates: the window's client origin plus the control's place in it.
  QRect rect() const override {
    if (!isValid()) return {};
    const TRect r = AccessibleRect(*control_);
    return QRect(window_->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
  }
  QAccessible::Role role() const override {
    return control_ ? qtRole(*control_) : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    if (!control_) {
      QAccessible::State s;
      s.invalid = true;
      return s;
    }
    return qtState(*control_);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (!control_) return nullptr;
    if (t == QAccessible::ValueInterface && control_->accessibleValue())
      return static_cast<QAccessibleValueInterface*>(this);
    if (t == QAccessible::TextInterface && control_->accessibleRole() == arLabel)
      return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // ---- actions: a control that can take the focus takes it as Tab gives it ----
  QStringList actionNames() const override {
    if (control_ && control_->CanFocus()) return {setFocusAction()};
    return {};
  }
  void doAction(const QString& name) override {
    TControl* c = control_;
    if (!c || name != setFocusAction()) return;
    guarded([c] { Input().SetFocus(c, frOther); });
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // ---- read-only text, for labels ----
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString all = caption();
    const int n = static_cast<int>(all.size());
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(caption().size()); }
  // Characters lie side by side on one line from the control's left edge, as drawn.
  QRect characterRect(int offset) const override {
    if (!isValid() || offset < 0 || offset >= characterCount()) return {};
    const QString all = caption();
    const int x0 = advance(all.left(offset));
    const int x1 = advance(all.left(offset + 1));
    const QRect whole = rect();
    return QRect(whole.left() + x0, whole.top(), x1 - x0, whole.height());
  }
  int offsetAtPoint(const QPoint& point) const override {
    if (!isValid()) return -1;
    const QRect whole = rect();
    if (!whole.contains(point)) return -1;
    const QString all = caption();
    const int x = point.x() - whole.left();
    for (int i = 0; i < all.size(); ++i)
      if (x < advance(all.left(i + 1))) return i;
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 protected:
  TControl* valueControl() const override { return control_; }

 private:
  QString caption() const { return control_ ? qstr(control_->Caption()) : QString(); }
  int advance(const QString& s) const {
    return s.isEmpty() ? 0 : current().textExtent(control_->Font(), s.toStdString()).cx;
  }

  TControl* control_;
  QPointer<QWidget> window_;
  QString announced_;
};

// The form's window. It keeps Qt's answers for the window itself (name from the caption,
// state, place) and lists the children the layer reports: the windowless controls beside
// the push buttons.
class FormAccessible final : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}

  int childCount() const override { return static_cast<int>(children().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<QAccessibleInterface*> list = children();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)]
                                                               : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* iface) const override {
    const std::vector<QAccessibleInterface*> list = children();
    const auto it = std::find(list.begin(), list.end(), iface);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    TForm* f = form();
    if (!f) return nullptr;
    const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
    TControl* c = AccessibleChildAt(*f, {p.x(), p.y()});
    return c ? accessibleInterfaceOf(*c) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    for (QAccessibleInterface* c : children())
      if (c->state().focused) return c;
    return QAccessibleWidget::focusChild();
  }
  // The window system's focus is on the window while one of its windowless controls has the
  // keyboard focus; then only that control is focused for a screen reader.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (TForm* f = form(); f && Input().FocusedWindowlessControl(*f)) s.focused = false;
    return s;
  }

 private:
  TForm* form() const { return formOfWidget(object()); }
  std::vector<QAccessibleInterface*> children() const {
    std::vector<QAccessibleInterface*> list;
    if (TForm* f = form()) {
      for (TControl* c : AccessibleChildren(*f))
        if (QAccessibleInterface* i = accessibleInterfaceOf(*c)) list.push_back(i);
    }
    return list;
  }
};

QAccessibleInterface* formFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType() || !formOfWidget(object)) return nullptr;
  return new FormAccessible(static_cast<QWidget*>(object));
}

// Listens to the layer and keeps the interfaces of windowless controls.
class Bridge final : public TAccessibilityObserver {
 public:
  WindowlessAccessible* windowless(TControl& c) {
    if (WindowlessAccessible* known = existing(c)) return known;
    TForm* f = formOf(c);
    if (!f) return nullptr;
    auto* iface = new WindowlessAccessible(c, widgetOf(*f));
    ids_[&c] = QAccessible::registerAccessibleInterface(iface);
    return iface;
  }

  void accessibleChanged(TControl& c, TAccessibleChange change) override {
    if (change == acDestroyed) {
      forget(c);
      return;
    }
    if (!QCoreApplication::instance()) return;
    if (c.windowed()) {
      buttonChanged(c, change);
      return;
    }
    if (change == acRemoved) {
      if (accessibleEventsWanted() && inShownWindow(c)) sendFor(c, QAccessible::ObjectDestroyed);
      forget(c);
      return;
    }
    if (!accessibleEventsWanted()) return;
    switch (change) {
      case acAdded:
        if (inShownWindow(c)) sendFor(c, QAccessible::ObjectCreated);
        break;
      case acShown:
        if (inShownWindow(c)) {
          sendFor(c, QAccessible::ObjectShow);
          sendFor(c, QAccessible::ObjectCreated);
        }
        break;
      case acHidden:
        // Hidden controls leave the tree: the reader is told as for a removal.
        sendFor(c, QAccessible::ObjectHide);
        sendFor(c, QAccessible::ObjectDestroyed);
        break;
      case acEnabled:
      case acDisabled: {
        QAccessible::State changed;
        changed.disabled = true;
        sendStateFor(c, changed);
        break;
      }
      case acName:
        nameChanged(c);
        break;
      case acValue:
        if (WindowlessAccessible* i = windowless(c)) {
          const std::optional<TAccessibleValue> v = c.accessibleValue();
          QAccessibleValueChangeEvent e(i, v ? QVariant(v->current) : QVariant());
          sendAccessibleEvent(e);
        }
        break;
      case acBounds:
        sendFor(c, QAccessible::LocationChanged);
        break;
      case acFocus:
        // Told already, for the window system's focus arriving on the window.
        if (toldFocus_ == &c) {
          toldFocus_ = nullptr;
          break;
        }
        sendFor(c, QAccessible::Focus);
        break;
      case acBlur: {
        if (toldFocus_ == &c) toldFocus_ = nullptr;
        QAccessible::State changed;
        changed.focused = true;
        sendStateFor(c, changed);
        break;
      }
      case acState:
        // The other state is a range control's orientation, which Qt's state set lacks.
      case acRemoved:
      case acDestroyed:
        break;
    }
  }

 public:
  // Qt's own events, on their way to a screen reader. Qt tells of the window taking the
  // focus whenever the window system's focus goes to it: on Tab from a push button to a
  // windowless control, and when the window becomes active again. While a windowless
  // control of the form has the keyboard focus that focus is the control's: the reader is
  // told of the control instead, once. Everything else passes unchanged.
  void qtEvent(QAccessibleEvent* e) {
    if (e->type() == QAccessible::Focus) {
      toldFocus_ = nullptr;
      TForm* f = e->child() < 0 ? formOfWidget(e->object()) : nullptr;
      TControl* c = f ? Input().FocusedWindowlessControl(*f) : nullptr;
      if (WindowlessAccessible* i = c ? windowless(*c) : nullptr) {
        QAccessibleEvent focus(i, QAccessible::Focus);
        passOn(&focus);
        toldFocus_ = c;
        return;
      }
    }
    passOn(e);
  }

 private:
  static void passOn(QAccessibleEvent* e);

  WindowlessAccessible* existing(TControl& c) const {
    const auto it = ids_.find(&c);
    if (it == ids_.end()) return nullptr;
    return static_cast<WindowlessAccessible*>(QAccessible::accessibleInterface(it->second));
  }

  void forget(TControl& c) {
    if (toldFocus_ == &c) toldFocus_ = nullptr;
    const auto it = ids_.find(&c);
    if (it == ids_.end()) return;
    const QAccessible::Id id = it->second;
    ids_.erase(it);
    if (auto* i = static_cast<WindowlessAccessible*>(QAccessible::accessibleInterface(id)))
      i->invalidate();
    QAccessible::deleteAccessibleInterface(id);
  }

  // Windows and push buttons are Qt widgets, which tell their own changes; only the form's
  // list of children is ours, which a hidden button leaves.
  void buttonChanged(TControl& c, TAccessibleChange change) {
    if ((change != acShown && change != acHidden) || !accessibleEventsWanted()) return;
    auto* b = dynamic_cast<TButton*>(&c);
    const TForm* f = b ? dynamic_cast<TForm*>(b->Parent()) : nullptr;
    if (!f || !widgetOf(*f) || !widgetOf(*f)->isVisible()) return;
    if (QAccessibleInterface* i = accessibleInterfaceOf(*b)) {
      QAccessibleEvent e(
          i, change == acShown ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
      sendAccessibleEvent(e);
    }
  }

  void sendFor(TControl& c, QAccessible::Event type) {
    if (WindowlessAccessible* i = windowless(c)) {
      QAccessibleEvent e(i, type);
      sendAccessibleEvent(e);
    }
  }

  // The states in changed are the ones that changed.
  void sendStateFor(TControl& c, const QAccessible::State& changed) {
    if (WindowlessAccessible* i = windowless(c)) {
      QAccessibleStateChangeEvent e(i, changed);
      sendAccessibleEvent(e);
    }
  }

  // A new name; for a label also its text, from the old caption to the new one.
  void nameChanged(TControl& c) {
    WindowlessAccessible* i = windowless(c);
    if (!i) return;
    QAccessibleEvent named(i, QAccessible::NameChanged);
    sendAccessibleEvent(named);
    if (!i->textInterface()) return;
    const QString now = qstr(c.Caption());
    if (now == i->announced()) return;
    QAccessibleTextUpdateEvent text(i, 0, i->announced(), now);
    i->announced() = now;
    sendAccessibleEvent(text);
  }

  std::unordered_map<const TControl*, QAccessible::Id> ids_;
  // The windowless control whose focus was told for the window's, until the layer's own
  // notice of it comes or another focus is told.
  const TControl* toldFocus_ = nullptr;
};

Bridge& bridge() {
  // Kept for the life of the process, like the application: controls freed during static
  // destruction still tell it.
  static Bridge* const b = new Bridge;
  return *b;
}

QAccessible::UpdateHandler gQtUpdate = nullptr;  // the handler before ours, if any

void qtUpdate(QAccessibleEvent* e) {
  bridge().qtEvent(e);
}

// Onward to the sink while one is set, else to the handler before ours, else to Qt's
// platform bridge, which takes the events while no handler is installed. A table's model
// change has been applied to its interface before the handler ran and would be applied
// twice on the way round; the platform bridge tells nothing of it.
void Bridge::passOn(QAccessibleEvent* e) {
  if (AccessibleEventSink sink = accessibleEventSink()) {
    sink(e);
  } else if (gQtUpdate) {
    gQtUpdate(e);
  } else if (e->type() != QAccessible::TableModelChanged) {
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(&qtUpdate);
  }
}

}  // namespace

void installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&formFactory);
    gQtUpdate = QAccessible::installUpdateHandler(&qtUpdate);
    return true;
  }();
  (void)installed;
  installAccessibleScheduler();
  SetAccessibilityObserver(&bridge());
}

QAccessibleInterface* accessibleInterfaceOf(TControl& c) {
  if (auto* f = dynamic_cast<TForm*>(&c)) {
    QWidget* w = widgetOf(*f);
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  }
  if (auto* b = dynamic_cast<TButton*>(&c)) {
    QWidget* w = widgetOf(*b);
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  }
  if (c.windowed()) return nullptr;
  return bridge().windowless(c);
}

// ---- shared translations ----

QAccessible::Role qtRole(const TControl& c) {
  switch (c.accessibleRole()) {
    case arWindow:
      return QAccessible::Window;
    case arLabel:
      return QAccessible::StaticText;
    case arButton:
      return QAccessible::Button;
    case arSlider:
      return QAccessible::Slider;
    case arNone:
      break;
  }
  return QAccessible::Client;
}

QAccessible::State qtState(const TControl& c) {
  const TAccessibleStates s = c.accessibleStates();
  QAccessible::State st;
  st.invisible = (s & asVisible) == 0;
  st.disabled = (s & asEnabled) == 0;
  st.focusable = (s & asFocusable) != 0;
  st.focused = (s & asFocused) != 0;
  st.readOnly = c.accessibleRole() == arLabel;
  return st;
}

QString qtText(const TControl& c, QAccessible::Text t) {
  switch (t) {
    case QAccessible::Name:
      return qstr(c.accessibleName());
    case QAccessible::Value:
      return c.accessibleValue() ? qstr(c.accessibleText()) : QString();
    case QAccessible::Description:
      return c.Hint() != c.accessibleName() ? qstr(c.Hint()) : QString();
    default:
      return {};
  }
}

}  // namespace backend

}  // namespace mirx
