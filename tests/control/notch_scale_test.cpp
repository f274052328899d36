// SPDX-License-Identifier: MIT
// The wheel's notch pattern at a rational scale: the rule, the cached fast path and what it
// buys a host that draws at a fractional ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <mirx/control/mirxRotationBtn.h>

using namespace mirx;

namespace {

constexpr TColor kBg = 0xC0C0C0;
constexpr TColor kNotch = 0x102030;

// Notched flags of the lines along the turning axis, read across the wheel's middle.
std::vector<bool> notchedLines(const TMirxRotationBtn& w) {
  const TBitmap& b = *w.Bitmap();
  const bool vertical = w.orientation() == orVertical;
  const int lines = vertical ? b.Height() : b.Width();
  std::vector<bool> out(static_cast<size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    const TColor c = vertical ? b.pixel(b.Width() / 2, i) : b.pixel(i, b.Height() / 2);
    out[static_cast<size_t>(i)] = c == kNotch;
  }
  return out;
}

struct Band {
  int first;
  int last;
};

std::vector<Band> bandsOf(const std::vector<bool>& lines, int from, int to) {
  std::vector<Band> out;
  for (int i = from; i < to; ++i) {
    if (!lines[static_cast<size_t>(i)]) continue;
    if (out.empty() || out.back().last != i - 1)
      out.push_back({i, i});
    else
      out.back().last = i;
  }
  return out;
}

void style(TMirxRotationBtn& w) {
  w.setBGcolor(kBg);
  w.setNotchColor(kNotch);
}

}  // namespace

// Rows and columns are notched exactly by (arc * den + shift * num) rem (P * num) < width * den,
// whatever the cached remainders did on earlier redraws of the same wheel.
TEST(NotchScale, PictureFollowsTheRuleAcrossRedraws) {
  std::mt19937 rng(20261222);
  TMirxRotationBtn w(nullptr);
  style(w);
  for (int round = 0; round < 600; ++round) {
    if (round % 40 == 0) {
      w.setBorderwidth(0);
      w.SetBounds(0, 0, 1 + static_cast<int>(rng() % 300), 1 + static_cast<int>(rng() % 300));
      w.setOrientation(rng() % 2 ? orHorizontal : orVertical);
      w.setBorderwidth(static_cast<uint8_t>(rng() % 4));
    }
    if (rng() % 3 == 0) {
      w.setNotchwidth(static_cast<uint8_t>(rng() % 40));
      w.setNotchSpacing(static_cast<uint8_t>(rng() % 40));
    }
    if (rng() % 3 == 0) {
      const TNotchScale s{static_cast<uint16_t>(1 + rng() % 9),
                          static_cast<uint16_t>(1 + rng() % 9),
                          static_cast<int16_t>(static_cast<int>(rng() % 50) - 1)};
      w.setNotchScale(s);
    }
    w.setPixelratio(static_cast<uint8_t>(1 + rng() % 60));
    w.setMaximum(static_cast<uint8_t>(rng()));
    w.setPosition(static_cast<uint8_t>(rng()));  // above maximum at times: a negative shift

    const TNotchScale s = w.notchScale();
    const bool vertical = w.orientation() == orVertical;
    const int length = vertical ? w.Height() : w.Width();
    const int64_t shift = vertical ? w.FOffset() : w.FMaxOffset() - w.FOffset();
    const int64_t modulus = int64_t{w.notchwidth() + w.notchSpacing()} * s.num;
    const int64_t width = s.width < 0 ? w.notchwidth() : s.width;
    const std::vector<bool> lines = notchedLines(w);
    const int a = w.borderwidth();
    SCOPED_TRACE(::testing::Message()
                 << "round " << round << ": " << w.Width() << "x" << w.Height() << " scale "
                 << s.num << "/" << s.den << " width " << s.width << " shift " << shift);
    for (int i = a; i < length - a; ++i) {
      const int64_t k =
          int64_t{TMirxRotationBtn::arcPosition(length / 2, i)} * s.den + shift * s.num;
      const bool want = modulus > 0 && k % modulus < width * s.den;
      ASSERT_EQ(lines[static_cast<size_t>(i)], want) << "line " << i;
    }
  }
}

