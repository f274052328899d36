// SPDX-License-Identifier: MIT
// ThumbWheel at the scale factor of the process (QT_SCALE_FACTOR, one process per factor):
// the picture is drawn in device pixels with whole, equal notches and bevel rings and only the
// configured colours, and a drag measures its positions in logical pixels. With --two-screens
// the process instead runs on two screens of ratio 1 and 2 and moves a wheel from one to the
// other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <mirx/control/RotationBtnPicture.h>
#include <mirx/control/mirxRotationBtn.h>
#include <mirx/widgets/ThumbWheel.h>

using namespace mirx;

namespace {

qreal requestedScale() {
  const QByteArray s = qgetenv("QT_SCALE_FACTOR");
  return s.isEmpty() ? 1.0 : s.toDouble();
}

int toDevice(int logical, qreal scale) {
  return logical == 0 ? 0 : std::max(1, static_cast<int>(std::lround(logical * scale)));
}

// One line of pixels along the wheel's turning axis, through its middle.
std::vector<uint32_t> axisLine(const QImage& g, bool horizontal) {
  std::vector<uint32_t> line;
  if (horizontal) {
    for (int x = 0; x < g.width(); ++x) line.push_back(g.pixel(x, g.height() / 2) & 0xFFFFFF);
  } else {
    for (int y = 0; y < g.height(); ++y) line.push_back(g.pixel(g.width() / 2, y) & 0xFFFFFF);
  }
  return line;
}

struct Band {
  int first;
  int last;
};

// Runs of the notch colour in line[from, to).
std::vector<Band> bands(const std::vector<uint32_t>& line, uint32_t notch, int from, int to) {
  std::vector<Band> out;
  for (int i = from; i < to; ++i) {
    if (line[static_cast<size_t>(i)] != notch) continue;
    if (out.empty() || out.back().last != i - 1)
      out.push_back({i, i});
    else
      out.back().last = i;
  }
  return out;
}

// How many notch periods fit along the arc that the notch area of a wheel of length L and
// bevel a spans: the ribs on the visible half of the cylinder.
double ribs(int length, int a, int period) {
  const int r = length / 2;
  const int span =
      TMirxRotationBtn::arcPosition(r, length - a - 1) - TMirxRotationBtn::arcPosition(r, a) + 1;
  return static_cast<double>(span) / period;
}

uint32_t rgbOf(const QColor& c) {
  return c.rgb() & 0xFFFFFF;
}

struct Case {
  const char* name;
  Qt::Orientation orientation;
  QSize size;
  int border;
  int notch;
  int spacing;
};

const Case cases[] = {
    {"horizontal defaults", Qt::Horizontal, {120, 30}, 2, 5, 5},
    {"vertical defaults", Qt::Vertical, {30, 120}, 2, 5, 5},
    {"horizontal 3/4/6", Qt::Horizontal, {120, 36}, 3, 4, 6},
    {"vertical 1/4/4", Qt::Vertical, {24, 100}, 1, 4, 4},
};

// A wheel of the case's orientation, size and notches, in plain colours. Unfocused: a focused
// wheel adds its dotted focus frame, of inverted pixels.
void setUpAs(ThumbWheel& w, const Case& c) {
  w.setFocusPolicy(Qt::NoFocus);
  w.setBorderWidth(c.border);
  w.setNotchWidth(c.notch);
  w.setNotchSpacing(c.spacing);
  w.setBackgroundColor(QColor(0xd0, 0xe0, 0xf0));
  w.setNotchColor(QColor(0x10, 0x10, 0x70));
  w.resize(c.size);
}

class ScaleTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsSet("MIRX_TWO_SCREENS")) GTEST_SKIP() << "two-screen run";
    scale = requestedScale();
  }
  qreal scale = 1;
};

TEST_F(ScaleTest, TheProcessRunsAtTheRequestedRatio) {
  ThumbWheel w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_DOUBLE_EQ(w.devicePixelRatioF(), scale);
  EXPECT_DOUBLE_EQ(w.deviceScale(), scale);
}

