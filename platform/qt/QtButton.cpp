// SPDX-License-Identifier: MIT
// A push button: a QPushButton in the form's window that reports its clicks to the button.
#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

#include <mirx/platform/Input.h>
#include <mirx/platform/StdCtrls.h>
#include <mirx/platform/backend/Guard.h>
#include <mirx/platform/qt/QtBackend.h>
#include <mirx/platform/qt/QtConvert.h>
#include <mirx/platform/qt/QtFont.h>
#include <mirx/platform/qt/QtPeers.h>

namespace mirx {

namespace backend {

namespace {

class ButtonPeerImpl final : public ButtonPeer {
 public:
  explicit ButtonPeerImpl(TButton& button) : widget_(new QPushButton()) {
    widget_->setAutoDefault(false);
    widget_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(widget_.data(), &QPushButton::clicked,
                     [&button] { guarded([&button] { button.Click(); }); });
    // The focus model follows the window system's focus onto the button.
    QObject::connect(qApp, &QApplication::focusChanged, widget_.data(),
                     [this, &button](QWidget*, QWidget* now) {
                       if (now && now == widget_.data())
                         guarded([&button] { Input().FocusArrived(&button); });
                     });
  }
  // The window deletes its child widgets with it; the pointer then is null.
  ~ButtonPeerImpl() override { delete widget_.data(); }

  QPushButton* widget() const { return widget_.data(); }

  void setWindow(FormPeer* window) override {
    QWidget* parent = window ? windowWidget(*window) : nullptr;
    if (widget_->parentWidget() != parent) {
      if (QWidget* old = widget_->parentWidget()) widget_->removeEventFilter(old);
      widget_->setParent(parent);
      // The window hears the button's keys first, for its windowless controls.
      if (parent) widget_->installEventFilter(parent);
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
  void setFocus(TFocusReason reason) override { widget_->setFocus(focusReason(reason)); }
  bool focused() const override { return widget_->window()->focusWidget() == widget_.data(); }

 private:
  // Without a window the button is never shown: it would become a window of its own.
  void applyVisible() { widget_->setVisible(visible_ && widget_->parentWidget() != nullptr); }

  QPointer<QPushButton> widget_;
  bool visible_ = true;
};

}  // namespace

std::unique_ptr<ButtonPeer> QtBackend::createButtonPeer(TButton& button) {
  return std::make_unique<ButtonPeerImpl>(button);
}

QPushButton* widgetOf(const TButton& button) {
  return button.peer() ? static_cast<ButtonPeerImpl*>(button.peer())->widget() : nullptr;
}

}  // namespace backend

}  // namespace mirx
