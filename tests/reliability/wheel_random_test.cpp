// SPDX-License-Identifier: MIT
// Randomized run of rotation buttons on two headless windows: property writes over full
// value ranges, sizes from nothing to a few thousand pixels, pointer input with all three
// buttons, enter and leave checks, drawing hooks that paint anywhere, parenting, re-parenting
// and freeing in any order. After every step an independent model of the wheels, the pointer
// capture and the mouse control is compared with what the objects report.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Harness.h"
#include "tests/support/Probes.h"
#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Input.h>

using namespace mirx;

namespace {

using reliability::Harness;

using Window = probes::RecordingWindow;

// What a wheel should hold, kept by rules written out here rather than by the control.
struct Model {
  // Cleared by kill(), while Entry::alive is cleared by the wheel's destructor. checkAll compares
  // the two, so a wheel that dies too early or outlives its free is noticed.
  bool alive = true;
  int owner = -1;   // window index, -1 for none
  int parent = -1;  // window index, -1 for none
  // The defaults here and below have to equal what a new control reports, because create() does
  // not write most of them and checkAll compares them at the end of the same step.
  int left = 0, top = 0, width = 30, height = 120;
  bool visible = true, enabled = true, designing = false;
  bool hasHook = true, hasEvents = true;
  Torientation orientation = orVertical;
  uint8_t borderwidth = 2;
  uint32_t bordercolor1 = 0x404040, bordercolor2 = 0x808080, BGcolor = 0xC0C0C0, notchColor = 0;
  uint8_t notchwidth = 5, notchSpacing = 5, pixelratio = 10, position = 0, maximum = 10;
  // 105 is simply the starting value. From the first write of maximum or pixelratio on, it is
  // ratio * (maximum + 1) - 1, which is 109 for 10 and 10.
  int32_t offset = 0, maxOffset = 105;
  bool dragging = false;
  // Held in 16 bits, like the coordinates the drag step works with. They mean something only while
  // dragging is true, and checkAll compares them only then.
  int16_t lastX = 0, lastY = 0;
};

// One wheel with its model and the log of the events it raised ("c<position>;", "p;" for a
// hook call, "e;", "l;"), compared after every step with the log the model expects.
class Entry : public TObject {
 public:
  explicit Entry(Harness& harness) : h(harness) {}
  Harness& h;
  // Not an owning pointer. The wheel dies by an explicit delete or along with its window, and
  // after that only the address is compared, in kill().
  TMirxRotationBtn* w = nullptr;
  bool alive = true;  // cleared by the wheel's destructor
  Model m;
  std::string events, expected;

  void Change(TObject* sender, uint8_t position) {
    h.truth(sender == w, "onChange sender");
    // The new position must already be stored when the handler runs, so a handler may read it back
    // from the wheel.
    h.eq(w->position(), position, "position when onChange runs");
    h.truth(w->FOffset() >= 0 && w->FOffset() <= w->FMaxOffset(), "offset in range at onChange");
    events += "c" + std::to_string(position) + ";";
  }
  void Enter(TObject* sender) {
    h.truth(sender == w, "OnEnter sender");
    events += "e;";
  }
  void Leave(TObject* sender) {
    h.truth(sender == w, "OnLeave sender");
    events += "l;";
  }
  void Paint(TObject* sender);
  // Sets all four handlers from the model's flags, so the flags must be up to date before the
  // call. An empty handler detaches the event.
  void bind() {
    w->setOnChange(m.hasEvents ? method<&Entry::Change>(this) : TRotationChange{});
    w->setOnEnter(m.hasEvents ? method<&Entry::Enter>(this) : TNotifyEvent{});
    w->setOnLeave(m.hasEvents ? method<&Entry::Leave>(this) : TNotifyEvent{});
    w->setOnButtonPaint(m.hasHook ? method<&Entry::Paint>(this) : TonButtonPaint{});
  }
  void expectPaint() {
    if (m.hasHook) expected += "p;";
  }
};

class TestWheel : public TMirxRotationBtn {
 public:
  // The wheel keeps a reference to its entry and writes to it when destroyed, so the entry must
  // outlive it. World never removes entries, which guarantees this and keeps ids valid.
  TestWheel(TComponent* owner, Entry& entry) : TMirxRotationBtn(owner), entry_(entry) {}
  ~TestWheel() override { entry_.alive = false; }

