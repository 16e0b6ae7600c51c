// The statistics of a batch report on inputs whose answers are known by hand.
#include <gtest/gtest.h>

#include "tools/BatchStats.h"

namespace bc::test {
namespace {

// Expected ends are given to five decimals, which the tolerance of 5e-5 in the test matches.
struct WilsonCase {
  const char* name;
  long long successes, trials;
  double low, high;
};

class Wilson : public ::testing::TestWithParam<WilsonCase> {};

TEST_P(Wilson, MatchesTheScoreIntervalWorkedByHand) {
  const WilsonCase& c = GetParam();
  // Five of ten has its interval centred on 0.5, and the other cases lean towards the middle: one
  // of one reaches down to 1 / (1 + 3.84), about 0.2065. With no trials nothing is known, so the
  // interval is the full 0 to 1 instead of a division by zero.
  const Interval ci = WilsonInterval(c.successes, c.trials);
  EXPECT_NEAR(ci.low, c.low, 5e-5);
  EXPECT_NEAR(ci.high, c.high, 5e-5);
}

// z = 1.96: for 0 of n the upper end is z² / (n + z²); for n of n the lower end is n / (n + z²).
INSTANTIATE_TEST_SUITE_P(Table, Wilson,
                         ::testing::Values(WilsonCase{"none_of_ten", 0, 10, 0.0, 0.27753},
                                           WilsonCase{"all_of_ten", 10, 10, 0.72247, 1.0},
                                           WilsonCase{"half_of_ten", 5, 10, 0.23659, 0.76341},
                                           WilsonCase{"one_of_one", 1, 1, 0.20654, 1.0},
                                           WilsonCase{"nine_hundred_of_a_thousand", 900, 1000, 0.87985, 0.91709},
                                           WilsonCase{"no_trials", 0, 0, 0.0, 1.0}),
                         [](const auto& p) { return std::string(p.param.name); });

// Values are mostly unsorted on purpose, since Percentile must order them itself.
struct PercentileCase {
  const char* name;
  std::vector<double> values;
  double p;
  double expected;
};

class Percentiles : public ::testing::TestWithParam<PercentileCase> {};

TEST_P(Percentiles, InterpolateBetweenTheClosestRanks) {
  const PercentileCase& c = GetParam();
  // The rank is p / 100 * (n - 1), counted from 0 in sorted order. For p10 of 1, 2, 3, 4 it is
  // 0.3, giving 1 + 0.3 = 1.3; for p90 it is 2.7, giving 3 + 0.7 = 3.7. A single value has rank 0
  // for any p, and an empty list gives 0.
  EXPECT_DOUBLE_EQ(Percentile(c.values, c.p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Percentiles,
                         ::testing::Values(PercentileCase{"median_of_even_count", {1, 2, 3, 4}, 50, 2.5},
                                           PercentileCase{"median_of_odd_count", {5, 1, 3}, 50, 3},
                                           PercentileCase{"p10", {4, 1, 3, 2}, 10, 1.3},
                                           PercentileCase{"p90", {4, 1, 3, 2}, 90, 3.7},
                                           PercentileCase{"lowest", {4, 1, 3, 2}, 0, 1},
                                           PercentileCase{"highest", {4, 1, 3, 2}, 100, 4},
                                           PercentileCase{"one_value", {7}, 90, 7},
                                           PercentileCase{"ties", {2, 2, 2, 10}, 50, 2},
                                           PercentileCase{"none", {}, 50, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// Newcombe (1998), example (a): 56/70 against 48/80, a difference of 0.2 with the interval
// 0.0524 to 0.3339 by the joined Wilson intervals; the z-test's z is 2.650 (p = 0.008).
TEST(TwoShares, DifferenceIntervalAndTestMatchThePublishedExample) {
  // The difference is the second share minus the first, 56/70 - 48/80 = 0.8 - 0.6, so the better
  // side goes last for a positive interval.
  const Interval d = DifferenceInterval(48, 80, 56, 70);
  EXPECT_NEAR(d.low, 0.0524, 5e-5);
  EXPECT_NEAR(d.high, 0.3339, 5e-5);
  EXPECT_NEAR(TwoProportionPValue(48, 80, 56, 70), 0.00805, 5e-5);
  const Interval back = DifferenceInterval(56, 70, 48, 80);
  EXPECT_NEAR(back.low, -0.3339, 5e-5) << "the other way round, the same interval turned about 0";
}

TEST(TwoShares, TheSameSharesDifferByNothing) {
  // Equal shares give an interval centred on 0 but not of zero width, because 60 runs a side still
  // leave doubt.
  const Interval same = DifferenceInterval(30, 60, 30, 60);
  EXPECT_LT(same.low, 0.0);
  EXPECT_GT(same.high, 0.0);
  EXPECT_NEAR(same.low, -same.high, 1e-12);
  EXPECT_DOUBLE_EQ(TwoProportionPValue(30, 60, 30, 60), 1.0);
  // The pooled share is 1 here, so the standard error is 0 and z would be 0 / 0; the p-value must
  // come out as 1 and not as NaN.
  EXPECT_DOUBLE_EQ(TwoProportionPValue(60, 60, 60, 60), 1.0) << "all won on both sides: nothing to tell apart";
  // A side without trials can show no difference: the p-value is 1 and the interval starts at -1,
  // the lowest a difference of shares can be.
  EXPECT_DOUBLE_EQ(TwoProportionPValue(1, 0, 1, 5), 1.0);
  EXPECT_DOUBLE_EQ(DifferenceInterval(0, 0, 1, 5).low, -1.0);
}

}  // namespace
}  // namespace bc::test
