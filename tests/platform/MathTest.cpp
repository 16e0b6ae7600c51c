/*
 * Checks the rotation and vector helpers through their effect: a rotation is applied to a known
 * axis or sample vector and the result compared within a tolerance. The expected values fix the
 * conventions callers rely on, such as axis directions, the order of Euler turns, and steps that
 * stop at their target.
 */
#include <gtest/gtest.h>

#include "platform/Math.h"

namespace bc {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerAnglesTurnAxesAsTheGameExpects) {
  // -90 degrees about x lays a forward-pointing effect flat: +z turns to +y.
  ExpectNear(EulerDegrees(-90, 0, 0) * kForward, kUp);
  ExpectNear(EulerDegrees(0, 90, 0) * kForward, kRight);
  ExpectNear(EulerDegrees(0, 0, 90) * kRight, kUp);
  // z first, then x, then y.
  const Quat q = EulerDegrees(30, 40, 50);
  const Quat manual = EulerDegrees(0, 40, 0) * EulerDegrees(30, 0, 0) * EulerDegrees(0, 0, 50);
  ExpectNear(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
}

TEST(Math, EulerAnglesRoundTrip) {
  for (const Vec3 e : {Vec3(10, 20, 30), Vec3(-45, 170, 5), Vec3(80, 0, 270), Vec3(0, 0, 0)}) {
    const Quat q = EulerDegrees(e);
    const Quat back = EulerDegrees(ToEulerDegrees(q));
    // Compared by effect, since different angle triples, and both q and -q, can stand for one
    // rotation.
    ExpectNear(q * Vec3(1, 2, 3), back * Vec3(1, 2, 3));
  }
}

TEST(Math, LookRotationPointsForwardAndKeepsUpright) {
  const Vec3 dir = Normalize(Vec3(1, 0, 1));
  const Quat q = LookRotation(dir);
  ExpectNear(q * kForward, dir);
  EXPECT_NEAR((q * kUp).y, 1.0f, 1e-5f);
  ExpectNear(LookRotation(Vec3(0)) * kForward, kForward);  // no direction: no turn
  ExpectNear(LookRotation(kUp) * kForward, kUp);           // straight up still works
}

TEST(Math, MoveTowardsAndLerpStopAtTheTarget) {
  ExpectNear(MoveTowards(Vec3(0), Vec3(10, 0, 0), 3), Vec3(3, 0, 0));
  ExpectNear(MoveTowards(Vec3(0), Vec3(1, 0, 0), 3), Vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(MoveTowards(5.0f, 0.0f, 2.0f), 3.0f);
  ExpectNear(Lerp(Vec3(0), Vec3(10, 0, 0), 0.2f), Vec3(2, 0, 0));
  // A factor above 1 is held to 1, so the result does not overshoot to 15.
  ExpectNear(Lerp(Vec3(0), Vec3(10, 0, 0), 1.5f), Vec3(10, 0, 0));
  EXPECT_FLOAT_EQ(Distance(Vec3(0), Vec3(3, 4, 0)), 5.0f);
  ExpectNear(Normalize(Vec3(0)), Vec3(0));
}

TEST(Math, RotationInterpolationTakesTheShortWay) {
  // The two are 20 degrees apart through 0 and 340 the other way, so the halfway point must be 0
  // and not 180.
  const Quat a = EulerDegrees(0, 10, 0), b = EulerDegrees(0, 350, 0);
  EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), kIdentity), 0.0f, 1e-2f);
  EXPECT_NEAR(Angle(Lerp(a, b, 0.5f), kIdentity), 0.0f, 1e-2f);
  EXPECT_NEAR(Angle(RotateTowards(kIdentity, EulerDegrees(0, 90, 0), 30), kIdentity), 30.0f, 1e-2f);
}

}  // namespace
}  // namespace bc
