// SPDX-License-Identifier: MIT
// A form with a wheel, a label and a push button at the device pixel ratio of the process, one
// process per ratio: set by QT_SCALE_FACTOR (--scale-factor=F) or by the offscreen screen's
// own ratio (--screen-dpr=F). The surface is drawn in device pixels while bounds stay logical;
// the wheel's lengths follow the widget's rules; labels are drawn by Qt at the device scale;
// a drag of pixelratio logical pixels turns one position; the window shows the surface one
// pixel to one. On xcb the drag is made with the real pointer and the screen is read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/Probes.h"
#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/Input.h>
#include <mirx/platform/StdCtrls.h>
#include <mirx/platform/qt/QtFont.h>
#include <mirx/platform/qt/QtPeers.h>

using namespace mirx;

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

double gFactor = 1;

// Device lengths at each ratio, worked out by hand from the widget's rules for a wheel of
// bevel 3, notches 2 wide and 6 apart: the bevel and the notch rounded (at least 1), the
// period (8 logical pixels) exact as num / den device pixels a unit.
struct Expected {
  double factor;
  int bevel;
  int notch;
  uint16_t num;
  uint16_t den;
};
const Expected kExpected[] = {
    {1.25, 4, 3, 5, 4},  // 3.75 -> 4, 2.5 -> 3, period 10
    {1.5, 5, 3, 3, 2},   // 4.5 -> 5, 3 -> 3, period 12
    {2, 6, 4, 2, 1},     // period 16
};
const Expected* expectedHere() {
  for (const Expected& e : kExpected)
    if (e.factor == gFactor) return &e;
  return nullptr;
}

