// SPDX-License-Identifier: MIT
// Forms, labels, buttons and the application driven through the Qt widgets, on the offscreen
// platform with a frameless 96 dpi screen.
#include <mirx/platform/Forms.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <mirx/platform/Dialogs.h>
#include <mirx/platform/Input.h>
#include <mirx/platform/StdCtrls.h>
#include <mirx/platform/qt/QtAccessibleEvents.h>
#include <mirx/platform/qt/QtPeers.h>

using namespace mirx;

// Fontconfig keeps a cache for the life of the process, which leak checkers would report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

struct MouseCall {
  std::string kind;
  TMouseButton button = mbLeft;
  TShiftState shift = 0;
  int x = 0;
  int y = 0;
  friend bool operator==(const MouseCall&, const MouseCall&) = default;
};

void PrintTo(const MouseCall& c, std::ostream* os) {
  *os << c.kind << "(" << int(c.button) << ", shift " << c.shift << ", " << c.x << ", " << c.y
      << ")";
}

// A windowless control that fills itself with one colour and records what reaches it.
class Probe : public TGraphicControl {
 public:
  Probe(TComponent* owner, TColor fill, std::vector<std::string>* log = nullptr,
        std::string name = {})
      : TGraphicControl(owner), color(fill), log_(log), name_(std::move(name)) {}
  ~Probe() override {
    if (log_) log_->push_back("~" + name_);
  }

  TColor color;
  int paints = 0;
  std::vector<MouseCall> calls;
  int enters = 0;
  int leaves = 0;
  // Entry points that raise an error instead of doing their work.
  bool throwOnMove = false;
  bool throwOnPaint = false;
  bool throwOnEnter = false;

  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    calls.push_back({"down", b, s, x, y});
  }
  void MouseMove(TShiftState s, int x, int y) override {
    calls.push_back({"move", mbLeft, s, x, y});
    if (throwOnMove) throw Exception("move failed");
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
    calls.push_back({"up", b, s, x, y});
  }

 protected:
  void Paint() override {
    ++paints;
    if (log_) log_->push_back("paint " + name_);
    if (throwOnPaint) throw std::runtime_error("paint failed");
    Canvas().Brush().setStyle(bsSolid);
    Canvas().Brush().setColor(color);
    Canvas().FillRect(ClientRect());
  }
  void CMMouseEnter(TMessage&) override {
    ++enters;
    if (throwOnEnter) throw Exception("enter failed");
  }
  void CMMouseLeave(TMessage&) override { ++leaves; }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Records the errors that reach the application.
struct ErrorSink {
  std::vector<std::string> messages;
  void Handle(TObject*, const std::exception& e) { messages.emplace_back(e.what()); }
};

struct ClickSink {
  std::vector<TObject*> senders;
  void Click(TObject* sender) { senders.push_back(sender); }
};

class FormsTest : public ::testing::Test {
 public:
  void SetUp() override {
    Application->Initialize();
    Application->CreateForm(form);
    form->SetBounds(100, 80, 400, 300);
    Application->OnException = method<&ErrorSink::Handle>(&errors);
  }

  void TearDown() override {
    Application->OnException = {};
    Application->Shutdown();
    Input().Reset();
  }

  QWidget* show() {
    form->Show();
    QWidget* w = backend::widgetOf(*form);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    Application->ProcessMessages();
    return w;
  }

  // What the window system holds for the window, read without painting anything.
  uint32_t screenPixel(int x, int y) {
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(backend::widgetOf(*form)->winId()).toImage();
    return image.pixel(x, y) & 0xFFFFFF;
  }

  void sendMouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers mods = {}) {
    QWidget* w = backend::widgetOf(*form);
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, mods);
    QApplication::sendEvent(w, &e);
  }

  TForm* form = nullptr;
  ErrorSink errors;
  std::vector<std::string> log;  // outlives the probes, which the form frees at teardown
};

// ---- painting ----

TEST_F(FormsTest, PaintFillsTheFormColourThenChildrenLowestFirst) {
  form->setColor(0x336699);
  auto* lower = new Probe(form, clRed, &log, "lower");
  lower->setParent(form);
  lower->SetBounds(10, 10, 100, 50);
  auto* upper = new Probe(form, clBlue, &log, "upper");
  upper->setParent(form);
  upper->SetBounds(60, 30, 100, 50);
  auto* hidden = new Probe(form, clLime, &log, "hidden");
  hidden->setParent(form);
  hidden->SetBounds(200, 200, 20, 20);
  hidden->setVisible(false);
  show();

  EXPECT_EQ(log, (std::vector<std::string>{"paint lower", "paint upper"}));
  EXPECT_EQ(screenPixel(20, 20), ColorToPixel(clRed));
  EXPECT_EQ(screenPixel(70, 40), ColorToPixel(clBlue));  // overlap: the later child wins
  EXPECT_EQ(screenPixel(150, 70), ColorToPixel(clBlue));
  EXPECT_EQ(screenPixel(300, 250), ColorToPixel(0x336699u));
  EXPECT_EQ(screenPixel(205, 205), ColorToPixel(0x336699u));
  EXPECT_EQ(form->Surface().Width(), 400);
  EXPECT_EQ(form->Surface().Height(), 300);
}

// A plain control among the children of a form draws nothing; the paint goes on with the
// children above it.
TEST_F(FormsTest, APlainControlAmongTheChildrenIsPassedOverByThePaint) {
  auto* plain = new TControl(form);
  plain->setParent(form);
  plain->SetBounds(10, 10, 50, 50);
  auto* above = new Probe(form, clRed);
  above->setParent(form);
  above->SetBounds(30, 30, 50, 50);
  show();
  const int paints = above->paints;
  form->InvalidateRect(form->ClientRect());
  form->ProcessPaints();
  EXPECT_EQ(above->paints, paints + 1);
  EXPECT_EQ(form->Surface().pixel(15, 15), form->Surface().pixel(200, 200));
  EXPECT_EQ(form->Surface().pixel(40, 40), clRed);
}

