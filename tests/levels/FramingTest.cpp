// How long a one-cell drag is on screen against the swipe threshold, and the designer warning of
// `validate` for a camera that makes it too short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "TestSupport.h"
#include "tools/Framing.h"
#include "tools/LevelChecks.h"
#include "board/Board.h"
#include "board/Dot.h"
#include "platform/Camera.h"
#include "platform/Engine.h"

namespace bc::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A 5 x 5 board and a camera placed by the case; pieces rest at (column, 0, row).
std::string FramedLevel(const std::string& rotation, const std::string& position) {
  return R"({
  "templates": { "A": { "tag": "a", "components": [ { "type": "Dot" } ] } },
  "objects": [
    { "name": "Eye", "tag": "MainCamera", "rotation": )" + rotation + R"(, "position": )" + position + R"(,
      "components": [ { "type": "Camera", "fieldOfView": 70 } ] },
    { "name": "Board", "components": [ { "type": "Board", "width": 5, "height": 5, "dots": ["A"] } ] }
  ]
})";
}

struct Framed {
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
  Framed(const std::string& rotation, const std::string& position, int width = 720, int height = 1280) {
    engine.SetScreenSize(width, height);
    scene = LoadLevel(engine, FramedLevel(rotation, position), "framed.json");
  }
  CellReach Reach() {
    const Camera* camera = Camera::Main(engine);
    const Board* board = engine.FindOne<Board>();
    if (!camera || !board) return {};
    return MeasureCellReach(*camera, *board, Dot::kSwipeThreshold);
  }
};

// Straight down from height D every cell is at depth D: a cell is 1 / (0.08 D) thresholds long,
// across and along alike, whatever the screen.
struct TopDownCase {
  float height;
  int width;
  int screenHeight;
};

class TopDownReach : public ::testing::TestWithParam<TopDownCase> {};

TEST_P(TopDownReach, IsOneOverThresholdTimesDepth) {
  const TopDownCase c = GetParam();
  Framed f("[90, 0, 0]", "[2, " + std::to_string(c.height) + ", 2]", c.width, c.screenHeight);
  ASSERT_TRUE(f.scene);
  const CellReach r = f.Reach();
  const float expected = 1.0f / (Dot::kSwipeThreshold * c.height);
  EXPECT_NEAR(r.across, expected, 1e-3f);
  EXPECT_NEAR(r.along, expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, TopDownReach,
                         ::testing::Values(TopDownCase{5.0f, 720, 1280}, TopDownCase{5.0f, 800, 600},
                                           TopDownCase{12.0f, 540, 960}),
                         [](const auto& row) {
                           return "Height" + std::to_string(static_cast<int>(row.param.height)) + "At" +
                                  std::to_string(row.param.width) + "x" + std::to_string(row.param.screenHeight);
                         });

TEST(CellReach, ALowPitchShortensTheDragAlongTheBoardMoreThanAcross) {
  // Looking down at 40 degrees from 12 units back: along is foreshortened by sin² of the pitch.
  Framed f("[40, 0, 0]", "[2, 8, -8]");
  ASSERT_TRUE(f.scene);
  const CellReach r = f.Reach();
  EXPECT_LT(r.along, r.across * 0.5f);
  EXPECT_FLOAT_EQ(r.Shortest(), r.along);
}

TEST(FramingWarnings, ACameraFarFromTheBoardIsReported) {
  auto scene = ParseLevel(FramedLevel("[44, 0, 0]", "[2, 12.5, -7.5]"), "framed.json");
  ASSERT_TRUE(scene);
  const auto lines = FramingWarnings(*scene);
  ASSERT_THAT(lines, SizeIs(1));
  EXPECT_THAT(lines[0], HasSubstr("framed.json: /objects/Board/Board.width: warning: at 720 x 1280 the main camera /Eye"));
  EXPECT_THAT(lines[0], HasSubstr("along the board"));
}

// The warning's pose, put in the level, passes: a target, not a hint.
TEST(FramingWarnings, TheCameraWarningGivesAPitchAndDistanceThatPass) {
  auto scene = ParseLevel(FramedLevel("[44, 0, 0]", "[2, 12.5, -7.5]"), "framed.json");
  ASSERT_TRUE(scene);
  const auto lines = FramingWarnings(*scene);
  ASSERT_THAT(lines, SizeIs(1));
  std::smatch m;
  const std::regex pose(R"(it passes at pitch ([0-9.]+)° and distance ([0-9.]+) to the point it looks at \(now 44\.0° and [0-9.]+\): position \[([-0-9., ]+)\], rotation \[([-0-9., ]+)\])");
  ASSERT_TRUE(std::regex_search(lines[0], m, pose)) << lines[0];
  EXPECT_GT(std::stof(m[1]), 44.0f) << "a steeper look, not a shallower one";
  auto fixed = ParseLevel(FramedLevel("[" + m[4].str() + "]", "[" + m[3].str() + "]"), "fixed.json");
  ASSERT_TRUE(fixed);
  EXPECT_THAT(FramingWarnings(*fixed), IsEmpty()) << "the pose given: " << m[0];
}

// A board wider than the view: its hidden cells are named, and no pose can both show them and
// keep a one-cell drag long enough.
TEST(FramingWarnings, CellsOffTheScreenOrAtItsEdgeAreReported) {
  std::string text = FramedLevel("[70, 0, 0]", "[2, 5, 0]");
  text.replace(text.find("\"width\": 5"), 10, "\"width\": 16");
  auto wide = ParseLevel(text, "wide.json");
  ASSERT_TRUE(wide);
  const auto lines = FramingWarnings(*wide);
  ASSERT_THAT(lines, SizeIs(1));
  EXPECT_THAT(lines[0], HasSubstr("cells with their centre off the screen or within 3 % of its edge"));
  EXPECT_THAT(lines[0], HasSubstr("to ( 15, 4 )): a finger cannot press them, nor can the bot"));
  EXPECT_THAT(lines[0], HasSubstr("make the board smaller"));
}

TEST(FramingWarnings, ACloseSteepCameraAndALevelWithoutCameraPass) {
  // Near enough for long drags, far enough that the nearest row stays clear of the screen's edge.
  auto close = ParseLevel(FramedLevel("[70, 0, 0]", "[2, 6.8, -0.7]"), "close.json");
  ASSERT_TRUE(close);
  EXPECT_THAT(FramingWarnings(*close), IsEmpty());
  auto blind = ParseLevel(R"({"templates": {"A": {"tag": "a", "components": [{"type": "Dot"}]}},
      "objects": [{"name": "Board", "components": [{"type": "Board", "width": 3, "height": 3, "dots": ["A"]}]}]})",
                          "blind.json");
  ASSERT_TRUE(blind);
  EXPECT_THAT(FramingWarnings(*blind), IsEmpty());
}

}  // namespace
}  // namespace bc::test
