// The game's screen in a window and the frame rate the window reports.
#include <gtest/gtest.h>

#include "render/FrameRate.h"
#include "render/GameScreen.h"

namespace bc::test {
namespace {

struct ScreenCase {
  int windowWidth, windowHeight;
  int width, height;
};

class GameScreenOfWindow : public ::testing::TestWithParam<ScreenCase> {};

// Portrait windows keep the reference width, landscape ones its height.
TEST_P(GameScreenOfWindow, StretchesTheReferenceToTheWindowsAspect) {
  const ScreenCase c = GetParam();
  const GameScreen s = GameScreen::For(c.windowWidth, c.windowHeight);
  EXPECT_EQ(s.width, c.width);
  EXPECT_EQ(s.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameScreenOfWindow,
                         ::testing::Values(ScreenCase{540, 960, 720, 1280}, ScreenCase{720, 1280, 720, 1280},
                                           ScreenCase{1080, 1920, 720, 1280}, ScreenCase{1080, 2400, 720, 1600},
                                           ScreenCase{800, 600, 1707, 1280}, ScreenCase{1280, 720, 2276, 1280},
                                           ScreenCase{1000, 1000, 1280, 1280}, ScreenCase{0, 0, 720, 1280}),
                         [](const auto& p) {
                           return std::to_string(p.param.windowWidth) + "x" + std::to_string(p.param.windowHeight);
                         });

TEST(FrameRate, TheMedianAndTheOnePercentLowOfTheFrameTimes) {
  std::vector<double> times(200, 1.0 / 60.0);
  times[7] = 0.1;  // two slow frames in two hundred: the slowest 1 %
  times[50] = 0.05;
  const FrameRate r = FrameRate::Of(times);
  EXPECT_EQ(r.frames, 200);
  EXPECT_DOUBLE_EQ(r.median, 60.0);
  EXPECT_DOUBLE_EQ(r.low1, 1.0 / 0.075);
}

TEST(FrameRate, NoFramesGiveZeros) {
  const FrameRate r = FrameRate::Of({});
  EXPECT_EQ(r.frames, 0);
  EXPECT_EQ(r.median, 0.0);
}

}  // namespace
}  // namespace bc::test