TEST_F(FormsTest, DrawingOutsidePaintingReachesTheScreenWithoutAnotherPaint) {
  auto* probe = new Probe(form, clRed);
  probe->setParent(form);
  probe->SetBounds(10, 10, 50, 50);
  show();
  const int paintsAfterShow = probe->paints;
  ASSERT_GE(paintsAfterShow, 1);

  probe->Canvas().Brush().setColor(clYellow);
  probe->Canvas().FillRect({0, 0, 20, 20});
  Application->ProcessMessages();
  EXPECT_EQ(screenPixel(15, 15), ColorToPixel(clYellow));
  EXPECT_EQ(screenPixel(40, 40), ColorToPixel(clRed));
  EXPECT_EQ(probe->paints, paintsAfterShow);

  // A paint request and an exposure of the area by the window system do paint it again.
  probe->color = clLime;
  probe->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(probe->paints, paintsAfterShow + 1);
  EXPECT_EQ(screenPixel(15, 15), ColorToPixel(clLime));
  backend::widgetOf(*form)->update(20, 20, 5, 5);
  Application->ProcessMessages();
  EXPECT_EQ(probe->paints, paintsAfterShow + 2);
}

// ---- bounds ----

TEST_F(FormsTest, BoundsAreTheFrameAndTheWindowSystemCanChangeThem) {
  QWidget* w = show();
  EXPECT_EQ(w->frameGeometry(), QRect(100, 80, 400, 300));
  EXPECT_EQ(form->ClientWidth(), 400);
  EXPECT_EQ(form->ClientHeight(), 300);

  w->windowHandle()->setGeometry(120, 90, 500, 320);
  // A real window system answers a little later.
  for (int i = 0; i < 200 && form->BoundsRect() != Bounds(120, 90, 500, 320); ++i) {
    Application->ProcessMessages();
    QTest::qWait(10);
  }
  EXPECT_EQ(form->BoundsRect(), Bounds(120, 90, 500, 320));
  EXPECT_EQ(form->Surface().Width(), 500);
  EXPECT_EQ(form->Surface().Height(), 320);

  form->SetBounds(50, 60, 300, 200);
  Application->ProcessMessages();
  EXPECT_EQ(w->frameGeometry(), QRect(50, 60, 300, 200));
}

// With KeepOnScreen, a form shown past the right or bottom edge of its screen (1600 x 900)
// moves left or up just far enough, never past the left or top edge; without it, it opens
// where its bounds say.
TEST_F(FormsTest, KeepOnScreenMovesAFormLeftAndUpOnlyAsFarAsNeeded) {
  struct Case {
    const char* name;
    bool keep;
    TRect bounds;
    TRect shown;
  };
  const Case cases[] = {
      {"inside", true, Bounds(421, 112, 921, 309), Bounds(421, 112, 921, 309)},
      {"past the right edge", true, Bounds(800, 112, 921, 309), Bounds(679, 112, 921, 309)},
      {"past the bottom edge", true, Bounds(421, 700, 921, 309), Bounds(421, 591, 921, 309)},
      {"past both", true, Bounds(1000, 800, 921, 309), Bounds(679, 591, 921, 309)},
      {"wider than the screen", true, Bounds(100, 10, 2000, 309), Bounds(0, 10, 2000, 309)},
      {"past the left and right edges", true, Bounds(-50, 10, 2000, 309),
       Bounds(-50, 10, 2000, 309)},
      {"above the top edge", true, Bounds(421, -40, 921, 309), Bounds(421, -40, 921, 309)},
      {"off by default", false, Bounds(800, 700, 921, 309), Bounds(800, 700, 921, 309)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm* f = nullptr;
    Application->CreateForm(f);
    f->setKeepOnScreen(c.keep);
    f->SetBounds(c.bounds.Left, c.bounds.Top, c.bounds.Width(), c.bounds.Height());
    f->Show();
    QWidget* w = backend::widgetOf(*f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Application->ProcessMessages();
    EXPECT_EQ(f->BoundsRect(), c.shown);
    EXPECT_EQ(w->frameGeometry(),
              QRect(c.shown.Left, c.shown.Top, c.shown.Width(), c.shown.Height()));
    f->Free();
  }
}

TEST_F(FormsTest, ScalingMovesAndResizesChildrenAndTheirFontsButNotTheForm) {
  auto* label = new TLabel(form);
  label->setParent(form);
  label->setAutoSize(false);
  label->SetBounds(8, 216, 51, 19);
  label->Font().setHeight(-16);
  auto* button = new TButton(form);
  button->setParent(form);
  button->SetBounds(8, 8, 75, 25);
  form->SetBounds(421, 112, 921, 309);

  form->Loaded();  // the screen is 96 dpi, like the layout: nothing changes
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 216, 51, 19));

  form->ScaleForDpi(144);
  EXPECT_EQ(label->BoundsRect(), Bounds(12, 324, 77, 29));  // 76.5 and 28.5 round up
  EXPECT_EQ(label->Font().Height(), -24);
  EXPECT_EQ(button->BoundsRect(), Bounds(12, 12, 113, 38));
  EXPECT_TRUE(button->ParentFont());
  EXPECT_EQ(button->Font().Height(), -17);  // follows the form's -11 scaled to -16.5
  EXPECT_EQ(form->BoundsRect(), Bounds(421, 112, 921, 309));
  EXPECT_EQ(form->PixelsPerInch(), 144);
}

// Records the width it has each time the form's Loaded reaches it.
class LoadedProbe : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  std::vector<int> widthsSeen;
  void Loaded() override { widthsSeen.push_back(Width()); }
};

class LoadedData : public TComponent {
 public:
  using TComponent::TComponent;
  int calls = 0;
  void Loaded() override { ++calls; }
};

TEST_F(FormsTest, LoadedReachesEveryOwnedComponentOnceAfterTheScaling) {
  auto* probe = new LoadedProbe(form);
  probe->setParent(form);
  probe->SetBounds(0, 0, 40, 10);
  auto* data = new LoadedData(form);
  auto* unparented = new LoadedProbe(form);  // owned, not a child: not scaled, still loaded
  unparented->SetBounds(0, 0, 40, 10);
  form->setPixelsPerInch(48);  // the screen has 96: everything doubles

  form->Loaded();
  EXPECT_EQ(probe->widthsSeen, std::vector<int>{80});
  EXPECT_EQ(unparented->widthsSeen, std::vector<int>{40});
  EXPECT_EQ(data->calls, 1);
}

