// SPDX-License-Identifier: MIT
// A push button: a QPushButton in the form's window that reports its clicks to the button.
#include <QPalette>
#include <QPointer>
#include <QPushButton>

#include "platform/StdCtrls.h"
#include "platform/backend/Guard.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtFont.h"
#include "platform/qt/QtPeers.h"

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
  }
  // The window deletes its child widgets with it; the pointer then is null.
  ~ButtonPeerImpl() override { delete widget_.data(); }

  QPushButton* widget() const { return widget_.data(); }

  void setWindow(FormPeer* window) override {
    QWidget* parent = window ? windowWidget(*window) : nullptr;
    if (widget_->parentWidget() != parent) {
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