// The pixels of r of the surface, as a bitmap of their own.
void crop(TBitmap& surface, const TRect& r, TBitmap& out) {
  out.setPixelFormat(pf32bit);
  out.SetSize(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    std::memcpy(out.ScanLine(y), surface.ScanLine(r.Top + y) + r.Left,
                static_cast<size_t>(r.Width()) * 4);
}

// Rounded to the nearest pixel edge, as the layer places bounds on the surface.
int edge(int logical) {
  return static_cast<int>(std::floor(logical * gFactor + 0.5));
}

class FormScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    Application->CreateForm(form);
    form->SetBounds(100, 80, 437, 301);
    form->setColor(0x336699);
    wheel = new TMirxRotationBtn(form);
    wheel->setParent(form);
    wheel->SetBounds(21, 33, 301, 101);
    wheel->setOrientation(orHorizontal);
    wheel->setBorderwidth(3);
    wheel->setNotchwidth(2);
    wheel->setNotchSpacing(6);
    wheel->setPixelratio(3);
    wheel->setMaximum(200);
    wheel->setPosition(100);
    label = new TLabel(form);
    label->setParent(form);
    label->Font().setName("Arial");
    label->Font().setHeight(-16);
    label->setCaption("Wheel 42");
    label->setLeft(23);
    label->setTop(157);
    button = new TButton(form);
    button->setParent(form);
    button->SetBounds(201, 201, 91, 31);
    button->setCaption("OK");
  }
  void TearDown() override {
    Application->Shutdown();
    Input().Reset();
  }

  QWidget* window() const { return backend::widgetOf(*form); }
  bool onX11() const { return QGuiApplication::platformName() == "xcb"; }

  void show() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store() && store()->width() > 0; }, 5000));
    settle();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Whether the window's store is in device pixels: the offscreen platform keeps its store in
  // logical pixels on a screen of a ratio of its own, and shows nothing one to one there.
  bool storeInDevicePixels() const {
    return store() && store()->size() == QSize(form->Surface().Width(), form->Surface().Height());
  }
  const QImage* store() const {
    QBackingStore* s = window()->backingStore();
    return s ? dynamic_cast<const QImage*>(s->paintDevice()) : nullptr;
  }

  void sendMouse(QEvent::Type type, QPoint p, Qt::MouseButton which, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), QPointF(window()->mapToGlobal(p)), which, held, Qt::NoModifier);
    QApplication::sendEvent(window(), &e);
  }
  struct ReleaseCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonRelease) ++count;
      return false;
    }
  };
  // Drags by dx logical pixels from p, one pixel a move (along step): with the real pointer
  // through the X server on xcb, as Qt's events elsewhere.
  void drag(QPoint p, int dx, QPoint step = QPoint(1, 0)) {
    if (onX11()) {
      const QPoint g = window()->mapToGlobal(p);
      const auto native = [&](int x) { return QString::number(std::lround(x * gFactor)); };
      QStringList args{"mousemove", native(g.x()), native(g.y()), "mousedown", "1"};
      for (int i = 1; i <= dx; ++i)
        args << "mousemove" << native(g.x() + step.x() * i) << native(g.y() + step.y() * i);
      args << "mouseup"
           << "1";
      ReleaseCounter releases;
      window()->installEventFilter(&releases);
      ASSERT_EQ(QProcess::execute("xdotool", args), 0);
      // Until the release has arrived, after the moves before it.
      EXPECT_TRUE(QTest::qWaitFor([&] { return releases.count > 0; }, 5000));
      window()->removeEventFilter(&releases);
      settle();
      return;
    }
    sendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= dx; ++i)
      sendMouse(QEvent::MouseMove, p + step * i, Qt::NoButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, p + step * dx, Qt::LeftButton, Qt::NoButton);
  }

  // What the window shows: its backing store offscreen, the screen itself on X11.
  QImage shown() const {
    if (onX11()) return window()->screen()->grabWindow(window()->winId()).toImage();
    return store()->copy();
  }

  // The wheel's picture as a plain wheel at device scale 1 draws it with the device lengths
  // of the table: what a widget hosting the wheel in device pixels shows.
  void referenceWheel(const Expected& e, TBitmap& out) {
    TWinControl twin(nullptr);
    const TRect at = wheel->DeviceRect();
    twin.SetBounds(0, 0, at.Width(), at.Height());
    auto* w = new TMirxRotationBtn(&twin);
    w->setParent(&twin);
    w->SetBounds(0, 0, at.Width(), at.Height());
    w->setOrientation(orHorizontal);
    w->setBorderwidth(static_cast<uint8_t>(e.bevel));
    w->setNotchwidth(2);
    w->setNotchSpacing(6);
    w->setNotchScale({e.num, e.den, static_cast<int16_t>(e.notch)});
    w->setPixelratio(3);
    w->setMaximum(200);
    w->TurnBy(wheel->FOffset() - w->FOffset());
    twin.ProcessPaints();
    crop(twin.Surface(), {0, 0, at.Width(), at.Height()}, out);
  }

  // The label's text over the device pixels `at` of the surface as a Qt program draws it, on
  // the form's colour and a painter scaled by the factor, from the top of the text's cell
  // (whose ascent the layer rounds up to whole pixels).
  QImage qtText(const TRect& at, const QString& text) const {
    QImage reference(at.Width(), at.Height(), QImage::Format_RGB32);
    reference.fill(QColor::fromRgb(ColorToPixel(form->Color())));
    QPainter p(&reference);
    p.setFont(backend::qtFont(label->Font()));
    p.setPen(QColor::fromRgb(ColorToPixel(label->Font().Color())));
    p.translate(label->DeviceRect().Left - at.Left, label->DeviceRect().Top - at.Top);
    p.scale(gFactor, gFactor);
    p.drawText(0, static_cast<int>(std::ceil(QFontMetricsF(p.font()).ascent() - 1e-6)), text);
    return reference;
  }

  TForm* form = nullptr;
  TMirxRotationBtn* wheel = nullptr;
  TLabel* label = nullptr;
  TButton* button = nullptr;
};

