// The arc's numbers, and the launch values that give none.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CaseName.h"
#include "weapons/BallisticArc.h"

namespace bc {
using test::CaseName;
namespace {

// Checks the launch arc as plain arithmetic, with no engine or scene. One table pairs distances
// with the speed, velocity parts and flight time that must come out. A second lists launches for
// which Over must return an arc that is not Flyable. The third feeds angles and gravities to
// CheckLaunchValues and counts the problems it adds to the caller's list.
struct ArcCase {
  float distance;
  float speed;
  float forwardSpeed;
  float flightTime;
};
void PrintTo(const ArcCase& c, std::ostream* os) { *os << "distance " << c.distance; }

class ArcWithDefaults : public ::testing::TestWithParam<ArcCase> {};

TEST_P(ArcWithDefaults, SpeedAndFlightTimeCoverTheDistance) {
  const ArcCase c = GetParam();
  const BallisticArc arc = BallisticArc::Over(c.distance, 45.0f, 9.8f);
  EXPECT_NEAR(arc.speed, c.speed, 0.01f);
  // At 45 degrees sine and cosine are equal, so one expected value serves both parts of the
  // velocity.
  EXPECT_NEAR(arc.Vx, c.forwardSpeed, 0.01f);
  EXPECT_NEAR(arc.Vy, c.forwardSpeed, 0.01f);
  EXPECT_NEAR(arc.flightDuration, c.flightTime, 0.005f);
  EXPECT_TRUE(arc.Flyable());
}

INSTANTIATE_TEST_SUITE_P(Distances, ArcWithDefaults,
                         ::testing::Values(ArcCase{10.0f, 9.899f, 7.0f, 1.4286f},
                                           ArcCase{5.0f, 7.0f, 4.95f, 1.0102f}));

struct NoArcCase {
  const char* name;
  float distance;
  float firingAngle;
  float gravity;
};
void PrintTo(const NoArcCase& c, std::ostream* os) { *os << c.name; }

class NoArc : public ::testing::TestWithParam<NoArcCase> {};

TEST_P(NoArc, IsNotFlyable) {
  const NoArcCase c = GetParam();
  EXPECT_FALSE(BallisticArc::Over(c.distance, c.firingAngle, c.gravity).Flyable());
}

// The range formula takes the root of distance · gravity / sin(2 · angle). That sine is zero or
// next to it at 0° and 90°, and negative at 120° and -30°. Gravity 0 gives a speed of 0, and
// negative gravity the root of a negative number.
INSTANTIATE_TEST_SUITE_P(Values, NoArc,
                         ::testing::Values(NoArcCase{"TargetAtTheThrower", 0.0f, 45.0f, 9.8f},
                                           NoArcCase{"FlatAngle", 10.0f, 0.0f, 9.8f},
                                           NoArcCase{"Upright", 10.0f, 90.0f, 9.8f},
                                           NoArcCase{"BeyondUpright", 10.0f, 120.0f, 9.8f},
                                           NoArcCase{"Backwards", 10.0f, -30.0f, 9.8f},
                                           NoArcCase{"NoGravity", 10.0f, 45.0f, 0.0f},
                                           NoArcCase{"GravityUp", 10.0f, 45.0f, -9.8f}),
                         CaseName());

struct LaunchCheckCase {
  const char* name;
  float firingAngle;
  float gravity;
  std::size_t problems;
};
void PrintTo(const LaunchCheckCase& c, std::ostream* os) { *os << c.name; }

class LaunchValues : public ::testing::TestWithParam<LaunchCheckCase> {};

TEST_P(LaunchValues, AreRefusedOutsideTheArcsRange) {
  const LaunchCheckCase c = GetParam();
  std::vector<std::string> problems;
  BallisticArc::CheckLaunchValues(c.firingAngle, c.gravity, problems);
  EXPECT_EQ(problems.size(), c.problems);
}

// The angle must lie strictly between 0 and 90 and gravity above 0. NaN compares false with every
// number, so a check for angle <= 0 or angle >= 90 alone would let it pass. Both expects one
// problem for each value, not a stop at the first.
INSTANTIATE_TEST_SUITE_P(Values, LaunchValues,
                         ::testing::Values(LaunchCheckCase{"Default", 45.0f, 9.8f, 0},
                                           LaunchCheckCase{"Shallow", 0.5f, 9.8f, 0},
                                           LaunchCheckCase{"Steep", 89.5f, 9.8f, 0},
                                           LaunchCheckCase{"Zero", 0.0f, 9.8f, 1},
                                           LaunchCheckCase{"Ninety", 90.0f, 9.8f, 1},
                                           LaunchCheckCase{"Negative", -45.0f, 9.8f, 1},
                                           LaunchCheckCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 9.8f, 1},
                                           LaunchCheckCase{"NoGravity", 45.0f, 0.0f, 1},
                                           LaunchCheckCase{"Both", 90.0f, -1.0f, 2}),
                         CaseName());

}  // namespace
}  // namespace bc
