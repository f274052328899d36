// SPDX-License-Identifier: MIT
// A plain Qt Widgets program with the demo window's six buttons and three labels, at the
// same places, sizes, captions and fonts: what the demo's start-up is measured against.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace {

struct Item {
  const char* caption;
  int left, top, width, height;
};

// Labels size themselves to their captions, as the demo's do.
struct LabelItem {
  const char* caption;
  int left, top;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Form1");
  window.setGeometry(421, 112, 921, 309);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  window.setPalette(palette);
  QFont buttonFont("MS Sans Serif");
  buttonFont.setPixelSize(11);
  const Item buttons[] = {{"create1", 8, 8, 75, 25},     {"create2", 8, 40, 75, 25},
                          {"Button4", 32, 96, 1, 97},    {"modify1", 8, 80, 75, 25},
                          {"modify2or", 8, 120, 75, 25}, {"modify2", 8, 152, 75, 25}};
  for (const Item& b : buttons) {
    auto* button = new QPushButton(b.caption, &window);
    button->setGeometry(b.left, b.top, b.width, b.height);
    button->setFont(buttonFont);
  }
  QFont bold("Arial");
  bold.setPixelSize(16);
  bold.setBold(true);
  QFont plain("Arial");
  plain.setPixelSize(16);
  const LabelItem labels[] = {
      {"Label1", 8, 216}, {"Label2", 8, 248}, {"no button created", 200, 240}};
  for (const LabelItem& l : labels) {
    auto* label = new QLabel(l.caption, &window);
    label->setFont(l.left == 200 ? plain : bold);
    label->adjustSize();
    label->move(l.left, l.top);
  }
  window.show();
  return app.exec();
}