// Scaling checks every new size before it sets the first one.
TEST_F(FormsTest, ScalingThatWouldPassTheLimitsChangesNothing) {
  EXPECT_THROW(form->setPixelsPerInch(kMinPixelsPerInch - 1), EInvalidOperation);
  EXPECT_THROW(form->setPixelsPerInch(kMaxPixelsPerInch + 1), EInvalidOperation);
  EXPECT_EQ(form->PixelsPerInch(), 96);
  form->setPixelsPerInch(kMinPixelsPerInch);  // 96 dpi on screen: everything grows 4 times

  struct Case {
    const char* what;
    std::vector<TRect> children;
  };
  const std::vector<Case> cases = {
      {"a side", {Bounds(0, 0, 10, 10), Bounds(0, 0, kMaxControlExtent / 4 + 1, 10)}},
      {"an area", {Bounds(0, 0, 3000, 3000)}},  // 12000 x 12000
      {"the total", std::vector<TRect>(9, Bounds(0, 0, 1000, 1000))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TLabel*> labels;
    for (const TRect& r : c.children) {
      auto* label = new TLabel(form);
      label->setParent(form);
      label->setAutoSize(false);
      label->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      labels.push_back(label);
    }
    const int fontHeight = form->Font().Height();
    EXPECT_THROW(form->Loaded(), EInvalidOperation);
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->BoundsRect(), c.children[i]);
    EXPECT_EQ(form->PixelsPerInch(), kMinPixelsPerInch);
    EXPECT_EQ(form->Font().Height(), fontHeight);
    for (TLabel* label : labels) delete label;
  }
  // Scaling down is always possible, and a fitting scale goes through.
  auto* label = new TLabel(form);
  label->setParent(form);
  label->setAutoSize(false);
  label->SetBounds(1, 2, 100, 50);
  form->Loaded();
  EXPECT_EQ(label->BoundsRect(), Bounds(4, 8, 400, 200));
  EXPECT_EQ(form->PixelsPerInch(), 96);
}

