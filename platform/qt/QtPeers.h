// SPDX-License-Identifier: MIT
// The Qt widgets behind forms and buttons, for backend code and for tests that drive them
// with Qt events.
#pragma once

#include <QPushButton>
#include <QWidget>

namespace mirx {

class TForm;
class TButton;

namespace backend {

// The form's top-level widget; its rectangle is the form's client area.
QWidget* widgetOf(const TForm& form);
// The button's native push button.
QPushButton* widgetOf(const TButton& button);
// The form whose window widget object is, or none.
TForm* formOfWidget(const QObject* object);

}  // namespace backend

}  // namespace mirx