// The bitmap has the widget's size times the ratio and the grab shows it pixel for pixel.
TEST_F(ScaleTest, PictureIsDrawnInDevicePixels) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThumbWheel w(c.orientation);
    setUpAs(w, c);
    w.setBorderColor1(QColor(0x20, 0x40, 0x60));
    w.setBorderColor2(QColor(0xa0, 0x90, 0x80));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage g = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QSize device(static_cast<int>(std::lround(c.size.width() * scale)),
                       static_cast<int>(std::lround(c.size.height() * scale)));
    ASSERT_EQ(g.size(), device);
    ASSERT_EQ(w.wheel()->Bitmap()->Width(), device.width());
    ASSERT_EQ(w.wheel()->Bitmap()->Height(), device.height());

    // Only the four configured colours, each of them present: nothing blended.
    std::set<uint32_t> colours;
    for (int y = 0; y < g.height(); ++y)
      for (int x = 0; x < g.width(); ++x) colours.insert(g.pixel(x, y) & 0xFFFFFF);
    const uint32_t b1 = rgbOf(w.borderColor1()), b2 = rgbOf(w.borderColor2());
    const uint32_t bg = rgbOf(w.backgroundColor()), notch = rgbOf(w.notchColor());
    EXPECT_EQ(colours, (std::set<uint32_t>{b1, b2, bg, notch}));

    // Equal bevel rings of whole device pixels on all four sides.
    const int ring = toDevice(c.border, scale);
    auto run = [&](int x0, int y0, int dx, int dy, uint32_t colour) {
      int n = 0;
      for (int x = x0, y = y0; x >= 0 && y >= 0 && x < g.width() && y < g.height();
           x += dx, y += dy, ++n)
        if ((g.pixel(x, y) & 0xFFFFFF) != colour) break;
      return n;
    };
    const int midX = g.width() / 2, midY = g.height() / 2;
    EXPECT_EQ(run(0, midY, 1, 0, b1), ring) << "left";
    EXPECT_EQ(run(midX, 0, 0, 1, b1), ring) << "top";
    EXPECT_EQ(run(g.width() - 1, midY, -1, 0, b2), ring) << "right";
    EXPECT_EQ(run(midX, g.height() - 1, 0, -1, b2), ring) << "bottom";

    // Where one device pixel is one pixel of arc, every notch is exactly the scaled notch
    // width: the notch width is not rounded notch by notch.
    const bool horizontal = c.orientation == Qt::Horizontal;
    const std::vector<uint32_t> line = axisLine(g, horizontal);
    const int length = static_cast<int>(line.size());
    const int r = length / 2;
    const std::vector<Band> found = bands(line, notch, ring, length - ring);
    auto unitSteps = [&](int from, int to) {  // one pixel is one pixel of arc over [from, to]
      for (int i = from; i <= to; ++i)
        if (TMirxRotationBtn::arcPosition(r, i + 1) - TMirxRotationBtn::arcPosition(r, i) != 1)
          return false;
      return true;
    };
    // The period is exact in device pixels, not rounded: notches n periods apart start
    // n * period * ratio device pixels apart within one pixel, however far apart they are.
    const double period = (c.notch + c.spacing) * scale;
    int widths = 0, periods = 0;
    for (size_t i = 0; i < found.size(); ++i) {
      const Band& b = found[i];
      if (b.first - 1 < ring || b.last + 1 >= length - ring || !unitSteps(b.first - 1, b.last))
        continue;
      ++widths;
      EXPECT_EQ(b.last - b.first + 1, toDevice(c.notch, scale)) << "band at " << b.first;
      for (size_t j = i + 1; j < found.size() && unitSteps(b.first, found[j].first); ++j) {
        ++periods;
        const double apart = found[j].first - b.first;
        EXPECT_LT(std::abs(apart - static_cast<double>(j - i) * period), 1.0)
            << "bands at " << b.first << " and " << found[j].first;
      }
    }
    EXPECT_GE(widths, 3);
    EXPECT_GE(periods, 2);

    // As many ribs on the cylinder as the same wheel at ratio 1, within one.
    const int logicalLength = horizontal ? c.size.width() : c.size.height();
    const double atOne = ribs(logicalLength, c.border, c.notch + c.spacing);
    const double here = ribs(length, ring, period);
    EXPECT_LE(std::abs(here - atOne), 1.0) << here << " ribs, " << atOne << " at ratio 1";
  }
}

