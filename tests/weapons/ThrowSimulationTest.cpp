// The stand-alone thrower: its launch delay, its arc, its model's pose and its log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "WeaponScene.h"
#include "weapons/ThrowSimulation.h"
#include "weapons/WeaponClasses.h"

namespace bc::test {
namespace {

// Flies a thrower at a goal in a small JSON level and checks when it moves, how its model is
// turned and what it logs. The fixture loads the level into a fresh engine for each test, and
// RunToLaunch stops just before the first moving frame. From there the log acts as the flight's
// clock: a frame in the air adds one line, so a frame that adds none marks the end.
constexpr const char* kThrowLevel = R"({
  "name": "Throw",
  "objects": [
    { "name": "Thrower", "position": [1, 0, 2],
      "components": [ { "type": "ThrowSimulation", "Target": "Goal" } ],
      "children": [ { "name": "Model" } ] },
    { "name": "Goal", "position": [1, 0, 12] }
  ]
})";

constexpr float kDt = static_cast<float>(kFrame60);
// The goal is at the thrower's height, 12 - 2 = 10 units along z, so the ground speed is about 10
// / 1.4286 = 7 units a second. Moving either object in the level changes this time.
constexpr float kFlightTime = 1.4286f;  // 10 units with the defaults

class Thrower : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterWeaponClasses();
    scene = LoadLevel(engine, kThrowLevel, "test.json", RegisterWeaponTestClasses);
    ASSERT_NE(scene, nullptr);
    thrower = engine.FindObject("Thrower");
    goal = engine.FindObject("Goal");
    ASSERT_NE(thrower, nullptr);
    ASSERT_NE(goal, nullptr);
    simulation = thrower->GetComponent<ThrowSimulation>();
    model = &thrower->GetTransform().Child(0)->GetTransform();
  }
  Vec3 Position() const { return thrower->GetTransform().Position(); }
  const std::vector<std::string>& Lines() { return engine.GetLog().Lines(); }
  /// Runs frames up to the launch: the first frame, then 1.5 s of waiting.
  void RunToLaunch() {
    engine.Frame(kFrame60);
    // Ends one frame short of movement, so the caller's next Frame call is the first frame of
    // flight.
    RunFor(engine, ThrowSimulation::kLaunchDelay - kFrame60);
  }

  std::unique_ptr<SceneDesc> scene;
  Engine engine;
  SceneObject* thrower = nullptr;
  SceneObject* goal = nullptr;
  ThrowSimulation* simulation = nullptr;
  Transform* model = nullptr;
};

TEST_F(Thrower, KnowsItsTransformFromCreation) {
  EXPECT_EQ(simulation->myTransform.Get(), thrower);
  EXPECT_EQ(simulation->Target.Get(), goal);
}