TEST_F(FormScaleTest, SurfaceAndPlacesAreInDevicePixelsAndBoundsStayLogical) {
  show();
  ASSERT_DOUBLE_EQ(window()->devicePixelRatioF(), gFactor);
  EXPECT_DOUBLE_EQ(form->DeviceScale(), gFactor);
  // The stored bounds, as set.
  EXPECT_EQ(wheel->BoundsRect(), Bounds(21, 33, 301, 101));
  EXPECT_EQ(form->Surface().Width(), edge(form->ClientWidth()));
  EXPECT_EQ(form->Surface().Height(), edge(form->ClientHeight()));
  EXPECT_EQ(wheel->DeviceRect(), (TRect{edge(21), edge(33), edge(21 + 301), edge(33 + 101)}));
  ASSERT_NE(wheel->Bitmap(), nullptr);
  EXPECT_EQ(wheel->Bitmap()->Width(), wheel->DeviceRect().Width());
  EXPECT_EQ(wheel->Bitmap()->Height(), wheel->DeviceRect().Height());
  // The push button is Qt's, placed in logical pixels.
  const QWidget* b = backend::widgetOf(*button);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->geometry(), QRect(201, 201, 91, 31));
  // The window shows the surface one pixel to one, beside the button.
  if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR") && !storeInDevicePixels()) return;
  ASSERT_TRUE(storeInDevicePixels());
  const QImage image = shown();
  ASSERT_GE(image.width(), form->Surface().Width());
  const TRect around = form->ToDevice(button->BoundsRect());
  int wrong = 0;
  for (int y = 0; y < form->Surface().Height(); ++y)
    for (int x = 0; x < form->Surface().Width(); ++x) {
      if (around.Contains({x, y})) continue;
      const uint32_t want = ColorToPixel(form->Surface().pixel(x, y));
      if ((image.pixel(x, y) & 0xFFFFFF) != want && ++wrong <= 3)
        ADD_FAILURE() << "at " << x << "," << y << std::hex << ": shown "
                      << (image.pixel(x, y) & 0xFFFFFF) << ", surface " << want;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(FormScaleTest, TheWheelIsDrawnCrispByTheWidgetsRules) {
  const Expected* e = expectedHere();
  if (!e) GTEST_SKIP() << "no device lengths worked out for ratio " << gFactor;
  show();
  TBitmap reference;
  referenceWheel(*e, reference);
  TBitmap drawn;
  const TRect at = wheel->DeviceRect();
  crop(form->Surface(), at, drawn);
  EXPECT_EQ(probes::difference(drawn, reference), "");
  // Only the look's own colours: nothing was scaled and smoothed on the way.
  const std::set<uint32_t> look{ColorToPixel(wheel->BGcolor()), ColorToPixel(wheel->bordercolor1()),
                                ColorToPixel(wheel->bordercolor2()),
                                ColorToPixel(wheel->notchColor())};
  for (TColor c : probes::pixelsOf(drawn)) ASSERT_TRUE(look.count(ColorToPixel(c))) << c;
  // Each notch at the middle of the wheel is the table's width in device pixels, with sharp
  // edges: one device pixel from notch to background.
  const int y = at.Height() / 2;
  const uint32_t notch = ColorToPixel(wheel->notchColor());
  std::vector<int> runs;
  int run = 0;
  const int middle = at.Width() / 2;
  for (int x = middle - at.Width() / 8; x < middle + at.Width() / 8; ++x) {
    if (ColorToPixel(drawn.pixel(x, y)) == notch) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  ASSERT_GE(runs.size(), 2u);
  // The first run may be cut by the window's start.
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], e->notch) << "run " << i;
  // The bevel's light rings at the top, in device pixels.
  int rings = 0;
  while (ColorToPixel(drawn.pixel(middle, rings)) == ColorToPixel(wheel->bordercolor1())) ++rings;
  EXPECT_EQ(rings, e->bevel);
}