// A 300 x 100 wheel has as many notches as the same wheel drawn at ratio 1, within one, and
// every notch where the arc advances one device pixel per pixel is the notch width in device
// pixels, rounded.
TEST_F(ScaleTest, NotchCountOfALargeWheelFollowsRatioOne) {
  for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    SCOPED_TRACE(o == Qt::Horizontal ? "horizontal" : "vertical");
    const bool horizontal = o == Qt::Horizontal;
    const QSize size = horizontal ? QSize(300, 100) : QSize(100, 300);
    ThumbWheel w(o);
    w.setFocusPolicy(Qt::NoFocus);
    w.setNotchColor(QColor(0x10, 0x10, 0x70));
    w.setPosition(3);
    w.resize(size);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage g = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const uint32_t notch = rgbOf(w.notchColor());
    const std::vector<uint32_t> line = axisLine(g, horizontal);
    const int length = static_cast<int>(line.size());
    const int ring = toDevice(w.borderWidth(), scale);
    const std::vector<Band> found = bands(line, notch, ring, length - ring);

    // The same wheel at ratio 1: the layer's control with the widget's settings.
    TMirxRotationBtn one(nullptr);
    one.SetBounds(0, 0, size.width(), size.height());
    one.setOrientation(horizontal ? orHorizontal : orVertical);
    one.setMaximum(static_cast<uint8_t>(w.maximum()));
    one.setPosition(static_cast<uint8_t>(w.position()));
    one.setNotchColor(0x701010);
    one.Redraw();
    std::vector<uint32_t> oneLine;
    const TBitmap& b = *one.Bitmap();
    for (int i = 0; i < (horizontal ? b.Width() : b.Height()); ++i)
      oneLine.push_back(horizontal ? b.pixel(i, b.Height() / 2) : b.pixel(b.Width() / 2, i));
    const std::vector<Band> atOne = bands(oneLine, 0x701010, 2, 300 - 2);
    ASSERT_GE(atOne.size(), 20u);
    EXPECT_LE(std::abs(static_cast<int>(found.size()) - static_cast<int>(atOne.size())), 1)
        << found.size() << " notches, " << atOne.size() << " at ratio 1";

    const int r = length / 2;
    int widths = 0;
    for (const Band& band : found) {
      bool unit = true;
      for (int i = band.first - 1; i <= band.last; ++i)
        unit = unit &&
               TMirxRotationBtn::arcPosition(r, i + 1) - TMirxRotationBtn::arcPosition(r, i) == 1;
      if (!unit) continue;
      ++widths;
      EXPECT_EQ(band.last - band.first + 1, toDevice(w.notchWidth(), scale))
          << "band at " << band.first;
    }
    EXPECT_GE(widths, 5);
  }
}

// pixelRatio logical pixels of drag per position, at every ratio, also one pixel at a time.
TEST_F(ScaleTest, DragDistancePerPositionIsInLogicalPixels) {
  struct Row {
    Qt::Orientation orientation;
    int ratio;
  };
  for (const Row row : {Row{Qt::Horizontal, 10}, Row{Qt::Vertical, 10}, Row{Qt::Horizontal, 7},
                        Row{Qt::Vertical, 3}}) {
    SCOPED_TRACE(row.ratio);
    ThumbWheel w(row.orientation);
    w.setMaximum(100);
    w.setPixelRatio(row.ratio);
    w.resize(row.orientation == Qt::Horizontal ? QSize(200, 30) : QSize(30, 200));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const bool horizontal = row.orientation == Qt::Horizontal;
    // Forward is right for a horizontal wheel and up for a vertical one.
    auto at = [&](int along) {
      return horizontal ? QPoint(20 + along, 15) : QPoint(15, 180 - along);
    };
    QWindow* win = w.windowHandle();
    QTest::mousePress(win, Qt::LeftButton, {}, at(0));
    // Half a band past three positions, one logical pixel per move.
    const int three = 3 * row.ratio + row.ratio / 2;
    for (int i = 1; i <= three; ++i) QTest::mouseMove(win, at(i));
    EXPECT_EQ(w.position(), 3);
    // And nine in one move.
    const int nine = 9 * row.ratio + row.ratio / 2;
    QTest::mouseMove(win, at(nine));
    EXPECT_EQ(w.position(), 9);
    QTest::mouseRelease(win, Qt::LeftButton, {}, at(nine));
  }
}