// A label whose caption is wider than a control may be takes the widest size allowed: a side's
// limit, or in a font so tall that the area limit comes first, the width that fills the area;
// a long caption up to the limit takes its own width, to the pixel.
TEST_F(FormsTest, LabelOfAHugeCaptionStopsAtTheLimits) {
  TBitmap scratch;
  TCanvas& measure = scratch.Canvas();
  measure.Font().setName("Arial");
  measure.Font().setHeight(-16);
  // As many x as make a caption of about the width given.
  const auto xsFor = [&measure](int width) {
    const double each = measure.TextWidth(std::string(1000, 'x')) / 1000.0;
    size_t n = static_cast<size_t>(width / each);
    while (measure.TextWidth(std::string(n, 'x')) > width) --n;
    while (measure.TextWidth(std::string(n + 1, 'x')) <= width) ++n;
    return n;
  };
  const std::string upToTheLimit(xsFor(kMaxControlExtent), 'x');
  const std::string aPixelPast = upToTheLimit + "x";
  ASSERT_LE(measure.TextWidth(upToTheLimit), kMaxControlExtent);
  ASSERT_GT(measure.TextWidth(aPixelPast), kMaxControlExtent);
  const std::string narrower(xsFor(kMaxControlExtent - 3000), 'x');
  struct Case {
    const char* name;
    int fontHeight;
    std::string caption;
    int width;  // 0: the caption's own
  };
  const Case cases[] = {
      {"far wider", -100, std::string(20000, 'W'), kMaxControlExtent},
      {"wider in a font past the area", -3000, std::string(600, 'W'), 0},
      {"up to the limit", -16, upToTheLimit, 0},
      {"a pixel past the limit", -16, aPixelPast, kMaxControlExtent},
      {"narrower", -16, narrower, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* label = new TLabel(form);
    label->setParent(form);
    label->Font().setName("Arial");
    label->Font().setHeight(c.fontHeight);
    EXPECT_NO_THROW(label->setCaption(c.caption));
    measure.Font().setHeight(c.fontHeight);
    const TSize text = measure.TextExtent(c.caption);
    const int height = std::min(text.cy, kMaxControlExtent);
    EXPECT_EQ(label->Height(), height);
    if (c.width != 0) {
      EXPECT_EQ(label->Width(), c.width);
    } else if (text.cx > kMaxControlExtent) {
      EXPECT_EQ(label->Width(), kMaxSurfacePixels / height);
      EXPECT_LT(label->Width(), kMaxControlExtent);
    } else {
      EXPECT_EQ(label->Width(), text.cx);
    }
    delete label;
  }
}

// ---- labels ----

TEST_F(FormsTest, LabelDrawsItsCaptionInItsFontColourOnTheFormColour) {
  form->setColor(0x00F0F0F0);
  auto* label = new TLabel(form);
  label->setParent(form);
  label->SetBounds(20, 30, 10, 10);
  label->Font().setColor(clBlue);
  label->Font().setHeight(-16);
  label->setCaption("Wm");
  show();

  int text = 0;
  int other = 0;
  for (int y = label->Top(); y < label->Top() + label->Height(); ++y) {
    for (int x = label->Left(); x < label->Left() + label->Width(); ++x) {
      const uint32_t p = screenPixel(x, y);
      if (p == ColorToPixel(clBlue)) {
        ++text;
      } else if (p != ColorToPixel(0x00F0F0F0)) {
        ++other;  // anti-aliased edges
      }
    }
  }
  EXPECT_GT(text, 10);
  EXPECT_LT(other, label->Width() * label->Height() / 2);
  // Outside the label only the form colour.
  EXPECT_EQ(screenPixel(label->Left() + label->Width() + 2, label->Top() + 5),
            ColorToPixel(0x00F0F0F0));
}

// ---- buttons ----

class ButtonsTest : public FormsTest {
 protected:
  TButton* addButton(const char* caption, int top, int tabOrder) {
    auto* b = new TButton(form);
    b->setParent(form);
    b->SetBounds(8, top, 75, 25);
    b->setCaption(caption);
    b->setTabOrder(tabOrder);
    b->setOnClick(method<&ClickSink::Click>(&clicks));
    return b;
  }
  ClickSink clicks;
};

TEST_F(ButtonsTest, MouseAndSpaceClickAButtonAndADisabledOneIgnoresBoth) {
  TButton* a = addButton("a", 8, 0);
  TButton* b = addButton("b", 40, 1);
  show();
  QTest::mouseClick(backend::widgetOf(*b), Qt::LeftButton);
  EXPECT_EQ(clicks.senders, std::vector<TObject*>{b});

  a->SetFocus();
  QTest::keyClick(backend::widgetOf(*a), Qt::Key_Space);
  EXPECT_EQ(clicks.senders, (std::vector<TObject*>{b, a}));

  b->setEnabled(false);
  QTest::mouseClick(backend::widgetOf(*b), Qt::LeftButton);
  EXPECT_EQ(clicks.senders.size(), 2u);
}

TEST_F(ButtonsTest, FocusStartsOnTheFirstButtonInTabOrderAndTabFollowsTheOrder) {
  TButton* second = addButton("second", 8, 1);
  TButton* third = addButton("third", 40, 2);
  TButton* first = addButton("first", 72, 0);
  QWidget* w = show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  EXPECT_TRUE(first->Focused());
  EXPECT_FALSE(second->Focused());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(second->Focused());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(third->Focused());
}

// A control's first place in the tab order is the number of tab-order members (windows and
// tab stops) its parent holds then, as members come, go, move and change their TabStop.
TEST_F(ButtonsTest, ANewMemberGoesAfterTheMembersItsParentHoldsNow) {
  const auto button = [](TWinControl* parent) {
    auto* b = new TButton(parent);
    b->setParent(parent);
    return b;
  };
  TButton* b0 = button(form);
  TButton* b1 = button(form);
  TButton* b2 = button(form);
  auto* label = new TLabel(form);
  label->setParent(form);  // not a tab stop: not a member
  EXPECT_EQ(label->TabOrder(), 3);
  EXPECT_EQ(b2->TabOrder(), 2);
  delete b1;
  EXPECT_EQ(button(form)->TabOrder(), 2);  // b0, b2
  auto* other = new TForm(Application);
  b0->setParent(other);
  EXPECT_EQ(b0->TabOrder(), 0) << "a moved control keeps its place";
  EXPECT_EQ(button(other)->TabOrder(), 1);  // b0
  EXPECT_EQ(button(form)->TabOrder(), 2);   // b2 and the one made after b1 went
  label->setTabStop(true);
  EXPECT_EQ(button(form)->TabOrder(), 4);
  label->setTabStop(true);  // again: counted once
  label->setTabStop(false);
  EXPECT_EQ(button(form)->TabOrder(), 4);
  auto* panel = new TWinControl(form);
  panel->setParent(form);  // a window: a member
  TButton* inPanel = button(panel);
  EXPECT_EQ(inPanel->TabOrder(), 0) << "members of another parent do not count";
  inPanel->setParent(form);
  EXPECT_EQ(button(form)->TabOrder(), 7);
  other->Free();  // b0 goes with it, from the other form
  EXPECT_EQ(button(form)->TabOrder(), 8);
  delete panel;  // with inPanel, which it owns
  EXPECT_EQ(button(form)->TabOrder(), 7);
}

// On a shown form a change of the order takes effect at once.
TEST_F(ButtonsTest, OrderChangedOnAShownFormTakesEffectAtOnce) {
  TButton* a = addButton("a", 8, 0);
  TButton* b = addButton("b", 40, 1);
  TButton* c = addButton("c", 72, 2);
  QWidget* w = show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  ASSERT_TRUE(a->Focused());
  c->setTabOrder(1);
  b->setTabOrder(2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(c->Focused());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(b->Focused());
}

TEST_F(ButtonsTest, ButtonsLieAboveWindowlessControlsAndLaterButtonsAboveEarlier) {
  auto* under = new Probe(form, clRed);
  under->setParent(form);
  under->SetBounds(0, 0, 200, 100);
  TButton* early = addButton("early", 8, 0);
  TButton* late = addButton("late", 20, 1);
  QWidget* w = show();
  EXPECT_NE(screenPixel(40, 12), ColorToPixel(clRed));
  EXPECT_EQ(screenPixel(150, 50), ColorToPixel(clRed));
  EXPECT_EQ(w->childAt(40, 25), backend::widgetOf(*late));
  EXPECT_EQ(w->childAt(40, 10), backend::widgetOf(*early));
  EXPECT_EQ(backend::widgetOf(*late)->text(), "late");
}

// Drawing outside painting (a wheel turned by a drag) is on the screen as soon as the drawing
// returns, with no paint in between, except where a push button lies over it: the button
// stays on top there.
TEST_F(ButtonsTest, DrawingOutsidePaintingIsShownAtOnceAndButtonsStayOnTop) {
  auto* probe = new Probe(form, clRed);
  probe->setParent(form);
  probe->SetBounds(0, 0, 200, 120);
  addButton("over", 60, 0);  // x 8..82, y 60..84
  show();
  const uint32_t buttonPixel = screenPixel(40, 70);
  ASSERT_NE(buttonPixel, ColorToPixel(clRed));
  const int paints = probe->paints;

  probe->Canvas().Brush().setColor(clYellow);
  probe->Canvas().FillRect({100, 10, 150, 40});  // clear of the button
  EXPECT_EQ(screenPixel(120, 20), ColorToPixel(clYellow));
  EXPECT_EQ(screenPixel(160, 20), ColorToPixel(clRed));

  probe->Canvas().Brush().setColor(clLime);
  probe->Canvas().FillRect({0, 50, 200, 100});  // under the button
  Application->ProcessMessages();
  EXPECT_EQ(screenPixel(150, 70), ColorToPixel(clLime));
  EXPECT_EQ(screenPixel(40, 70), buttonPixel);
  EXPECT_EQ(probe->paints, paints);
}

TEST_F(ButtonsTest, ButtonFontFollowsTheFormUntilSetItself) {
  TButton* b = addButton("b", 8, 0);
  form->Font().setHeight(-20);
  EXPECT_EQ(b->Font().Height(), -20);
  EXPECT_EQ(backend::widgetOf(*b)->font().pixelSize(), 20);
  b->Font().setHeight(-9);
  form->Font().setHeight(-30);
  EXPECT_FALSE(b->ParentFont());
  EXPECT_EQ(backend::widgetOf(*b)->font().pixelSize(), 9);
}

// ---- pointer ----

TEST_F(FormsTest, PointerEventsReachTheControlUnderThemAndFollowTheCapture) {
  auto* probe = new Probe(form, clRed);
  probe->setParent(form);
  probe->SetBounds(40, 50, 100, 60);
  auto* other = new Probe(form, clBlue);
  other->setParent(form);
  other->SetBounds(200, 50, 100, 60);
  QWidget* w = show();
  QWindow* win = w->windowHandle();

  QTest::mouseMove(win, QPoint(50, 60));
  probe->calls.clear();
  QTest::mousePress(win, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 60));
  EXPECT_EQ(Input().CaptureControl(), probe);
  // Held outside the window and over the other control: still the captured one.
  QTest::mouseMove(win, QPoint(-20, 500));
  QTest::mouseMove(win, QPoint(210, 60));
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(210, 60));
  EXPECT_EQ(Input().CaptureControl(), nullptr);
  QTest::mouseMove(win, QPoint(220, 70));

  const std::vector<MouseCall> expected{{"down", mbLeft, ssShift | ssLeft, 10, 10},
                                        {"move", mbLeft, ssLeft, -60, 450},
                                        {"move", mbLeft, ssLeft, 170, 10},
                                        {"up", mbLeft, 0, 170, 10}};
  EXPECT_EQ(probe->calls, expected);
  EXPECT_EQ(other->calls, (std::vector<MouseCall>{{"move", mbLeft, 0, 20, 20}}));
}