 private:
  Entry& entry_;
};

// The hook checks the canvas it is handed, then paints at random, far outside included.
void Entry::Paint(TObject* sender) {
  h.truth(sender == w, "hook sender");
  events += "p;";
  TBitmap* bm = w->Bitmap();
  h.truth(bm != nullptr, "bitmap exists in the hook");
  // Everything below dereferences the bitmap, so the hook stops here without one.
  if (!bm) return;
  h.eq(bm->Width(), w->Width(), "bitmap width in the hook");
  h.eq(bm->Height(), w->Height(), "bitmap height in the hook");
  TCanvas& c = bm->Canvas();
  // Only the low 24 bits are compared. The expected colour comes from the model, so code that
  // changes a colour must update the model before it calls the setter, since the hook runs inside
  // that call.
  h.eq(c.Brush().Color() & 0xFFFFFF, m.BGcolor & 0xFFFFFF, "hook brush colour");
  h.eq(c.Brush().Style(), bsSolid, "hook brush style");
  h.eq(c.Pen().Width(), 1, "hook pen width");
  h.eq(c.Pen().Color() & 0xFFFFFF, m.notchColor & 0xFFFFFF, "hook pen colour");
  const int W = bm->Width();
  const int H = bm->Height();
  // Up to three drawing steps share one canvas, so a pen mode set by one affects the next. The pen
  // and brush are not restored, which lets the checks above show whether they are set afresh for
  // each hook call.
  for (int n = h.uni(0, 3); n > 0; --n) {
    switch (h.uni(0, 6)) {
      case 0:
        c.Brush().setColor(h.colour());
        c.FillRect({h.coord(W), h.coord(H), h.coord(W), h.coord(H)});
        break;
      case 1: {
        // Straight lines. A 1-pixel copying pen draws them as spans, which may be as long
        // as they like; other pens walk them pixel by pixel, so those stay shorter.
        c.Pen().setColor(h.colour());
        c.Pen().setWidth(h.chance(0.7) ? 1 : h.uni(2, 4));
        const bool spans = c.Pen().Width() == 1 && c.Pen().Mode() == pmCopy;
        // Short range for the pixel-by-pixel pens: at most 20000 pixels beyond either edge.
        const auto at = [&](int length) {
          return spans ? h.coord(length) : h.uni(-20000, length + 20000);
        };
        const int x = at(W), y = at(H);
        c.MoveTo(x, y);
        if (h.chance(0.5)) {
          c.LineTo(at(W), y);
        } else {
          c.LineTo(x, at(H));
        }
        break;
      }
      case 2: {
        const int x = h.coord(W), y = h.coord(H);
        c.MoveTo(x, y);
        // Diagonals may start anywhere but run at most 60 pixels each way.
        c.LineTo(x + h.uni(-60, 60), y + h.uni(-60, 60));
        break;
      }
      case 3:
        c.setPixels(h.coord(W), h.coord(H), h.colour());
        break;
      case 4:
        c.Brush().setStyle(h.chance(0.5) ? bsSolid : bsClear);
        c.Rectangle(h.coord(W), h.coord(H), h.coord(W), h.coord(H));
        break;
      case 5:
        c.Pen().setMode(static_cast<TPenMode>(h.uni(0, 2)));
        break;
      case 6:
        if (h.chance(0.1)) c.TextOut(h.coord(W), h.coord(H), "0123");
        break;
    }
  }
  // Hooks should not write properties; one that does has its value stored without a
  // second redraw from inside this one.
  if (h.chance(0.02)) {
    // No extra "p;" is added to the expected log here, so a nested redraw would show up as one
    // hook call too many.
    const uint32_t v = h.colour();
    m.notchColor = v;
    w->setNotchColor(v);
  }
}

class World {
 public:
  explicit World(Harness& harness) : h(harness) {
    for (int i = 0; i < 2; ++i) makeWindow(i);
  }

  // The thresholds are weights out of 200: create takes 12 of them (6%), write 40 (20%) and
  // pointer 37. The check runs even when the chosen action found nothing to act on.
  void step() {
    h.nextStep();
    const int r = h.uni(0, 199);
    if (r < 12) {
      create();
    } else if (r < 18) {
      freeWheel();
    } else if (r < 58) {
      write();
    } else if (r < 70) {
      bounds();
    } else if (r < 78) {
      reparent();
    } else if (r < 88) {
      toggle();
    } else if (r < 125) {
      pointer();
    } else if (r < 150) {
      gesture();
    } else if (r < 160) {
      enterLeave();
    } else if (r < 170) {
      // The pointer wanders over the wheels, checked at every stop.
      for (int n = h.uni(2, 8); n > 0; --n) enterLeave();
    } else if (r < 182) {
      explicitRedraw();
    } else if (r < 192) {
      processPaints();
    } else if (r < 195) {
      cancelMode();
    } else if (r < 198) {
      resizeWindow();
    } else {
      freeWindow(h.uni(0, 1), true);
    }
    checkAll();
  }

  // Frees every window and every wheel still alive, in random order.
  void freeAll() {
    // Windows and wheels share one list of choices: window i is stored as -1 - i, so -1 and -2 are
    // windows, and values from 0 up are wheel ids. The list is rebuilt every round because freeing
    // a window can take several wheels with it.
    for (;;) {
      std::vector<int> choices;
      for (int i = 0; i < 2; ++i)
        if (win[i]) choices.push_back(-1 - i);
      for (Entry* e : live()) choices.push_back(idOf(e));
      if (choices.empty()) break;
      h.nextStep();
      const int c = choices[static_cast<size_t>(h.uni(0, static_cast<int>(choices.size()) - 1))];
      if (c < 0) {
        freeWindow(-1 - c, false);
      } else {
        Entry* e = entries[static_cast<size_t>(c)].get();
        h.note("free wheel " + std::to_string(c));
        // The destructor runs first, then the model follows. kill() uses the old pointer only as a
        // value to compare with.
        delete e->w;
        kill(*e);
      }
      checkAll();
    }
    h.truth(Input().CaptureControl() == nullptr, "no capture once everything is freed");
    h.truth(Input().MouseControl() == nullptr, "no mouse control once everything is freed");
  }

