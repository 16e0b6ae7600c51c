#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/Random.h"

namespace bc {
namespace {

TEST(Random, IntegerRangeExcludesItsUpperBoundAndReachesEveryValue) {
  Random r(5);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(r.Range(3, 3), 3);  // an empty range gives its lower bound
  EXPECT_EQ(r.Range(-2, -1), -2);
}

TEST(Random, FloatRangeStaysInsideAndPointsFallInTheBall) {
  Random r(9);
  for (int i = 0; i < 2000; ++i) {
    const float f = r.Range(-1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
    ASSERT_LE(glm::length(r.InsideUnitSphere()), 1.0f + 1e-6f);
    ASSERT_NEAR(glm::length(r.Rotation()), 1.0f, 1e-5f);
  }
}

TEST(Random, SameSeedSameDraws) {
  Random a(123), b(123), c(124);
  std::vector<int> da, db, dc;
  for (int i = 0; i < 50; ++i) {
    da.push_back(a.Range(0, 1000));
    db.push_back(b.Range(0, 1000));
    dc.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(da, db);
  EXPECT_NE(da, dc);
}

// A point in the ball takes its coordinates from the draws in one fixed order, z first, whatever
// order the compiler gives a call's arguments: a GCC and a clang build must spawn alike.
TEST(Random, APointInTheBallDrawsZThenYThenX) {
  for (std::uint64_t seed = 1; seed < 100; ++seed) {
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    std::mt19937 raw(seq);
    const auto coordinate = [&] { return static_cast<float>(raw() >> 8) * (1.0f / 16777216.0f) * 2.0f - 1.0f; };
    const float z = coordinate(), y = coordinate(), x = coordinate();
    if (x * x + y * y + z * z > 1.0f) continue;  // the first triple is redrawn: try another seed
    Random random(seed);
    const Vec3 p = random.InsideUnitSphere();
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
    return;
  }
  FAIL() << "no seed's first three draws fell in the ball";
}

TEST(Random, RotationsCoverAllDirections) {
  // A uniform rotation turns +z into every octant about equally often.
  Random r(3);
  int counts[8] = {};
  for (int i = 0; i < 8000; ++i) {
    const Vec3 v = r.Rotation() * kForward;
    ++counts[(v.x > 0) + 2 * (v.y > 0) + 4 * (v.z > 0)];
  }
  for (int c : counts) EXPECT_NEAR(c, 1000, 150);
}

}  // namespace
}  // namespace bc
