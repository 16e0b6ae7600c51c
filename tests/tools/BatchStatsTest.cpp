// The statistics of a batch report on inputs whose answers are known by hand.
#include <gtest/gtest.h>

#include "tools/BatchStats.h"

namespace bc::test {
namespace {

struct WilsonCase {
  const char* name;
  long long successes, trials;
  double low, high;
};

class Wilson : public ::testing::TestWithParam<WilsonCase> {};

TEST_P(Wilson, MatchesTheScoreIntervalWorkedByHand) {
  const WilsonCase& c = GetParam();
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

struct PercentileCase {
  const char* name;
  std::vector<double> values;
  double p;
  double expected;
};

class Percentiles : public ::testing::TestWithParam<PercentileCase> {};

TEST_P(Percentiles, InterpolateBetweenTheClosestRanks) {
  const PercentileCase& c = GetParam();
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

}  // namespace
}  // namespace bc::test