 private:
  Harness& h;
  Window* win[2] = {nullptr, nullptr};
  int winW[2] = {0, 0}, winH[2] = {0, 0};
  // Ids are indexes into entries. The order decides which wheel is hit first and is compared with
  // the window's own child order.
  std::vector<int> zorder[2];  // entry ids in each window's child order, lowest first
  std::vector<std::unique_ptr<Entry>> entries;
  // Set by a left press and cleared by a left release, by cancelMode or when the control is freed.
  // While it is set, it receives every pointer event, wherever the pointer is.
  TControl* capture = nullptr;  // model of the pointer capture
  TControl* mouse = nullptr;    // model of the control the pointer was last found over

  std::vector<Entry*> live() {
    std::vector<Entry*> v;
    for (auto& e : entries)
      if (e->m.alive) v.push_back(e.get());
    return v;
  }
  Entry* anyLive() {
    std::vector<Entry*> v = live();
    if (v.empty()) return nullptr;
    return v[static_cast<size_t>(h.uni(0, static_cast<int>(v.size()) - 1))];
  }
  int idOf(const Entry* e) const {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].get() == e) return static_cast<int>(i);
    return -1;
  }
  // Null for a window, for null and for a wheel that is gone, so callers use it to tell wheels
  // from windows.
  Entry* entryOf(const TControl* c) {
    for (auto& e : entries)
      if (e->m.alive && e->w == c) return e.get();
    return nullptr;
  }
  std::string name(const Entry& e) const { return "wheel " + std::to_string(idOf(&e)); }

  // Picks 0, 1, 2 and a negative size a tenth of the time each, 3 to 120 in three tenths, 120 to
  // 600 in two tenths and 1000 to 4000 in the last tenth.
  int size() {
    switch (h.uni(0, 9)) {
      case 0:
        return 0;
      case 1:
        return 1;
      case 2:
        return 2;
      case 3:
        return h.uni(-5, -1);
      case 4:
      case 5:
      case 6:
        return h.uni(3, 120);
      case 7:
      case 8:
        return h.uni(120, 600);
      default:
        return h.uni(1000, 4000);
    }
  }

  void makeWindow(int i) {
    // Windows have no owner, so freeWindow has to delete them.
    win[i] = new Window(nullptr);
    // The first two slots are the degenerate sizes 0 and 1, used a tenth of the time. Width and
    // height choose separately, so a window 1 pixel wide and 300 high can occur.
    const int ws[] = {0, 1, h.uni(50, 640), h.uni(300, 640)};
    const int hs[] = {0, 1, h.uni(50, 480), h.uni(300, 480)};
    winW[i] = h.chance(0.9) ? ws[h.uni(2, 3)] : ws[h.uni(0, 1)];
    winH[i] = h.chance(0.9) ? hs[h.uni(2, 3)] : hs[h.uni(0, 1)];
    win[i]->SetBounds(0, 0, winW[i], winH[i]);
  }

  // A wheel is gone: off its window's list, and no longer the capture or mouse control.
  void kill(Entry& e) {
    e.m.alive = false;
    // Goes by the wheel's own parent, because a wheel owned by a window being freed may sit in the
    // other window. The order of the remaining siblings is kept.
    if (e.m.parent >= 0) std::erase(zorder[e.m.parent], idOf(&e));
    if (capture == e.w) capture = nullptr;
    if (mouse == e.w) mouse = nullptr;
  }

  void create() {
    // At most 14 wheels live at once, which bounds the work of checkAll and of the repaints.
    if (live().size() >= 14) return;
    auto entry = std::make_unique<Entry>(h);
    Entry& e = *entry;
    // The entry is moved into the vector before the wheel exists, because idOf() needs it there.
    // The reference e stays valid since the heap object itself does not move.
    entries.push_back(std::move(entry));
    e.m.owner = h.uni(-1, 1);
    if (e.m.owner >= 0 && !win[e.m.owner]) e.m.owner = -1;
    // A wheel with neither owner nor parent is freed only by freeWheel or freeAll.
    e.w = new TestWheel(e.m.owner >= 0 ? win[e.m.owner] : nullptr, e);
    e.m.hasHook = h.chance(0.9);
    // Handlers are attached before setParent and SetBounds. Neither call adds to the expected log,
    // so an event raised by one of them fails the check at the end of the step.
    e.bind();
    e.m.parent = h.chance(0.85) ? h.uni(0, 1) : -1;
    if (e.m.parent >= 0 && !win[e.m.parent]) e.m.parent = -1;
    h.note("create " + name(e) + " owner " + std::to_string(e.m.owner) + " parent " +
           std::to_string(e.m.parent));
    if (e.m.parent >= 0) {
      e.w->setParent(win[e.m.parent]);
      zorder[e.m.parent].push_back(idOf(&e));
    }
    // Often stacked exactly over another wheel of the same window.
    Entry* below = nullptr;
    // The new wheel is already last in the list, so with more than one entry the front is certain
    // to be another wheel. Exact stacking puts the hit order to the test.
    if (e.m.parent >= 0 && zorder[e.m.parent].size() > 1 && h.chance(0.4))
      below = entries[static_cast<size_t>(zorder[e.m.parent].front())].get();
    if (below) {
      setBounds(e, below->m.left, below->m.top, below->m.width, below->m.height);
    } else if (h.chance(0.8)) {
      setBounds(e, h.uni(-40, spanW(e)), h.uni(-40, spanH(e)), h.uni(1, 200), h.uni(1, 400));
    }
  }

  void freeWheel() {
    Entry* e = anyLive();
    if (!e) return;
    h.note("free " + name(*e));
    // Deleting the wheel directly, while it may still have an owner, a parent, the capture or the
    // pointer over it, tests that it detaches itself from all of them.
    delete e->w;
    kill(*e);
  }

  // Frees window i with the wheels it parents and owns; during the run it comes back empty.
  void freeWindow(int i, bool remake) {
    if (!win[i]) return;
    h.note("free window " + std::to_string(i));
    // Gathered before the delete, because a wheel may be tied to the window as child, as component
    // or as both, and each must be marked dead exactly once.
    std::vector<Entry*> doomed;
    for (Entry* e : live())
      if (e->m.parent == i || e->m.owner == i) doomed.push_back(e);
    delete win[i];
    for (Entry* e : doomed) kill(*e);
    // Compared before win[i] is set to null, while the old address is still at hand.
    if (capture == win[i]) capture = nullptr;
    if (mouse == win[i]) mouse = nullptr;
    win[i] = nullptr;
    zorder[i].clear();
    if (remake) makeWindow(i);
  }

  // Where a wheel's corner may go so that it is often on its window.
  int spanW(const Entry& e) const {
    // Taking off 10 pixels keeps the right-most corner at least that far inside a window of normal
    // size. Wheels without a window use a fixed range.
    return e.m.parent >= 0 ? std::max(winW[e.m.parent] - 10, 0) : 600;
  }
  int spanH(const Entry& e) const {
    return e.m.parent >= 0 ? std::max(winH[e.m.parent] - 10, 0) : 440;
  }

  void setBounds(Entry& e, int left, int top, int width, int height) {
    // Keep the pictures to a size that redraws quickly.
    if (int64_t{std::max(width, 0)} * std::max(height, 0) > 400000) {
      if (width > height) {
        height = h.uni(0, 60);
      } else {
        width = h.uni(0, 60);
      }
    }
    e.m.left = left;
    e.m.top = top;
    // The model clamps negative sizes to 0, while SetBounds below gets the raw values, so the
    // control's own clamping is tested.
    e.m.width = std::max(width, 0);
    e.m.height = std::max(height, 0);
    e.w->SetBounds(left, top, width, height);
  }

  void bounds() {
    Entry* e = anyLive();
    if (!e) return;
    // One time in ten the corner goes far off any window, up to 30000 pixels away.
    const int left = h.chance(0.9) ? h.uni(-100, spanW(*e)) : h.uni(-30000, 30000);
    const int top = h.chance(0.9) ? h.uni(-100, spanH(*e)) : h.uni(-30000, 30000);
    const int width = size(), height = size();
    h.note("bounds " + name(*e) + " " + std::to_string(left) + "," + std::to_string(top) + " " +
           std::to_string(width) + "x" + std::to_string(height));
    setBounds(*e, left, top, width, height);
  }

  void write() {
    Entry* e = anyLive();
    if (!e) return;
    Model& m = e->m;
    TMirxRotationBtn& w = *e->w;
    const int which = h.uni(0, 10);
    const uint32_t colour = h.colour();
    // Small ratios make position steps frequent.
    const uint8_t v = which == 10 && h.chance(0.5) ? static_cast<uint8_t>(h.uni(0, 20)) : h.byte();
    h.note("write " + name(*e) + " property " + std::to_string(which) + " value " +
           std::to_string(which >= 1 && which <= 4 ? colour : v));
    // Every property write is expected to call the hook exactly once, even if the value is the
    // same or the wheel is hidden or has no window. None is expected to raise onChange.
    e->expectPaint();
    switch (which) {
      case 0: {
        const Torientation o = v & 1 ? orVertical : orHorizontal;
        // The longer side follows the axis: 30 by 120 set to horizontal becomes 120 by 30, and a
        // square stays as it is. This also holds when the orientation does not change, so a 200 by
        // 50 vertical wheel set to vertical again becomes 50 by 200.
        if ((o == orHorizontal && m.width < m.height) || (o == orVertical && m.height < m.width))
          std::swap(m.width, m.height);
        m.orientation = o;
        w.setOrientation(o);
        break;
      }
      case 1:
        m.bordercolor1 = colour;
        w.setBordercolor1(colour);
        break;
      case 2:
        m.bordercolor2 = colour;
        w.setBordercolor2(colour);
        break;
      case 3:
        // Stored before the setter runs, because the hook called from inside it compares the brush
        // with this value.
        m.BGcolor = colour;
        w.setBGcolor(colour);
        break;
      case 4:
        m.notchColor = colour;
        w.setNotchColor(colour);
        break;
      case 5:
        m.notchwidth = v;
        w.setNotchwidth(v);
        break;
      case 6:
        m.notchSpacing = v;
        w.setNotchSpacing(v);
        break;
      case 7:
        // The border must be less than half the width, otherwise it becomes 0: at width 30, 14 is
        // kept and 15 gives 0. The rule applies only at the write, so a later resize leaves the
        // stored value alone.
        m.borderwidth = v < static_cast<unsigned>(m.width) / 2 ? v : 0;
        w.setBorderwidth(v);
        break;
      case 8:
        // The position is not limited to maximum. Writing 200 with ratio 10 gives offset 2000 even
        // if maxOffset is 109, and the next drag step clamps it back into range.
        m.position = v;
        m.offset = int32_t{v} * m.pixelratio;
        w.setPosition(v);
        break;
      case 9:
        m.maximum = v;
        // Lowering maximum below the position pulls position and offset down with it. Otherwise
        // both stay, including an offset partway through a position.
        if (v < m.position) {
          m.position = v;
          m.offset = int32_t{v} * m.pixelratio;
        }
        // The top offset is the last one that still divides to maximum: ratio 10 and maximum 4
        // give 49, and 49 / 10 is 4. The sum is done in int, so 255 + 1 does not wrap.
        m.maxOffset = int32_t{m.pixelratio} * (v + 1) - 1;
        w.setMaximum(v);
        break;
      case 10:
        // A ratio of 0 is stored as 1, which keeps the drag step's divisor.
        m.pixelratio = v == 0 ? 1 : v;
        // The offset returns to the start of the current position: position 3 at offset 37 with
        // ratio 10 becomes offset 12 when the ratio turns to 4.
        m.offset = int32_t{m.position} * m.pixelratio;
        m.maxOffset = int32_t{m.pixelratio} * (m.maximum + 1) - 1;
        w.setPixelratio(v);
        break;
    }
  }

  void reparent() {
    Entry* e = anyLive();
    if (!e) return;
    int j = h.chance(0.1) ? -1 : h.uni(0, 1);
    if (j >= 0 && !win[j]) j = -1;
    h.note("parent " + name(*e) + " to " + std::to_string(j));
    // A real change puts the wheel on top of its new window's order, while setting the same parent
    // again must leave the order alone. Capture and dragging are untouched, so a wheel moved in
    // mid-drag is expected to keep both.
    if (j != e->m.parent) {
      if (e->m.parent >= 0) std::erase(zorder[e->m.parent], idOf(e));
      if (j >= 0) zorder[j].push_back(idOf(e));
      e->m.parent = j;
    }
    e->w->setParent(j >= 0 ? win[j] : nullptr);
  }

  void toggle() {
    Entry* e = anyLive();
    if (!e) return;
    // No case expects a hook call or an event. Hiding or disabling a wheel is also expected to
    // leave a drag and the capture in place.
    const int which = h.uni(0, 4);
    h.note("toggle " + std::to_string(which) + " of " + name(*e));
    switch (which) {
      case 0:
        e->m.visible = h.chance(0.7);
        e->w->setVisible(e->m.visible);
        break;
      case 1:
        e->m.enabled = h.chance(0.7);
        e->w->setEnabled(e->m.enabled);
        break;
      case 2:
        e->m.designing = h.chance(0.3);
        e->w->setDesigning(e->m.designing);
        break;
      case 3:
        e->m.hasHook = h.chance(0.8);
        e->bind();
        break;
      case 4:
        e->m.hasEvents = h.chance(0.8);
        e->bind();
        break;
    }
  }

  // The topmost visible windowless child of window i at p, enabled ones only unless
  // allowDisabled.
  Entry* hit(int i, TPoint p, bool allowDisabled) {
    // Walks from the top of the child order down, so the first match is the wheel that covers the
    // others.
    for (auto it = zorder[i].rbegin(); it != zorder[i].rend(); ++it) {
      Entry* e = entries[static_cast<size_t>(*it)].get();
      if (!e->m.visible || (!e->m.enabled && !allowDisabled)) continue;
      // Right and bottom edges are exclusive: a wheel at 10 with width 30 is hit from 10 to 39,
      // and one with a zero side is never hit.
      if (p.X >= e->m.left && p.X < e->m.left + e->m.width && p.Y >= e->m.top &&
          p.Y < e->m.top + e->m.height)
        return e;
    }
    return nullptr;
  }

  // A point on or just around one of window i's wheels.
  TPoint wheelPoint(int i) {
    // Without wheels this and pointerPoint may call each other several times. Each round ends the
    // chain with a chance of seven in ten, since only draws 5 to 7 come back here.
    if (zorder[i].empty()) return pointerPoint(i);
    const Entry& e = *entries[static_cast<size_t>(
        zorder[i][static_cast<size_t>(h.uni(0, static_cast<int>(zorder[i].size()) - 1))])];
    // Reaches 3 pixels past every edge, so both sides of the hit boundary are tried.
    return {e.m.left + h.uni(-3, e.m.width + 2), e.m.top + h.uni(-3, e.m.height + 2)};
  }

  TPoint pointerPoint(int i) {
    const int r = h.uni(0, 9);
    if (r < 5) return {h.uni(-2, winW[i] + 1), h.uni(-2, winH[i] + 1)};
    if (r < 8) return wheelPoint(i);
    return {h.coord(winW[i]), h.coord(winH[i])};
  }

  void dragStep(Entry& e, int x, int y) {
    Model& m = e.m;
    if (!m.dragging) return;
    const int16_t nx = static_cast<int16_t>(x);
    const int16_t ny = static_cast<int16_t>(y);
    // The difference wraps in 16 bits, so a small move across the limit stays small: from 32760 to
    // 32770, stored as -32766, the raw difference is -65526 and the result is 10.
    const int16_t dx = static_cast<int16_t>(nx - m.lastX);
    const int16_t dy = static_cast<int16_t>(ny - m.lastY);
    m.lastX = nx;
    m.lastY = ny;
    // Vertical wheels count upwards: moving the pointer up 5 pixels gives dy = -5 and adds 5 to
    // the offset. The 64-bit sum cannot overflow before it is clamped.
    const int64_t sum = int64_t{m.offset} + (m.orientation == orHorizontal ? dx : -dy);
    m.offset = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::max(m.maxOffset, 0)));
    const uint8_t low = static_cast<uint8_t>((m.offset / m.pixelratio) & 0xFF);
    // At most one onChange per move, however many positions were crossed, and it comes before the
    // redraw. Offset 37 with ratio 10 moved by 5 becomes 42, which logs "c4;p;".
    if (low != m.position) {
      m.position = low;
      if (m.hasEvents) e.expected += "c" + std::to_string(low) + ";";
    }
    // Each move during a drag redraws, even when the offset is already at its limit and does not
    // change.
    e.expectPaint();
  }

  void pointer() {
    const int i = h.uni(0, 1);
    if (!win[i]) return;
    // Three in ten are presses, five in ten moves and two in ten releases, with no pairing, so
    // releases without a press and repeated presses occur too.
    const int kind = h.uni(0, 9);
    pointerEvent(i,
                 kind < 3   ? 0
                 : kind < 8 ? 1
                            : 2,
                 static_cast<TMouseButton>(h.uni(0, 2)), pointerPoint(i));
  }

  // A press on a wheel, a few moves, mostly along its axis, and usually a release.
  void gesture() {
    const int i = h.uni(0, 1);
    if (!win[i] || zorder[i].empty()) return;
    const Entry& e = *entries[static_cast<size_t>(
        zorder[i][static_cast<size_t>(h.uni(0, static_cast<int>(zorder[i].size()) - 1))])];
    // The press point lies on the chosen wheel, but a sibling above it or an existing capture may
    // still take the event. pointerEvent works out who gets it.
    TPoint p{e.m.left + h.uni(0, std::max(e.m.width - 1, 0)),
             e.m.top + h.uni(0, std::max(e.m.height - 1, 0))};
    const TMouseButton b = static_cast<TMouseButton>(h.chance(0.7) ? mbLeft : h.uni(1, 2));
    pointerEvent(i, 0, b, p);
    for (int n = h.uni(1, 8); n > 0; --n) {
      const int along = h.chance(0.9) ? h.uni(-40, 40) : h.uni(-3000, 3000);
      const int across = h.uni(-10, 10);
      if (e.m.orientation == orHorizontal) {
        p = {p.X + along, p.Y + across};
      } else {
        p = {p.X + across, p.Y + along};
      }
      pointerEvent(i, 1, b, p);
    }
    // Some gestures end without a release and some release elsewhere, which leaves a capture or a
    // drag for later steps to run into.
    if (h.chance(0.85)) pointerEvent(i, 2, b, h.chance(0.8) ? p : pointerPoint(i));
  }

  void pointerEvent(int i, int k, TMouseButton b, TPoint p) {
    // The shift state is random and the model ignores it, so the wheel's behaviour must not depend
    // on it.
    const TShiftState shift = static_cast<TShiftState>(h.uni(0, 127));
    // The capture wins over the pointer's place, even if the event arrives through the other
    // window. Without one, disabled wheels are passed over and the event goes to what lies
    // beneath, down to the window itself.
    TControl* target = capture;
    if (!target) {
      Entry* e = hit(i, p, false);
      target = e ? static_cast<TControl*>(e->w) : win[i];
    }
    Entry* e = entryOf(target);
    // Windows lie at 0,0, so window coordinates less the wheel's corner are its own.
    const int x = e ? p.X - e->m.left : p.X;
    const int y = e ? p.Y - e->m.top : p.Y;
    const char* kinds[] = {"down", "move", "up"};
    h.note(std::string(kinds[k]) + " button " + std::to_string(b) + " at " + std::to_string(p.X) +
           "," + std::to_string(p.Y) + " in window " + std::to_string(i) + " to " +
           (e ? name(*e) : "a window"));
    if (k == 0) {
      // Only the left button captures, but any button starts a drag. A drag with another button
      // therefore sees only the moves that land on the wheel, and a release elsewhere leaves it
      // dragging.
      if (b == mbLeft) capture = target;
      if (e) {
        e->m.dragging = true;
        e->m.lastX = static_cast<int16_t>(x);
        e->m.lastY = static_cast<int16_t>(y);
      }
      win[i]->MouseDownAt(b, shift, p.X, p.Y);
    } else if (k == 1) {
      // Remembered before the move so that the checks below run only for a wheel that really took
      // a drag step.
      const bool dragging = e && e->m.dragging;
      if (e) dragStep(*e, x, y);
      win[i]->MouseMoveAt(shift, p.X, p.Y);
      if (dragging) {
        const TMirxRotationBtn& w = *e->w;
        h.truth(w.FOffset() >= 0 && w.FOffset() <= w.FMaxOffset(), "offset within the range");
        h.eq(w.position(), static_cast<uint8_t>((w.FOffset() / w.pixelratio()) & 0xFF),
             "position follows the offset");
        const TBitmap* bm = w.Bitmap();
        h.truth(bm && bm->Width() == w.Width() && bm->Height() == w.Height(),
                "bitmap has the wheel's size after a drag step");
      }
    } else {
      // Any button's release ends the drag of the wheel that receives it, but only the left one
      // gives up the capture. The target was found before this, so the captured wheel still gets
      // its release.
      if (b == mbLeft && capture) capture = nullptr;
      if (e) e->m.dragging = false;
      win[i]->MouseUpAt(b, shift, p.X, p.Y);
    }
  }

  void enterLeave() {
    Window* w = nullptr;
    std::optional<TPoint> p;
    int i = -1;
    // One time in five there is no window at all. A missing point with a window counts as outside
    // too, and both leave no control under the pointer.
    if (h.uni(0, 4) > 0) {
      i = h.uni(0, 1);
      w = win[i];
      if (w && h.chance(0.9)) p = h.chance(0.5) ? pointerPoint(i) : wheelPoint(i);
    }
    TControl* found = nullptr;
    if (w && p && p->X >= 0 && p->Y >= 0 && p->X < winW[i] && p->Y < winH[i]) {
      // Unlike presses and moves, enter and leave also count disabled wheels.
      Entry* e = hit(i, *p, true);
      found = e ? static_cast<TControl*>(e->w) : w;
    }
    h.note("check enter/leave in window " + std::to_string(i) +
           (p ? " at " + std::to_string(p->X) + "," + std::to_string(p->Y) : " outside"));
    if (found != mouse) {
      TControl* previous = mouse;
      // Updated even when a capture or design mode silences the events, so a later check starts
      // from the true place and no missed enter is made up for.
      mouse = found;
      // While something is captured, only that control hears of enter and leave. A freed wheel was
      // already taken out of mouse by kill(), so it is never sent a leave.
      if (previous && (!capture || previous == capture))
        if (Entry* e = entryOf(previous); e && !e->m.designing && e->m.hasEvents)
          e->expected += "l;";
      if (found && (!capture || found == capture))
        if (Entry* e = entryOf(found); e && !e->m.designing && e->m.hasEvents) e->expected += "e;";
    }
    Input().CheckMouseEnterLeave(w, p);
  }

  // Redraws one wheel and compares its window's surface with a snapshot: only the wheel's
  // rectangle may change, and when shown it holds the bitmap.
  void explicitRedraw() {
    Entry* e = anyLive();
    if (!e) return;
    h.note("redraw " + name(*e));
    Window* parent = e->m.parent >= 0 ? win[e->m.parent] : nullptr;
    std::vector<uint32_t> before;
    TBitmap* surface = parent ? &parent->Surface() : nullptr;
    const int sw = surface ? surface->Width() : 0;
    const int sh = surface ? surface->Height() : 0;
    // One block copy takes the whole surface, which relies on the rows lying next to each other in
    // memory. An empty surface leaves the snapshot empty and skips the pixel comparison.
    if (surface && sw > 0 && sh > 0)
      before.assign(surface->ScanLine(0), surface->ScanLine(0) + size_t(sw) * size_t(sh));
    // Cleared so that the list checked at the end holds only what this redraw reports.
    if (parent) parent->shown.clear();
    e->expectPaint();
    e->w->Redraw();
    const TBitmap* bm = e->w->Bitmap();
    // The bitmap is expected even for a hidden wheel or one without a window, since Redraw draws
    // into it first.
    h.truth(bm && bm->Width() == e->m.width && bm->Height() == e->m.height,
            "bitmap has the wheel's size after a redraw");
    if (!parent || before.empty() || !bm) return;
    const TRect rect = Bounds(e->m.left, e->m.top, e->m.width, e->m.height);
    const TRect onSurface = rect.Intersect({0, 0, sw, sh});
    long outsideChanged = 0, insideWrong = 0;
    for (int y = 0; y < sh; ++y) {
      const uint32_t* row = surface->ScanLine(y);
      for (int x = 0; x < sw; ++x) {
        const uint32_t old = before[size_t(y) * size_t(sw) + size_t(x)];
        if (!onSurface.Contains({x, y})) {
          if (row[x] != old) ++outsideChanged;
        } else {
          // A visible wheel must show its bitmap in full, even where a sibling lies above it,
          // because an explicit redraw paints straight over siblings. A hidden one must leave the
          // pixels alone.
          const uint32_t want = e->m.visible ? bm->ScanLine(y - rect.Top)[x - rect.Left] : old;
          if (row[x] != want) ++insideWrong;
        }
      }
    }
    h.eq(outsideChanged, 0L, "pixels changed outside the wheel's rectangle by its redraw");
    h.eq(insideWrong, 0L, "pixels of the wheel's rectangle that differ from its bitmap");
    for (const TRect& r : parent->shown)
      h.truth(r.Intersect(onSurface) == r, "reported change lies within the wheel's rectangle");
  }

  void processPaints() {
    const int i = h.uni(0, 1);
    if (!win[i]) return;
    h.note("process paints of window " + std::to_string(i));
    // Copied before ProcessPaints, which empties it.
    const std::vector<TRect> region = win[i]->invalidRegion();
    for (int id : zorder[i]) {
      Entry& e = *entries[static_cast<size_t>(id)];
      const TRect r = Bounds(e.m.left, e.m.top, e.m.width, e.m.height);
      // One hook call per visible wheel that touches the region, however many parts it meets and
      // whether or not another wheel covers it.
      if (e.m.visible && std::any_of(region.begin(), region.end(),
                                     [&](const TRect& part) { return part.Intersects(r); }))
        e.expectPaint();
    }
    win[i]->shown.clear();
    win[i]->ProcessPaints();
    h.truth(win[i]->invalidRegion().empty(), "nothing left to paint");
    h.truth(win[i]->shown.empty(), "painting is not reported as drawing outside painting");
  }

  void cancelMode() {
    const int i = h.uni(0, 1);
    if (!win[i]) return;
    h.note("cancel mode of window " + std::to_string(i));
    if (capture) {
      Entry* e = entryOf(capture);
      // The window that holds the capture: the wheel's parent, or the captured window itself. A
      // captured wheel without a parent gives null and keeps its capture, whichever window is
      // cancelled.
      const TControl* top = e ? (e->m.parent >= 0 ? win[e->m.parent] : nullptr) : capture;
      if (top == win[i]) {
        if (e) e->m.dragging = false;
        capture = nullptr;
      }
    }
    win[i]->CancelMode();
  }

  void resizeWindow() {
    const int i = h.uni(0, 1);
    if (!win[i]) return;
    // Wheels keep their bounds when a window shrinks, so they may end up partly or wholly outside
    // it.
    winW[i] = h.chance(0.1) ? 0 : h.uni(1, 640);
    winH[i] = h.chance(0.1) ? 0 : h.uni(1, 480);
    h.note("resize window " + std::to_string(i));
    win[i]->SetBounds(0, 0, winW[i], winH[i]);
  }

  void checkAll() {
    for (auto& entry : entries) {
      Entry& e = *entry;
      h.eq(e.alive, e.m.alive, "wheel alive");
      // A wheel that is dead on either side is skipped, because its pointer may no longer be
      // valid.
      if (!e.m.alive || !e.alive) continue;
      const TMirxRotationBtn& w = *e.w;
      const Model& m = e.m;
      h.eq(w.Owner(), m.owner >= 0 ? static_cast<TComponent*>(win[m.owner]) : nullptr, "owner");
      h.eq(w.Parent(), m.parent >= 0 ? static_cast<TWinControl*>(win[m.parent]) : nullptr,
           "parent");
      h.eq(w.BoundsRect(), Bounds(m.left, m.top, m.width, m.height), "bounds");
      h.eq(w.orientation(), m.orientation, "orientation");
      h.eq(w.borderwidth(), m.borderwidth, "borderwidth");
      h.eq(w.bordercolor1(), m.bordercolor1, "bordercolor1");
      h.eq(w.bordercolor2(), m.bordercolor2, "bordercolor2");
      h.eq(w.BGcolor(), m.BGcolor, "BGcolor");
      h.eq(w.notchColor(), m.notchColor, "notchColor");
      h.eq(w.notchwidth(), m.notchwidth, "notchwidth");
      h.eq(w.notchSpacing(), m.notchSpacing, "notchSpacing");
      h.eq(w.pixelratio(), m.pixelratio, "pixelratio");
      h.eq(w.position(), m.position, "position");
      h.eq(w.maximum(), m.maximum, "maximum");
      h.eq(w.FOffset(), m.offset, "FOffset");
      h.eq(w.FMaxOffset(), m.maxOffset, "FMaxOffset");
      h.eq(w.FDragging(), m.dragging, "FDragging");
      if (m.dragging) {
        h.eq(w.FLastX(), m.lastX, "FLastX");
        h.eq(w.FLastY(), m.lastY, "FLastY");
      }
      // The whole log is compared, so order and number of events count. Both logs are then emptied
      // and the next step starts afresh.
      h.eq(e.events, e.expected, "events raised");
      e.events.clear();
      e.expected.clear();
    }
    for (int i = 0; i < 2; ++i) {
      if (!win[i]) continue;
      Window& w = *win[i];
      h.eq(w.ControlCount(), static_cast<int>(zorder[i].size()), "children of a window");
      // The smaller count limits the loop, so a mismatch reported above does not lead to an index
      // out of range.
      const int n = std::min(w.ControlCount(), static_cast<int>(zorder[i].size()));
      for (int k = 0; k < n; ++k)
        h.truth(w.Controls(k) == entries[static_cast<size_t>(zorder[i][size_t(k)])]->w,
                "child order of a window");
      int owned = 0;
      // Counts by owner, not parent, so wheels shown in the other window are included.
      for (Entry* e : live()) owned += e->m.owner == i;
      h.eq(w.ComponentCount(), owned, "components a window owns");
      h.eq(w.Surface().Width(), winW[i], "surface width");
      h.eq(w.Surface().Height(), winH[i], "surface height");
      const TRect all{0, 0, winW[i], winH[i]};
      for (const TRect& r : w.shown) h.truth(r.Intersect(all) == r, "reported change on surface");
      w.shown.clear();
    }
    h.truth(Input().CaptureControl() == capture, "capture control");
    h.truth(Input().MouseControl() == mouse, "mouse control");
  }
};

class WheelRandomTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(WheelRandomTest, ModelAgreesAfterEveryStep) {
  Harness h(GetParam());
  // Input() is shared between runs, while a new World assumes that the pointer is over nothing.
  // This brings the two into line.
  Input().CheckMouseEnterLeave(nullptr, std::nullopt);
  {
    World world(h);
    // Stops at the first failure, because once model and objects differ, later mismatches would
    // only follow from it.
    for (int i = 0; i < 4000 && !HasFailure(); ++i) world.step();
    // World has no destructor that frees windows or wheels, so this must run before it goes out of
    // scope, after a failure too. Wheels also write to their entries when destroyed, and those go
    // with World.
    world.freeAll();
  }
  h.report();
}

INSTANTIATE_TEST_SUITE_P(Seeds, WheelRandomTest, ::testing::ValuesIn(reliability::kSeeds),
                         reliability::SeedName);

}  // namespace
