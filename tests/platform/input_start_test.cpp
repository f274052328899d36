// SPDX-License-Identifier: MIT
// A program that never names the input core: the windows' input entries and the controls'
// focus members work all the same, as the start object of the layer puts the input core in
// place. Nothing here may include the input core's header, or the test proves nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <mirx/platform/Controls.h>

using namespace mirx;

namespace {

class Spot : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  std::vector<std::string> heard;
  void MouseDown(TMouseButton, TShiftState, int x, int y) override {
    heard.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    heard.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  }
  bool KeyDown(TKey key, TShiftState, bool) override {
    heard.push_back("key " + std::to_string(key));
    return true;
  }
};

TEST(InputStart, WindowsRouteInputAndControlsTakeTheFocusWithoutNamingTheInputCore) {
  TWinControl window{nullptr};
  window.SetBounds(0, 0, 200, 100);
  auto* a = new Spot(&window);
  a->setParent(&window);
  a->SetBounds(10, 10, 50, 20);
  a->setTabStop(true);
  auto* b = new Spot(&window);
  b->setParent(&window);
  b->SetBounds(10, 40, 50, 20);
  b->setTabStop(true);

  window.MouseDownAt(mbLeft, 0, 15, 12);
  window.MouseUpAt(mbLeft, 0, 15, 12);
  EXPECT_EQ(a->heard, (std::vector<std::string>{"down 5,2", "up 5,2"}));
  EXPECT_TRUE(a->Focused()) << "a left press focuses a tab stop";
  EXPECT_TRUE(window.KeyDownAt(VK_UP, 0, false));
  EXPECT_EQ(a->heard.back(), "key " + std::to_string(VK_UP));

  EXPECT_TRUE(window.SelectNext(true));
  EXPECT_TRUE(b->Focused());
  EXPECT_FALSE(a->Focused());
  b->setVisible(false);
  EXPECT_TRUE(a->Focused()) << "a hidden control passes the focus on";
  b->setVisible(true);
  b->SetFocus();
  EXPECT_TRUE(b->Focused());
  delete b;
  a->SetFocus();
  EXPECT_TRUE(a->Focused());
}

}  // namespace