// A touchpad delta is scaled to the wheel's drag units before it turns the wheel; one at the
// end of Qt's int range turns it as far as it goes, the way it points, at every ratio.
TEST_F(ScaleTest, TouchpadDeltasAtTheEndsOfTheirRangeTurnToTheEnd) {
  ThumbWheel w(Qt::Horizontal);
  w.setMaximum(100);
  w.resize(200, 30);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const auto send = [&](QPoint pixels, bool inverted) {
    const QPointF at(100, 15);
    QWheelEvent e(at, w.mapToGlobal(at), pixels, pixels, Qt::NoButton, {}, Qt::NoScrollPhase,
                  inverted);
    QApplication::sendEvent(&w, &e);
    return e.isAccepted();
  };
  struct Row {
    QPoint pixels;  // x > 0: to the left
    bool inverted;
    int position;
  };
  for (const bool fineCoarse : {true, false}) {
    w.setFineCoarse(fineCoarse);
    for (const Row r : {Row{{INT_MIN, 0}, false, 100}, Row{{INT_MAX, 0}, false, 0},
                        Row{{INT_MIN, 0}, true, 0}, Row{{INT_MAX, 0}, true, 100}}) {
      SCOPED_TRACE(::testing::Message() << r.pixels.x() << (r.inverted ? " inverted" : "")
                                        << (fineCoarse ? "" : ", no fine/coarse"));
      w.setPosition(50);
      EXPECT_TRUE(send(r.pixels, r.inverted));
      EXPECT_EQ(w.position(), r.position);
      // What was short of a whole unit is carried, and no more: a small delta back turns a
      // small way.
      EXPECT_TRUE(send({r.position == 100 ? 3 : -3, 0}, false));
      EXPECT_NEAR(w.position(), r.position, 1);
    }
  }
}

// A drag of pixelRatio logical pixels turns exactly one position from every start point: the
// fraction of a device pixel where a logical point falls is carried, not rounded off once by
// the host and again by the wheel's drag units. A Ctrl drag, ten times coarser, of 3 pixels
// turns 3 positions. Each drag ends exactly on a step, where a unit short shows.
TEST_F(ScaleTest, ADragOfPixelRatioTurnsOnePositionFromEveryStartPoint) {
  for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    const bool horizontal = o == Qt::Horizontal;
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    ThumbWheel w(o);
    w.setMaximum(100);
    w.setPixelRatio(10);
    w.resize(horizontal ? QSize(300, 40) : QSize(40, 300));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWindow* win = w.windowHandle();
    // Forward is right for a horizontal wheel and up for a vertical one.
    auto at = [&](int along) {
      return horizontal ? QPoint(150 - 100 + along, 20) : QPoint(20, 150 + 100 - along);
    };
    struct Drag {
      Qt::KeyboardModifiers modifiers;
      int pixels;
      int positions;
    };
    for (const Drag d : {Drag{Qt::NoModifier, 10, 1}, Drag{Qt::NoModifier, 20, 2},
                         Drag{Qt::ControlModifier, 3, 3}, Drag{Qt::ControlModifier, 1, 1}}) {
      for (int s = 0; s < 20; ++s) {
        SCOPED_TRACE("start " + std::to_string(s) + ", " + std::to_string(d.pixels) + " px" +
                     (d.modifiers ? " with Ctrl" : ""));
        w.setPosition(0);
        QTest::mousePress(win, Qt::LeftButton, d.modifiers, at(s));
        QTest::mouseEvent(QTest::MouseMove, win, Qt::NoButton, d.modifiers, at(s + d.pixels));
        EXPECT_EQ(w.position(), d.positions);
        QTest::mouseRelease(win, Qt::LeftButton, d.modifiers, at(s + d.pixels));
      }
    }
  }
}