// The same lengths in units of num / den pixels draw the same picture whichever way the
// fraction is written, and 1 / 1 with the notch width is the plain rule.
TEST(NotchScale, EqualFractionsDrawTheSamePicture) {
  for (const Torientation o : {orVertical, orHorizontal}) {
    TMirxRotationBtn plain(nullptr), scaled(nullptr);
    for (TMirxRotationBtn* w : {&plain, &scaled}) {
      style(*w);
      w->SetBounds(0, 0, 300, 300);
      w->setOrientation(o);
      w->setNotchwidth(3);
      w->setNotchSpacing(4);
      w->setPixelratio(7);
      w->setMaximum(30);
    }
    for (const TNotchScale s : {TNotchScale{1, 1, 3}, TNotchScale{4, 4, 3}, TNotchScale{9, 9, 3}}) {
      scaled.setNotchScale(s);
      for (const uint8_t position : {0, 1, 5, 29, 40}) {
        plain.setPosition(position);
        scaled.setPosition(position);
        ASSERT_EQ(notchedLines(plain), notchedLines(scaled))
            << "scale " << s.num << "/" << s.den << " position " << int(position);
      }
    }
  }
}

// A wheel drawn at 1.25, 1.5 or 1.75 times the size of a 300 x 100 wheel, with the period
// scaled exactly and the notch width rounded once: as many notches as the wheel at ratio 1
// within one, each exactly that width where the arc advances a pixel per pixel, and notch
// starts that many periods apart within one pixel.
TEST(NotchScale, FractionalRatiosKeepTheNotchCountAndWidth) {
  struct Row {
    uint16_t num, den;
  };
  for (const Torientation o : {orHorizontal, orVertical}) {
    for (const Row row : {Row{5, 4}, Row{3, 2}, Row{7, 4}}) {
      const double ratio = double(row.num) / row.den;
      SCOPED_TRACE(::testing::Message() << "ratio " << ratio << (o == orVertical ? " v" : " h"));
      auto make = [&](TMirxRotationBtn& w, double s, int border) {
        style(w);
        const int along = static_cast<int>(std::lround(300 * s));
        const int across = static_cast<int>(std::lround(100 * s));
        w.setBorderwidth(0);
        if (o == orHorizontal)
          w.SetBounds(0, 0, along, across);
        else
          w.SetBounds(0, 0, across, along);
        w.setOrientation(o);
        w.setBorderwidth(static_cast<uint8_t>(border));
        w.setMaximum(10);
        w.setPosition(3);
      };
      TMirxRotationBtn one(nullptr), here(nullptr);
      make(one, 1, 2);
      const int border = static_cast<int>(std::lround(2 * ratio));
      const int width = static_cast<int>(std::lround(5 * ratio));
      make(here, ratio, border);
      here.setNotchScale({row.num, row.den, static_cast<int16_t>(width)});

      const std::vector<Band> atOne = bandsOf(notchedLines(one), 2, 300 - 2);
      const int length = static_cast<int>(std::lround(300 * ratio));
      const std::vector<Band> found = bandsOf(notchedLines(here), border, length - border);
      EXPECT_LE(std::abs(static_cast<int>(found.size()) - static_cast<int>(atOne.size())), 1)
          << found.size() << " notches, " << atOne.size() << " at ratio 1";

      const int r = length / 2;
      auto unitSteps = [&](int from, int to) {
        for (int i = from; i < to; ++i)
          if (TMirxRotationBtn::arcPosition(r, i + 1) - TMirxRotationBtn::arcPosition(r, i) != 1)
            return false;
        return true;
      };
      const double period = 10 * ratio;
      int widths = 0, spans = 0;
      for (size_t i = 0; i < found.size(); ++i) {
        if (!unitSteps(found[i].first - 1, found[i].last + 1)) continue;
        ++widths;
        EXPECT_EQ(found[i].last - found[i].first + 1, width) << "band at " << found[i].first;
        for (size_t j = i + 1; j < found.size() && unitSteps(found[i].first, found[j].first); ++j) {
          ++spans;
          const double apart = found[j].first - found[i].first;
          EXPECT_LT(std::abs(apart - static_cast<double>(j - i) * period), 1.0)
              << "bands at " << found[i].first << " and " << found[j].first;
        }
      }
      EXPECT_GE(widths, 4);
      EXPECT_GE(spans, 6);
    }
  }
}