TEST_F(FormsTest, ButtonsAndModifiersMapToShiftStates) {
  auto* probe = new Probe(form, clRed);
  probe->setParent(form);
  probe->SetBounds(0, 0, 100, 100);
  show();
  struct Case {
    Qt::MouseButton button;
    Qt::MouseButtons held;
    Qt::KeyboardModifiers mods;
    TMouseButton expectedButton;
    TShiftState expectedShift;
  };
  const Case cases[] = {
      {Qt::LeftButton, Qt::LeftButton, {}, mbLeft, ssLeft},
      {Qt::RightButton, Qt::RightButton, Qt::ControlModifier, mbRight, ssRight | ssCtrl},
      {Qt::MiddleButton, Qt::MiddleButton | Qt::LeftButton, Qt::AltModifier, mbMiddle,
       ssMiddle | ssLeft | ssAlt},
      {Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, mbLeft,
       ssLeft | ssShift | ssCtrl},
  };
  for (const Case& c : cases) {
    probe->calls.clear();
    sendMouse(QEvent::MouseButtonPress, {5, 6}, c.button, c.held, c.mods);
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->calls[0], (MouseCall{"down", c.expectedButton, c.expectedShift, 5, 6}));
    sendMouse(QEvent::MouseButtonRelease, {5, 6}, c.button, Qt::NoButton);
  }
  probe->calls.clear();
  sendMouse(QEvent::MouseButtonDblClick, {7, 8}, Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(probe->calls.size(), 1u);
  EXPECT_EQ(probe->calls[0], (MouseCall{"down", mbLeft, ssLeft | ssDouble, 7, 8}));
  EXPECT_EQ(Input().CaptureControl(), probe);
}

// Ways the capture is lost while a control holds it; each sends the control a left release.
struct CaptureLoss {
  const char* name;
  std::function<void(FormsTest&, QWidget*)> lose;
};

void PrintTo(const CaptureLoss& c, std::ostream* os) {
  *os << c.name;
}

class CaptureLossTest : public FormsTest, public ::testing::WithParamInterface<CaptureLoss> {};