// The picture covers exactly the device pixels that Qt gives the widget, which depend on where
// it lies in its window as well as on its size (at 1.25, 217 logical pixels are 271 or 272
// device pixels), with bevel rings of the same width on all four sides. The device rectangle
// is where a plain filled QWidget of the same geometry paints.
// Shaded, each row (vertical) or column (horizontal) of device pixels inside the rings is one
// colour: the flat picture's body or notch colour at that line, shaded by the line's angle on a
// cylinder as long as the wheel in device pixels. So every notch edge is a hard step between
// two shades, exactly where the flat picture has it, and the rings are the flat picture's.
TEST_F(ScaleTest, ShadedLinesAreOneShadeEachWithHardNotchEdges) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThumbWheel w(c.orientation);
    setUpAs(w, c);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage flat = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    w.setShaded(true);
    const QImage shaded = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shaded.size(), flat.size());
    const bool vertical = c.orientation == Qt::Vertical;
    const int length = vertical ? shaded.height() : shaded.width();
    const int across = vertical ? shaded.width() : shaded.height();
    const int ring = toDevice(c.border, scale);
    const uint32_t bg = rgbOf(w.backgroundColor()), notch = rgbOf(w.notchColor());
    const auto at = [&](const QImage& g, int i, int j) {
      return (vertical ? g.pixel(j, i) : g.pixel(i, j)) & 0xFFFFFF;
    };
    int edges = 0;
    for (int i = 0; i < length; ++i) {
      const bool inside = i >= ring && i < length - ring;
      const bool notched = inside && at(flat, i, ring) == notch;
      if (inside && i > ring && notched != (at(flat, i - 1, ring) == notch)) ++edges;
      const uint32_t line = ShadeColour(notched ? notch : bg, WheelShadeLevel(length, i));
      for (int j = 0; j < across; ++j) {
        const bool inRing = !inside || j < ring || j >= across - ring;
        ASSERT_EQ(at(shaded, i, j), inRing ? at(flat, i, j) : line) << "line " << i << ", " << j;
      }
    }
    EXPECT_GT(edges, 4);
  }
}

TEST_F(ScaleTest, PictureCoversTheWidgetsDevicePixelsWithWholeRings) {
  const QColor window(0xff, 0x00, 0xff), plain(0x00, 0xff, 0x00);
  QWidget top;
  top.setAutoFillBackground(true);
  QPalette pal = top.palette();
  pal.setColor(QPalette::Window, window);
  top.setPalette(pal);
  top.resize(960, 480);
  struct Placed {
    ThumbWheel* wheel;
    QWidget* reference;
  };
  std::vector<Placed> placed;
  // Reference widgets lie 240 logical pixels below their wheel: a whole number of device
  // pixels at 1.25 and 1.5, so their rows round the same way.
  constexpr int kBelow = 240;
  for (int i = 0; i < 4; ++i) {
    // Steps of 231 and 57 pixels put the wheels on every quarter and half of a pixel.
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
      const bool horizontal = o == Qt::Horizontal;
      const QRect g =
          horizontal ? QRect(20 + i * 231, 17 + i, 217, 41) : QRect(20 + i * 57, 81 + i, 41, 131);
      auto* wheel = new ThumbWheel(o, &top);
      wheel->setFocusPolicy(Qt::NoFocus);
      wheel->setBorderWidth(2 + (i & 1));
      wheel->setGeometry(g);
      auto* reference = new QWidget(&top);
      reference->setAutoFillBackground(true);
      QPalette rp = reference->palette();
      rp.setColor(QPalette::Window, plain);
      reference->setPalette(rp);
      reference->setGeometry(g.translated(0, kBelow));
      placed.push_back({wheel, reference});
    }
  }
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  QApplication::processEvents();
  // On a window system, what the screen shows; offscreen, the window as Qt paints it.
  const QImage shot =
      (QGuiApplication::platformName() == "xcb" ? top.screen()->grabWindow(top.winId()).toImage()
                                                : top.grab().toImage())
          .convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(static_cast<int>(std::lround(960 * scale)),
                               static_cast<int>(std::lround(480 * scale))));
  const int below = static_cast<int>(std::lround(kBelow * scale));
  auto rgb = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFFu; };
  for (const Placed& p : placed) {
    const QRect g = p.wheel->geometry();
    SCOPED_TRACE("wheel at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
                 std::to_string(g.width()) + "x" + std::to_string(g.height()));
    // The reference's device rectangle, moved up to the wheel.
    const QPoint probe(static_cast<int>((g.center().x()) * scale),
                       static_cast<int>((g.center().y() + kBelow) * scale));
    ASSERT_EQ(rgb(probe.x(), probe.y()), rgbOf(plain));
    int left = probe.x(), right = probe.x(), top_ = probe.y(), bottom = probe.y();
    while (rgb(left - 1, probe.y()) == rgbOf(plain)) --left;
    while (rgb(right + 1, probe.y()) == rgbOf(plain)) ++right;
    while (rgb(probe.x(), top_ - 1) == rgbOf(plain)) --top_;
    while (rgb(probe.x(), bottom + 1) == rgbOf(plain)) ++bottom;
    top_ -= below;
    bottom -= below;
    const QRect device(QPoint(left, top_), QPoint(right, bottom));
    EXPECT_EQ(p.wheel->surface().Width(), device.width());
    EXPECT_EQ(p.wheel->surface().Height(), device.height());
    // Outside it the window's colour, on all four sides.
    const int midX = device.center().x(), midY = device.center().y();
    EXPECT_EQ(rgb(device.left() - 1, midY), rgbOf(window)) << "left of the wheel";
    EXPECT_EQ(rgb(device.right() + 1, midY), rgbOf(window)) << "right of the wheel";
    EXPECT_EQ(rgb(midX, device.top() - 1), rgbOf(window)) << "above the wheel";
    EXPECT_EQ(rgb(midX, device.bottom() + 1), rgbOf(window)) << "below the wheel";
    // Inside it rings of the scaled bevel width, from the very edge.
    const uint32_t b1 = rgbOf(p.wheel->borderColor1()), b2 = rgbOf(p.wheel->borderColor2());
    auto run = [&](int x, int y, int dx, int dy, uint32_t colour) {
      int n = 0;
      for (; device.contains(x, y) && rgb(x, y) == colour; x += dx, y += dy) ++n;
      return n;
    };
    const int ring = toDevice(p.wheel->borderWidth(), scale);
    EXPECT_EQ(run(device.left(), midY, 1, 0, b1), ring) << "left ring";
    EXPECT_EQ(run(midX, device.top(), 0, 1, b1), ring) << "top ring";
    EXPECT_EQ(run(device.right(), midY, -1, 0, b2), ring) << "right ring";
    EXPECT_EQ(run(midX, device.bottom(), 0, -1, b2), ring) << "bottom ring";
  }
}