TEST_F(FormScaleTest, ALabelIsDrawnByQtAtTheDeviceScaleAndShowsItsWholeCaption) {
  show();
  const TRect at = label->DeviceRect();
  EXPECT_EQ(at.Width(), edge(label->Left() + label->Width()) - edge(label->Left()));
  // The caption as a Qt program draws it on a painter scaled by the factor.
  const QImage reference = qtText(at, "Wheel 42");
  int wrong = 0;
  int inkRight = -1;
  int inkBottom = -1;
  for (int y = 0; y < at.Height(); ++y)
    for (int x = 0; x < at.Width(); ++x) {
      const uint32_t drawn = ColorToPixel(form->Surface().pixel(at.Left + x, at.Top + y));
      const uint32_t want = reference.pixel(x, y) & 0xFFFFFF;
      if (drawn != want && ++wrong <= 3)
        ADD_FAILURE() << "at " << x << "," << y << std::hex << ": drawn " << drawn << ", Qt "
                      << want;
      if (drawn != ColorToPixel(form->Color())) {
        inkRight = std::max(inkRight, x);
        inkBottom = std::max(inkBottom, y);
      }
    }
  EXPECT_EQ(wrong, 0);
  // The text was laid out at the larger size, not drawn small, and its last glyph fits in the
  // label's device pixels: its ink ends inside, clear of the last column.
  EXPECT_GT(inkBottom, static_cast<int>(12 * gFactor));
  EXPECT_GT(inkRight, at.Width() * 3 / 4);
  EXPECT_LT(inkRight, at.Width() - 1);
}

// Captions far wider than the form, as wide as a label may be: what can be seen of them is what
// a Qt program draws of the whole caption on a painter scaled by the factor.
TEST_F(FormScaleTest, ALabelOfACaptionFarPastTheFormShowsWhatQtDrawsOfIt) {
  const auto repeated = [](const std::string& piece) {
    std::string s;
    while (s.size() < 3000) s += piece;
    return s;
  };
  for (const std::string& caption :
       {repeated("Wheel AVAW office "), repeated("abc \xD7\x90\xD7\x91\xD7\x92 12 ")}) {
    label->setCaption(caption);
    EXPECT_EQ(label->Width(), kMaxControlExtent);
    show();
    const TRect at =
        label->DeviceRect().Intersect({0, 0, form->Surface().Width(), form->Surface().Height()});
    ASSERT_FALSE(at.IsEmpty());
    const QImage reference = qtText(at, QString::fromStdString(caption));
    int wrong = 0;
    int inked = 0;
    for (int y = 0; y < at.Height(); ++y)
      for (int x = 0; x < at.Width(); ++x) {
        const uint32_t drawn = ColorToPixel(form->Surface().pixel(at.Left + x, at.Top + y));
        const uint32_t want = reference.pixel(x, y) & 0xFFFFFF;
        if (drawn != want && ++wrong <= 3)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << ": drawn " << drawn << ", Qt "
                        << want;
        if (drawn != ColorToPixel(form->Color()) && x > at.Width() - 20) ++inked;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inked, 0) << "ink up to the form's edge";
  }
}

TEST_F(FormScaleTest, ADragOfPixelratioLogicalPixelsTurnsOnePosition) {
  show();
  const QPoint middle(21 + 150, 33 + 50);
  const std::vector<TColor> before = probes::pixelsIn(form->Surface(), wheel->DeviceRect());
  drag(middle, 3);
  EXPECT_EQ(wheel->position(), 101);
  drag(middle, 9);
  EXPECT_EQ(wheel->position(), 104);
  EXPECT_NE(probes::pixelsIn(form->Surface(), wheel->DeviceRect()), before);
  // What the drag drew is on the screen.
  if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR") && !storeInDevicePixels()) return;
  settle();
  const QImage image = shown();
  const TRect at = wheel->DeviceRect();
  int wrong = 0;
  for (int y = at.Top; y < at.Bottom; ++y)
    for (int x = at.Left; x < at.Right; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != ColorToPixel(form->Surface().pixel(x, y))) ++wrong;
  EXPECT_EQ(wrong, 0);
}