TEST_P(CaptureLossTest, ReleasesTheCaptureAndEndsTheControlsDrag) {
  auto* probe = new Probe(form, clRed);
  probe->setParent(form);
  probe->SetBounds(40, 50, 100, 60);
  QWidget* w = show();
  sendMouse(QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton, Qt::LeftButton);
  sendMouse(QEvent::MouseMove, {70, 65}, Qt::NoButton, Qt::LeftButton);
  ASSERT_EQ(Input().CaptureControl(), probe);

  GetParam().lose(*this, w);
  EXPECT_EQ(Input().CaptureControl(), nullptr);
  ASSERT_FALSE(probe->calls.empty());
  EXPECT_EQ(probe->calls.back(), (MouseCall{"up", mbLeft, 0, 30, 15}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CaptureLossTest,
    ::testing::Values(CaptureLoss{"Deactivate",
                                  [](FormsTest&, QWidget* w) {
                                    QEvent e(QEvent::WindowDeactivate);
                                    QApplication::sendEvent(w, &e);
                                  }},
                      CaptureLoss{"MessageBox",
                                  [](FormsTest&, QWidget*) {
                                    QTimer::singleShot(0, [] {
                                      if (QWidget* box = QApplication::activeModalWidget())
                                        box->close();
                                    });
                                    ShowMessage("note");
                                  }},
                      CaptureLoss{
                          "Error",
                          [](FormsTest& fx, QWidget*) {
                            auto* thrower = static_cast<Probe*>(Input().CaptureControl());
                            thrower->throwOnMove = true;
                            // The move goes nowhere new: the release comes at the same point.
                            fx.sendMouse(QEvent::MouseMove, {70, 65}, Qt::NoButton, Qt::LeftButton);
                            thrower->calls.erase(thrower->calls.end() - 2);  // the failed move
                          }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FormsTest, CursorIsThatOfTheControlUnderThePointer) {
  auto* probe = new Probe(form, clRed);
  probe->setParent(form);
  probe->SetBounds(40, 50, 100, 60);
  QWidget* w = show();
  const std::pair<TCursor, Qt::CursorShape> cases[] = {
      {crHandPoint, Qt::PointingHandCursor},
      {crCross, Qt::CrossCursor},
      {crIBeam, Qt::IBeamCursor},
      {crHourGlass, Qt::WaitCursor},
      {crSizeAll, Qt::SizeAllCursor},
      {crDefault, Qt::ArrowCursor},
      {crArrow, Qt::ArrowCursor},
  };
  for (const auto& [cursor, shape] : cases) {
    probe->setCursor(cursor);
    sendMouse(QEvent::MouseMove, {300, 200}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    sendMouse(QEvent::MouseMove, {60, 70}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w->cursor().shape(), shape) << "cursor " << cursor;
  }
}

TEST_F(FormsTest, IdleSendsEnterAndLeaveForTheControlUnderThePointer) {
  auto* probe = new Probe(form, clRed);
  probe->setParent(form);
  probe->SetBounds(40, 50, 100, 60);
  probe->setCursor(crHandPoint);
  QWidget* w = show();

  QCursor::setPos(w->mapToGlobal(QPoint(60, 70)));
  Application->Idle();
  EXPECT_EQ(probe->enters, 1);
  EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
  Application->Idle();
  EXPECT_EQ(probe->enters, 1);
  EXPECT_EQ(probe->leaves, 0);

  QCursor::setPos(w->mapToGlobal(QPoint(300, 200)));
  Application->Idle();
  EXPECT_EQ(probe->leaves, 1);
  QCursor::setPos(w->mapToGlobal(QPoint(60, 70)));
  Application->Idle();
  QCursor::setPos(QPoint(1500, 850));  // off the window
  Application->Idle();
  EXPECT_EQ(probe->enters, 2);
  EXPECT_EQ(probe->leaves, 2);
}

// A control whose leave handler frees another form.
class FreeingOnLeave : public Probe {
 public:
  using Probe::Probe;
  TForm* victim = nullptr;

 protected:
  void CMMouseLeave(TMessage& m) override {
    Probe::CMMouseLeave(m);
    if (victim) std::exchange(victim, nullptr)->Free();
  }
};

TEST_F(FormsTest, IdleLetsTheLeaveHandlerFreeTheFormThePointerMovedTo) {
  auto* probe = new FreeingOnLeave(form, clRed);
  probe->setParent(form);
  probe->SetBounds(40, 50, 100, 60);
  QWidget* w = show();
  auto* other = new TForm(Application);
  other->SetBounds(600, 80, 200, 200);
  other->Show();
  QWidget* otherWidget = backend::widgetOf(*other);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(otherWidget));
  QCursor::setPos(otherWidget->mapToGlobal(QPoint(50, 50)));
  Application->Idle();
  ASSERT_EQ(Input().MouseControl(), other) << "the pointer is found over the other form";
  QCursor::setPos(w->mapToGlobal(QPoint(60, 70)));
  Application->Idle();
  ASSERT_EQ(probe->enters, 1);

  probe->victim = other;
  const int forms = Application->ComponentCount();
  QCursor::setPos(otherWidget->mapToGlobal(QPoint(50, 50)));
  Application->Idle();  // the cursor of the freed form is left alone
  EXPECT_EQ(probe->leaves, 1);
  EXPECT_EQ(Application->ComponentCount(), forms - 1);
  EXPECT_EQ(Input().MouseControl(), nullptr);
}

// ---- errors ----

// Entry points from the window system, each made to fail once.
struct FailingEntry {
  const char* name;
  const char* message;
  std::function<void(FormsTest&, Probe&, TButton&)> arm;
  std::function<void(FormsTest&, Probe&, TButton&)> trigger;
};

struct ThrowingClick {
  void Click(TObject*) { throw std::runtime_error("click failed"); }
};
ThrowingClick throwingClick;

void PrintTo(const FailingEntry& e, std::ostream* os) {
  *os << e.name;
}

class ErrorTest : public FormsTest, public ::testing::WithParamInterface<FailingEntry> {};

TEST_P(ErrorTest, ErrorIsReportedOnceAndTheLoopGoesOn) {
  auto* probe = new Probe(form, clRed);
  probe->setParent(form);
  probe->SetBounds(40, 50, 100, 60);
  auto* button = new TButton(form);
  button->setParent(form);
  button->SetBounds(200, 200, 75, 25);
  ClickSink clicks;
  show();
  GetParam().arm(*this, *probe, *button);

  int steps = 0;
  QTimer::singleShot(0, [&] {
    ++steps;
    GetParam().trigger(*this, *probe, *button);
  });
  QTimer::singleShot(20, [&] {
    ++steps;
    // Still running: a later click reaches its handler.
    button->setOnClick(method<&ClickSink::Click>(&clicks));
    QTest::mouseClick(backend::widgetOf(*button), Qt::LeftButton);
    form->Close();
  });
  Application->Run();

  EXPECT_EQ(steps, 2);
  EXPECT_EQ(errors.messages, std::vector<std::string>{GetParam().message});
  EXPECT_EQ(clicks.senders, std::vector<TObject*>{button});
  EXPECT_EQ(Input().CaptureControl(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ErrorTest,
    ::testing::Values(
        FailingEntry{
            "MouseMove", "move failed",
            [](FormsTest&, Probe& p, TButton&) { p.throwOnMove = true; },
            [](FormsTest& fx, Probe&, TButton&) {
              fx.sendMouse(QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton, Qt::LeftButton);
              fx.sendMouse(QEvent::MouseMove, {55, 60}, Qt::NoButton, Qt::LeftButton);
            }},
        FailingEntry{"Paint", "paint failed",
                     [](FormsTest&, Probe& p, TButton&) { p.throwOnPaint = true; },
                     [](FormsTest&, Probe& p, TButton&) {
                       p.Invalidate();
                       QTimer::singleShot(5, [&p] { p.throwOnPaint = false; });
                     }},
        FailingEntry{"Click", "click failed",
                     [](FormsTest&, Probe&, TButton& b) {
                       b.setOnClick(method<&ThrowingClick::Click>(&throwingClick));
                     },
                     [](FormsTest&, Probe&, TButton& b) {
                       QTest::mouseClick(backend::widgetOf(b), Qt::LeftButton);
                     }},
        FailingEntry{"Idle", "enter failed",
                     [](FormsTest&, Probe& p, TButton&) { p.throwOnEnter = true; },
                     [](FormsTest& fx, Probe&, TButton&) {
                       QCursor::setPos(backend::widgetOf(*fx.form)->mapToGlobal(QPoint(60, 70)));
                     }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FormsTest, ErrorDuringADragCancelsTheCaptureBeforeItIsReported) {
  auto* probe = new Probe(form, clRed);
  probe->setParent(form);
  probe->SetBounds(40, 50, 100, 60);
  probe->throwOnMove = true;
  show();
  struct CaptureAtReport {
    TControl* capture = reinterpret_cast<TControl*>(1);
    void Handle(TObject*, const std::exception&) { capture = Input().CaptureControl(); }
  } seen;
  Application->OnException = method<&CaptureAtReport::Handle>(&seen);
  sendMouse(QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton, Qt::LeftButton);
  sendMouse(QEvent::MouseMove, {55, 60}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(seen.capture, nullptr);
  EXPECT_EQ(probe->calls.back().kind, "up");
}

// ---- shutdown ----

class LoggingForm : public TForm {
 public:
  explicit LoggingForm(TComponent* owner) : TForm(owner) {
    Handlers().add<&LoggingForm::FormDestroy>("FormDestroy", this);
    setOnDestroy(method<&LoggingForm::FormDestroy>(this));
  }
  ~LoggingForm() override { log->push_back("~form"); }

  void FormDestroy(TObject*) {
    log->push_back("OnDestroy visible=" + std::to_string(backend::widgetOf(*this)->isVisible()) +
                   " controls=" + std::to_string(ControlCount()));
    delete freed;
  }

  std::vector<std::string>* log = nullptr;
  Probe* freed = nullptr;
};

TEST(ShutdownTest, HidesThenRunsOnDestroyThenDestroysTheRestOnce) {
  std::vector<std::string> log;
  LoggingForm* f = nullptr;
  Application->CreateForm(f);
  ASSERT_EQ(Application->MainForm(), f);
  f->log = &log;
  for (const char* name : {"a", "b", "c"}) {
    auto* p = new Probe(f, clRed, &log, name);
    p->setParent(f);
    p->SetBounds(0, 0, 10, 10);
    if (std::string(name) == "b") f->freed = p;
  }
  // A child owned elsewhere still goes with its parent window.
  TComponent keeper(nullptr);
  auto* foreign = new Probe(&keeper, clRed, &log, "foreign");
  foreign->setParent(f);

  QTimer::singleShot(0, [f] { backend::widgetOf(*f)->close(); });
  Application->Run();
  EXPECT_TRUE(backend::widgetOf(*f)->isVisible());  // closing ends the loop, destroys nothing
  log.clear();                                      // the paints of the shown window

  Application->Shutdown();
  EXPECT_EQ(log, (std::vector<std::string>{"OnDestroy visible=0 controls=4", "~b", "~form",
                                           "~foreign", "~c", "~a"}));
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_EQ(keeper.ComponentCount(), 0);
}

TEST(ShutdownTest, AnErrorInOnDestroyIsReportedAndDestructionGoesOn) {
  struct Thrower {
    void Destroy(TObject*) { throw Exception("destroy failed"); }
  } thrower;
  ErrorSink errors;
  Application->OnException = method<&ErrorSink::Handle>(&errors);
  std::vector<std::string> log;
  TForm* f = nullptr;
  Application->CreateForm(f);
  f->setOnDestroy(method<&Thrower::Destroy>(&thrower));
  (new Probe(f, clRed, &log, "child"))->setParent(f);
  Application->Shutdown();
  Application->OnException = {};
  EXPECT_EQ(errors.messages, std::vector<std::string>{"destroy failed"});
  EXPECT_EQ(log, std::vector<std::string>{"~child"});
}

// ---- published properties and registration ----

TEST(RegistryTest, StandardClassesAreRegisteredAndPublishTheirProperties) {
  Application->Initialize();
  TComponent owner(nullptr);
  for (const char* cls : {"TForm", "TLabel", "TButton"}) {
    TComponentFactory make = FindComponentClass(cls);
    ASSERT_NE(make, nullptr) << cls;
    TComponent* c = make(&owner);
    EXPECT_STREQ(c->ClassName(), cls);
    const PropertyTable& props = c->publishedProperties();
    for (const char* name : {"Name", "Left", "Width", "Font.Name", "Font.Height", "Font.Style",
                             "Font.Charset", "Font.Color", "Visible"})
      EXPECT_NE(props.find(name), nullptr) << cls << "." << name;
  }
}

TEST(RegistryTest, FontPropertiesWriteTheFontAndEndParentFont) {
  TForm form(nullptr);
  auto* label = new TLabel(&form);
  label->setParent(&form);
  const PropertyTable& props = label->publishedProperties();
  props.find("Font.Style")->set(*label, PropValue(int64_t{fsBold}));
  props.find("Font.Name")->set(*label, PropValue(std::string("Arial")));
  props.find("Font.Height")->set(*label, PropValue(int64_t{-16}));
  props.find("Font.Charset")->set(*label, PropValue(int64_t{ANSI_CHARSET}));
  EXPECT_EQ(label->Font().Style(), fsBold);
  EXPECT_EQ(label->Font().Name(), "Arial");
  EXPECT_EQ(label->Font().Height(), -16);
  EXPECT_EQ(label->Font().Charset(), ANSI_CHARSET);
  EXPECT_FALSE(label->ParentFont());
  form.Font().setHeight(-30);
  EXPECT_EQ(label->Font().Height(), -16);

  const PropInfo* color = form.publishedProperties().find("Color");
  ASSERT_NE(color->findIdent("clBtnFace"), nullptr);
  color->set(form, PropValue(color->findIdent("clWindowText")->value));
  EXPECT_EQ(form.Color(), clWindowText);
  ASSERT_NE(form.publishedProperties().find("OnDestroy"), nullptr);
  EXPECT_TRUE(form.publishedProperties()
                  .find("OnDestroy")
                  ->setEvent(form, std::any(TNotifyEvent(&form, [](void*, TObject*) {}))));
  EXPECT_TRUE(form.OnDestroy());
}

}  // namespace

// ---- freeing a form from its own events ----

// A windowless control whose pointer-move handler releases its form and then goes on
// using it, the way a handler may after it asked for the form to go.
class ReleasingControl : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TForm* form = nullptr;
  bool aliveAfterNestedMessages = false;
  void MouseMove(TShiftState, int, int) override {
    form->Release();
    form->Release();                 // twice: freed once
    Application->ProcessMessages();  // inside the event: nothing is freed here
    form->setCaption("still here");  // touches the form after the nested loop
    aliveAfterNestedMessages = form->Caption() == "still here";
  }
};

TEST(ReleaseTest, TheFormGoesOnceTheEventIsDoneWithOnDestroyRunOnce) {
  Application->Initialize();
  auto* form = new LoggingForm(Application);
  std::vector<std::string> log;
  form->log = &log;
  form->SetBounds(100, 80, 300, 200);
  auto* control = new ReleasingControl(form);
  control->setParent(form);
  control->SetBounds(0, 0, 100, 100);
  control->form = form;
  form->Show();
  QWidget* w = backend::widgetOf(*form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const int forms = Application->ComponentCount();

  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  EXPECT_TRUE(control->aliveAfterNestedMessages);
  EXPECT_EQ(Application->ComponentCount(), forms) << "freed inside the event";
  EXPECT_TRUE(log.empty());

  Application->ProcessMessages();  // outside every event: the released form goes
  EXPECT_EQ(Application->ComponentCount(), forms - 1);
  EXPECT_EQ(log, (std::vector<std::string>{"OnDestroy visible=0 controls=1", "~form"}));
  Application->ProcessMessages();
  Application->Idle();
  EXPECT_EQ(log.size(), 2u) << "freed once";
  Application->Shutdown();
}

// A released form that is freed another way first is not freed again; Idle frees the rest,
// and the main form released and freed leaves no main form behind.
TEST(ReleaseTest, FreedBeforeItsTurnOrFreedByIdle) {
  Application->Initialize();
  TForm* first = nullptr;
  Application->CreateForm(first);
  auto* second = new TForm(Application);
  auto* third = new TForm(Application);
  const int forms = Application->ComponentCount();
  second->Release();
  third->Release();
  second->Free();
  EXPECT_EQ(Application->ComponentCount(), forms - 1);
  first->Release();
  Application->Idle();
  EXPECT_EQ(Application->ComponentCount(), forms - 3);
  EXPECT_EQ(Application->MainForm(), nullptr);
  Application->Shutdown();
}

namespace {

std::vector<std::pair<QAccessible::Event, bool>>* gAccessibleEvents = nullptr;

// Each event the bridge sends: its type and whether it is about a windowless control (an
// interface with no object behind it).
void recordAccessible(QAccessibleEvent* e) {
  if (gAccessibleEvents)
    gAccessibleEvents->push_back(
        {e->type(), e->accessibleInterface() && !e->accessibleInterface()->object()});
}

// A push button freed on a shown form is a window to the end: its own widget tells screen
// readers it went, and the bridge makes up nothing for it. A label freed beside it is told of
// as the windowless control it is.
TEST_F(FormsTest, AFreedButtonIsToldOfAsAButtonAndALabelAsAWindowlessControl) {
  auto* button = new TButton(form);
  button->setParent(form);
  button->SetBounds(10, 10, 80, 30);
  auto* label = new TLabel(form);
  label->setParent(form);
  label->SetBounds(10, 60, 80, 20);
  label->setCaption("label");
  show();
  std::vector<std::pair<QAccessible::Event, bool>> events;
  gAccessibleEvents = &events;
  backend::setAccessibleEventSink(&recordAccessible);
  delete button;
  const auto afterButton = events;
  delete label;
  backend::setAccessibleEventSink(nullptr);
  gAccessibleEvents = nullptr;
  EXPECT_TRUE(afterButton.empty())
      << afterButton.size() << " events, the first of type " << int(afterButton.front().first);
  const std::vector<std::pair<QAccessible::Event, bool>> forLabel(
      events.begin() + afterButton.size(), events.end());
  EXPECT_EQ(
      forLabel,
      (std::vector<std::pair<QAccessible::Event, bool>>{{QAccessible::ObjectDestroyed, true}}));
}

}  // namespace

namespace {

// A windowless tab stop that uses the Up key and counts it.
class KeyProbe : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  int ups = 0;
  bool KeyDown(TKey key, TShiftState, bool) override {
    if (key != VK_UP) return false;
    ++ups;
    return true;
  }
};

bool onXcb() {
  return QGuiApplication::platformName() == "xcb";
}

// Makes w the active window: on xcb as a user would, through the X server (xdotool), else
// through Qt.
void activate(QWidget* w) {
  if (onXcb()) {
    const std::string command = "xdotool windowfocus --sync " + std::to_string(w->winId());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  } else {
    w->activateWindow();
  }
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Presses and releases a key in the active window: on xcb from the X server (xdotool), else
// through Qt.
void pressKey(QWidget* w, const char* xName, Qt::Key key) {
  if (onXcb()) {
    const std::string command = std::string("xdotool key ") + xName;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  } else {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(target, key);
  }
}

// Processes events until done() holds, for up to two seconds.
bool waitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) {
    Application->ProcessMessages();
    QTest::qWait(10);
  }
  return done();
}

// Two windows, each with a wheel-like tab stop: a Tab in the second takes the focus, and
// activating the first again gives it back to its control, whose keys then work.
TEST_F(FormsTest, AWindowActivatedAgainGivesTheFocusBackToItsControl) {
  auto* a = new KeyProbe(form);
  a->setParent(form);
  a->SetBounds(10, 10, 40, 40);
  a->setTabStop(true);
  QWidget* wa = show();
  activate(wa);
  ASSERT_TRUE(a->Focused());

  TForm* second = nullptr;
  Application->CreateForm(second);
  second->SetBounds(600, 80, 300, 200);
  auto* b = new KeyProbe(second);
  b->setParent(second);
  b->SetBounds(10, 10, 40, 40);
  b->setTabStop(true);
  auto* b2 = new KeyProbe(second);
  b2->setParent(second);
  b2->SetBounds(60, 10, 40, 40);
  b2->setTabStop(true);
  second->Show();
  QWidget* wb = backend::widgetOf(*second);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wb));
  activate(wb);
  pressKey(wb, "Tab", Qt::Key_Tab);
  ASSERT_TRUE(waitFor([&] { return b2->Focused(); }));
  EXPECT_EQ(Input().FocusedControlOf(*form), a);

  int restores = 0;
  struct Counter : TObject {
    int* n;
    void Restore(TWinControl*, TControl*) { ++*n; }
  } counter;
  counter.n = &restores;
  Input().OnFocusRestore = method<&Counter::Restore>(&counter);
  activate(wa);
  EXPECT_TRUE(waitFor([&] { return a->Focused(); }));
  EXPECT_GE(restores, 1);
  pressKey(wa, "Up", Qt::Key_Up);
  EXPECT_TRUE(waitFor([&] { return a->ups == 1; })) << "the key reached " << a->ups;
  EXPECT_EQ(b->ups + b2->ups, 0);
  Input().OnFocusRestore = {};
}

}  // namespace
