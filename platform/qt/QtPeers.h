// SPDX-License-Identifier: MIT
// The Qt widgets behind forms and buttons, for backend code and for tests that drive them
// with Qt events.
#pragma once

#include <QPushButton>
#include <QWidget>

#include <mirx/QtExport.h>

namespace mirx {

class TForm;
class TButton;

namespace backend {

// The form's top-level widget; its rectangle is the form's client area.
MIRX_QT_EXPORT QWidget* widgetOf(const TForm& form);
// The button's native push button.
MIRX_QT_EXPORT QPushButton* widgetOf(const TButton& button);
// The form whose window widget object is, or none.
MIRX_QT_EXPORT TForm* formOfWidget(const QObject* object);

}  // namespace backend

}  // namespace mirx