// ---- a move between screens of different ratio ----

class TwoScreensTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("MIRX_TWO_SCREENS")) GTEST_SKIP() << "needs two screens";
  }
};

TEST_F(TwoScreensTest, AMoveToAScreenOfAnotherRatioRedrawsAtThatRatio) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2);
  ASSERT_DOUBLE_EQ(screens[0]->devicePixelRatio(), 1.0);
  ASSERT_DOUBLE_EQ(screens[1]->devicePixelRatio(), 2.0);
  ThumbWheel w(Qt::Horizontal);
  w.setBorderColor1(QColor(0x40, 0x40, 0x40));
  w.resize(120, 30);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.wheel()->Width(), 120);
  EXPECT_EQ(w.wheel()->borderwidth(), 2);
  w.windowHandle()->setScreen(screens[1]);
  QTRY_COMPARE(w.devicePixelRatioF(), 2.0);
  QApplication::processEvents();
  EXPECT_EQ(w.deviceScale(), 2.0);
  EXPECT_EQ(w.wheel()->Width(), 240);
  EXPECT_EQ(w.wheel()->Height(), 60);
  EXPECT_EQ(w.wheel()->borderwidth(), 4);
  EXPECT_EQ(w.wheel()->notchwidth(), 10);
  const QImage g = w.grab().toImage();
  ASSERT_EQ(g.size(), QSize(240, 60));
  EXPECT_EQ(g.pixel(3, 30) & 0xFFFFFF, 0x404040u);  // fourth ring of the bevel
  EXPECT_NE(g.pixel(4, 30) & 0xFFFFFF, 0x404040u);  // and no fifth
  // And back.
  w.windowHandle()->setScreen(screens[0]);
  QTRY_COMPARE(w.devicePixelRatioF(), 1.0);
  QApplication::processEvents();
  EXPECT_EQ(w.wheel()->Width(), 120);
  EXPECT_EQ(w.wheel()->borderwidth(), 2);
}

}  // namespace

// Options, taken before Qt starts: --scale-factor=F sets QT_SCALE_FACTOR; --two-screens=FILE
// runs on the offscreen screens that FILE describes.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg.startsWith("--scale-factor=")) {
      qputenv("QT_SCALE_FACTOR", arg.mid(15));
    } else if (arg.startsWith("--two-screens=")) {
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + arg.mid(14));
      qputenv("MIRX_TWO_SCREENS", "1");
    }
  }
  // Test discovery runs the program without the test's environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
