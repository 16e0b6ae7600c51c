// Poses made from animator states: what each kind of state does to the model over time.
#include <gtest/gtest.h>

#include <string>

#include "render/ProceduralPose.h"

namespace bc::test {
namespace {

// The fourth coordinate of 1 makes the translation of the pose count as well as its rotation.
Vec3 Moved(const Mat4& pose, Vec3 point) { return Vec3(pose * glm::vec4(point, 1.0f)); }

// Where the top of a model 2 units tall ends up.
Vec3 Head(std::string_view state, double t) { return Moved(ProceduralPose::For(state, t), Vec3(0, 2, 0)); }

TEST(ProceduralPose, StatesWithoutAPoseKeepTheModelAtRest) {
  // The poses are compared exactly with the identity, at several times, so an unknown state may
  // not drift even slightly.
  for (const char* state : {"", "Empty", "Dim", "Something"})
    for (double t : {0.0, 0.3, 1.7}) EXPECT_EQ(ProceduralPose::For(state, t), Mat4(1.0f)) << state << " at " << t;
}

TEST(ProceduralPose, WalkingBobsTheModelUpAndDownWithinAHandSpan) {
  float lowest = 1e9f, highest = -1e9f;
  // Samples two seconds at 60 frames a second, enough to find the extremes without knowing the
  // length of a step.
  for (int k = 0; k < 120; ++k) {
    const float y = Moved(ProceduralPose::For("Walk", k / 60.0), Vec3(0)).y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
  }
  // The lowest point is the resting height, so the walker rises from the ground and never sinks
  // into it.
  EXPECT_NEAR(lowest, 0.0f, 1e-3f);
  EXPECT_GT(highest, 0.05f);
  EXPECT_LT(highest, 0.15f);
}

TEST(ProceduralPose, NamesAreMatchedWithoutRegardToCase) {
  EXPECT_EQ(ProceduralPose::For("WALKING", 0.37), ProceduralPose::For("walk", 0.37));
  // Besides the case, text around the word makes no difference: any prefix such as this one still
  // gives the pose of an attack.
  EXPECT_EQ(ProceduralPose::For("zombie_attack", 0.2), ProceduralPose::For("Attack", 0.2));
}

TEST(ProceduralPose, AnAttackSwingsTheHeadForwardAndBack) {
  // A swing at 1.5 Hz lasts 2/3 of a second. It starts upright, leans furthest at a quarter, 1/6
  // s, and passes upright again at half, 1/3 s.
  EXPECT_NEAR(Head("Attack1", 0.0).z, 0.0f, 1e-5f);
  EXPECT_GT(Head("Attack1", 1.0 / 6.0).z, 0.5f);  // a quarter of a 1.5 Hz swing: leaning far forward
  EXPECT_NEAR(Head("Attack1", 1.0 / 3.0).z, 0.0f, 1e-3f);
}

TEST(ProceduralPose, TheAttackClipsSwingAtDifferentTempos) {
  EXPECT_NE(Head("Attack1", 0.1).z, Head("Attack2", 0.1).z);
  EXPECT_NE(Head("Attack2", 0.1).z, Head("Attack3", 0.1).z);
}

TEST(ProceduralPose, AFallenModelLiesOnTheGroundAfterFourTenthsOfASecond) {
  EXPECT_NEAR(Head("Dead", 0.0).y, 2.0f, 1e-5f);
  // Halfway through the fall the head must still be well off the ground, so the model tips over
  // instead of dropping at once.
  EXPECT_GT(Head("Dead", 0.2).y, 0.5f);
  for (double t : {0.4, 1.0, 5.0}) {
    EXPECT_NEAR(Head("Dead", t).y, 0.0f, 1e-4f);
    // The head lies a full body length from the feet. The absolute value leaves open whether the
    // model falls forwards or backwards.
    EXPECT_NEAR(std::abs(Head("Dead", t).z), 2.0f, 1e-4f);
  }
}

// The direction must have unit length, because the test projects onto it with a plain dot product.
struct SlideCase {
  const char* state;
  Vec3 direction;
};

class HandSlide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(HandSlide, MovesAlongItsDirectionAndBack) {
  const Vec3 start = Moved(ProceduralPose::For(GetParam().state, 0.0), Vec3(0));
  // One cycle at 0.8 Hz takes 1.25 s, so the hand is furthest out at 0.625 s.
  const Vec3 far = Moved(ProceduralPose::For(GetParam().state, 0.625), Vec3(0));  // half a 0.8 Hz cycle
  EXPECT_NEAR(glm::length(start), 0.0f, 1e-5f);
  EXPECT_GT(glm::dot(far, GetParam().direction), 0.5f);
  // Removing the part of the movement along the direction leaves any sideways drift, which has to
  // be zero.
  EXPECT_NEAR(glm::length(far - GetParam().direction * glm::dot(far, GetParam().direction)), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, HandSlide,
                         ::testing::Values(SlideCase{"Hand_up", kForward}, SlideCase{"Hand_down", -kForward},
                                           SlideCase{"Hand_left", -kRight}, SlideCase{"Hand_right", kRight}),
                         [](const ::testing::TestParamInfo<SlideCase>& p) { return std::string(p.param.state); });

}  // namespace
}  // namespace bc::test