TEST_F(Thrower, WaitsOneAndAHalfSecondsAfterItsFirstFrame) {
  const Vec3 start = Position();
  RunToLaunch();
  EXPECT_EQ(Position(), start);
  EXPECT_TRUE(Lines().empty());
  engine.Frame(kFrame60);
  EXPECT_NE(Position(), start);
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(Thrower, LogsUpBeforeHalfItsFlightAndDownAfter) {
  RunToLaunch();
  int frames = 0;
  std::size_t seen = 0;
  while (frames < 300) {
    engine.Frame(kFrame60);
    if (Lines().size() == seen) break;  // the flight is over
    ++frames;
    seen = Lines().size();
    ASSERT_EQ(seen, static_cast<std::size_t>(frames)) << "one line per frame of flight";
    const float elapsed = static_cast<float>(frames) * kDt;
    // With frames of 1/60 s, half the flight is 0.714 s: frames 42 (0.700 s) and 43 (0.717 s) are
    // skipped, while 41 must say "up" and 44 "down".
    if (std::fabs(elapsed - kFlightTime * 0.5f) < kDt) continue;  // the frame that crosses half may go either way
    EXPECT_EQ(Lines().back(), elapsed < kFlightTime * 0.5f ? "up" : "down") << "frame " << frames;
  }
  EXPECT_NEAR(frames, kFlightTime / kDt, 1.0);
  // All "up" lines come before all "down" lines.
  const auto firstDown = std::find(Lines().begin(), Lines().end(), "down");
  EXPECT_EQ(std::count(firstDown, Lines().end(), "up"), 0);
  // The index of the first "down" equals the number of "up" lines. With no "down" at all it would
  // be the whole count, about 86, and fail.
  EXPECT_NEAR(static_cast<double>(firstDown - Lines().begin()), kFlightTime * 0.5 / kDt, 1.0);
}

TEST_F(Thrower, PitchesItsModelWhileRisingAndFacesTheTargetWhileFalling) {
  RunToLaunch();
  const Quat pitch = EulerDegrees(-simulation->firingAngle, 0.0f, 0.0f);
  for (std::size_t seen = 0;; seen = Lines().size()) {
    engine.Frame(kFrame60);
    if (Lines().size() == seen) break;
    if (Lines().back() == "up") {
      EXPECT_LT(Angle(model->LocalRotation(), pitch), 0.01f);
    } else {
      const Vec3 facing = model->Forward();
      const Vec3 toGoal = Normalize(goal->GetTransform().Position() - model->Position());
      EXPECT_GT(glm::dot(facing, toGoal), 0.9999f);
    }
  }
}

TEST_F(Thrower, EndsNearTheTargetsLaunchPositionAndStays) {
  const Vec3 aim = goal->GetTransform().Position();
  RunToLaunch();
  RunFor(engine, 0.5);
  goal->GetTransform().SetPosition(aim + Vec3(6.0f, 0.0f, 0.0f));  // moves: the arc does not follow
  RunFor(engine, 1.5);
  const Vec3 landed = Position();
  // A frame covers about 0.12 units of ground, so the last step need not end exactly on the aim;
  // following the goal would miss by about 6.
  EXPECT_LT(Distance(landed, aim), 0.3f);
  const std::size_t lines = Lines().size();
  RunFor(engine, 2.0);
  EXPECT_EQ(Position(), landed);
  EXPECT_EQ(Lines().size(), lines);
}

TEST_F(Thrower, ModelFacesWhereAMovingTargetIsNow) {
  RunToLaunch();
  // 0.6 of the flight is past its middle, so the model already turns towards the goal.
  RunFor(engine, kFlightTime * 0.6);
  const Vec3 moved = goal->GetTransform().Position() + Vec3(-5.0f, 2.0f, 0.0f);
  goal->GetTransform().SetPosition(moved);
  engine.Frame(kFrame60);
  ASSERT_EQ(Lines().back(), "down");
  EXPECT_GT(glm::dot(model->Forward(), Normalize(moved - model->Position())), 0.9999f);
}

TEST_F(Thrower, TargetRemovedBeforeLaunchLeavesItWhereItIs) {
  const Vec3 start = Position();
  engine.Destroy(goal);
  // Outlasts the 1.5 s wait plus the 1.43 s flight, so a launch would have shown.
  RunFor(engine, 3.0);
  EXPECT_EQ(Position(), start);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Thrower, TargetRemovedInTheSecondHalfLandsAllTheSame) {
  const Vec3 aim = goal->GetTransform().Position();
  RunToLaunch();
  RunFor(engine, kFlightTime * 0.7);
  engine.Destroy(goal);
  RunFor(engine, 1.0);
  EXPECT_LT(Distance(Position(), aim), 0.3f);
}

// Thrower already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class ThrowerWithoutArc : public Thrower, public ::testing::WithParamInterface<float> {};

TEST_P(ThrowerWithoutArc, StaysInsteadOfFlyingNaN) {
  // Level checks refuse these angles; a thrower set up in code still must not fly NaN.
  simulation->firingAngle = GetParam();
  const Vec3 start = Position();
  RunFor(engine, 4.0);
  // NaN is unequal even to itself, so a position that became NaN fails here too.
  EXPECT_EQ(Position(), start);
  EXPECT_TRUE(Lines().empty());
}

// The range on level ground goes with sin(2 * angle), which is zero at all three angles, so no
// launch speed reaches the goal. In floats the sine of 180 or 360 degrees can come out tiny
// instead of zero.
INSTANTIATE_TEST_SUITE_P(Angles, ThrowerWithoutArc, ::testing::Values(0.0f, 90.0f, 180.0f));

}  // namespace
}  // namespace bc::test