// Each move of a drag shows its wheel's new pixels through the window's store at once, an
// upright wheel's rows as its painter stores them, a level one's with a hook as the copy of
// its bitmap stores them: after the drag, before any paint has run, the window shows each
// wheel's picture and the surface; rows the surface held already were left as they were.
TEST_F(FormScaleTest, ADragShowsEachWheelsPictureOnTheWindowAsItMoves) {
  auto* upright = new TMirxRotationBtn(form);
  upright->setParent(form);
  upright->SetBounds(341, 21, 51, 251);
  upright->setOrientation(orVertical);
  upright->setBorderwidth(3);
  upright->setNotchwidth(2);
  upright->setNotchSpacing(6);
  upright->setPixelratio(3);
  upright->setMaximum(200);
  upright->setPosition(100);
  // The hook's box changes with the position, over the copied bitmap.
  wheel->setOnButtonPaint([this](TObject*) {
    TCanvas& c = wheel->Bitmap()->Canvas();
    c.Brush().setColor(0x0000F0 + static_cast<TColor>(wheel->position()));
    c.FillRect({20, 10, 60 + wheel->position() % 7, 30});
  });
  show();
  if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR") && !storeInDevicePixels()) return;
  ASSERT_TRUE(storeInDevicePixels());
  const auto showsPicture = [&](const TMirxRotationBtn& w) {
    const QImage image = shown();
    const TRect at = w.DeviceRect();
    const TBitmap& picture = *w.Bitmap();
    int wrong = 0;
    for (int y = at.Top; y < at.Bottom; ++y)
      for (int x = at.Left; x < at.Right; ++x) {
        const uint32_t want = ColorToPixel(picture.pixel(x - at.Left, y - at.Top));
        if ((image.pixel(x, y) & 0xFFFFFF) != want ||
            ColorToPixel(form->Surface().pixel(x, y)) != want)
          ++wrong;
      }
    return wrong;
  };
  drag(QPoint(341 + 25, 21 + 125), 9, QPoint(0, -1));
  EXPECT_EQ(upright->position(), 103);
  EXPECT_EQ(showsPicture(*upright), 0);
  drag(QPoint(21 + 150, 33 + 50), 9);
  EXPECT_EQ(wheel->position(), 103);
  EXPECT_EQ(showsPicture(*wheel), 0);
  // And back, over rows the window showed already.
  drag(QPoint(341 + 25, 21 + 125), 6, QPoint(0, 1));
  EXPECT_EQ(upright->position(), 101);
  EXPECT_EQ(showsPicture(*upright), 0);
  EXPECT_EQ(showsPicture(*wheel), 0);
}

}  // namespace

// --scale-factor=F sets QT_SCALE_FACTOR; --screen-dpr=F runs on an offscreen screen whose own
// device pixel ratio is F. Both are taken before Qt starts.
int main(int argc, char** argv) {
  QString config;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg.startsWith("--scale-factor=")) {
      qputenv("QT_SCALE_FACTOR", arg.mid(15));
      gFactor = arg.mid(15).toDouble();
    } else if (arg.startsWith("--screen-dpr=")) {
      gFactor = arg.mid(13).toDouble();
      config = QDir::temp().filePath(QString("mirx-form-scale-%1.json").arg(getpid()));
      QFile f(config);
      if (!f.open(QIODevice::WriteOnly)) return 2;
      f.write(R"({"windowFrameMargins":false,"screens":[{"name":"s0","x":0,"y":0,)"
              R"("width":1600,"height":900,"logicalDpi":96,"dpr":)" +
              arg.mid(13) + "}]}");
      f.close();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rc = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  if (!config.isEmpty()) QFile::remove(config);
  return rc;
}
