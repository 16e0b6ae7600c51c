/*
 * Checks HudLayout::For at several window sizes by comparing the boxes it returns. The pixel size
 * given goes in as the test parameter, and containment and overlap are then tested on the
 * resulting rectangles, all in one coordinate space with a box stored as its lowest corner plus
 * its size. Overlaps, which these checks lean on, gets a test of its own.
 */
#include "render/HudLayout.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

// Edges may coincide: a box counts as inside itself.
bool Inside(const ScreenBox& inner, const ScreenBox& outer) {
  return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.x + inner.size.x <= outer.min.x + outer.size.x &&
         inner.min.y + inner.size.y <= outer.min.y + outer.size.y;
}

// The sizes the game is played at: phones upright, a desktop window, an old 4:3 screen.
class HudSizes : public ::testing::TestWithParam<std::pair<float, float>> {};

TEST_P(HudSizes, EverythingSitsInThePanelAndNothingCoversAnother) {
  const auto [w, h] = GetParam();
  const HudLayout l = HudLayout::For(w, h);
  const ScreenBox window{Vec2(0.0f), Vec2(w, h)};
  EXPECT_TRUE(Inside(l.panel, window));
  // At 320 by 480 this caps the panel at 76.8 pixels high.
  EXPECT_LE(l.panel.size.y, h * 0.16f) << "the bar leaves the field in view";
  for (const ScreenBox& b : {l.waveText, l.waveBar, l.wallIcon, l.wallBar, l.pause}) EXPECT_TRUE(Inside(b, l.panel));
  for (const ScreenBox& b : {l.waveText, l.waveBar, l.wallIcon, l.wallBar}) EXPECT_FALSE(Overlaps(b, l.pause));
  EXPECT_FALSE(Overlaps(l.waveBar, l.wallBar));
  EXPECT_GE(l.textPixels, 22.0f);
  // The factor 1.1 leaves a tenth of the text height spare: at the minimum of 22 pixels the bar
  // must be at least 24.2 high.
  EXPECT_LE(l.textPixels * 1.1f, l.wallBar.size.y) << "the wall's number fits in its bar";
  EXPECT_GE(l.pause.size.x, 40.0f) << "a fingertip's size";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudSizes,
                         ::testing::Values(std::pair{540.0f, 960.0f}, std::pair{720.0f, 1280.0f}, std::pair{1080.0f, 1920.0f},
                                           std::pair{1280.0f, 720.0f}, std::pair{800.0f, 600.0f}, std::pair{320.0f, 480.0f}));

TEST(HudLayout, BoxesOverlapOnlyWhenTheyShareArea) {
  const ScreenBox a{Vec2(0.0f), Vec2(10.0f)};
  EXPECT_TRUE(Overlaps(a, {Vec2(9.0f), Vec2(5.0f)}));
  EXPECT_FALSE(Overlaps(a, {Vec2(10.0f, 0.0f), Vec2(5.0f)})) << "touching edges share no area";
  EXPECT_FALSE(Overlaps(a, {Vec2(0.0f, 11.0f), Vec2(5.0f)}));
}

}  // namespace
}  // namespace bc
