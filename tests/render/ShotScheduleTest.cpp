// When screenshots are due.
#include <gtest/gtest.h>

#include <vector>

#include "render/ShotSchedule.h"

namespace bc::test {
namespace {

/// Times of the shots taken over frames of `dt` up to `end`.
std::vector<double> ShotsOver(double every, double dt, double end) {
  ShotSchedule schedule(every);
  std::vector<double> taken;
  // The slack lets in a last frame that summing dt has pushed a hair past the end, so a shot due
  // exactly there is not lost.
  for (double now = dt; now <= end + 1e-9; now += dt)
    if (schedule.Due(now)) {
      taken.push_back(now);
      schedule.Taken(now);
    }
  return taken;
}

TEST(ShotSchedule, OneShotAtEachMultipleOfThePeriod) {
  const auto shots = ShotsOver(2.0, 1.0 / 60.0, 6.0);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NEAR(shots[0], 2.0, 1e-6);
  EXPECT_NEAR(shots[1], 4.0, 1e-6);
  EXPECT_NEAR(shots[2], 6.0, 1e-6);
}

TEST(ShotSchedule, ALongFrameMakesOneShotNotABurst) {
  ShotSchedule schedule(1.0);
  EXPECT_FALSE(schedule.Due(0.5));
  EXPECT_TRUE(schedule.Due(3.5));
  // The times 1, 2 and 3 have all passed, yet one shot settles them. The next is due at 4, on the
  // grid of the period, not at 4.5.
  schedule.Taken(3.5);
  EXPECT_FALSE(schedule.Due(3.6));
  EXPECT_TRUE(schedule.Due(4.0));
  EXPECT_EQ(schedule.Count(), 1);
}

TEST(ShotSchedule, NoPeriodNoShots) {
  EXPECT_TRUE(ShotsOver(0.0, 0.1, 5.0).empty());
}

}  // namespace
}  // namespace bc::test
