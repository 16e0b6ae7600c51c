#pragma once
// The few statistics a batch report needs, on plain numbers.
#include <vector>

namespace bc {

struct Interval {
  double low = 0.0;
  double high = 1.0;
};

/// z of a two-sided 95 % interval of the normal distribution.
inline constexpr double kZ95 = 1.959963984540054;

/// Wilson score interval of a share `successes` / `trials`: unlike the plain ± z·√(p(1−p)/n) it
/// stays inside [0, 1] and is honest for 0 or n successes. [0, 1] when there are no trials.
Interval WilsonInterval(long long successes, long long trials, double z = kZ95);

/// Interval of the difference of two shares, b/nb − a/na, by Newcombe's method (his "method 10":
/// the two Wilson intervals joined): it stays within [−1, 1] and is sound near 0 and 1, where the
/// plain ± z·√(…) is not. [−1, 1] when either side has no trials.
Interval DifferenceInterval(long long a, long long na, long long b, long long nb, double z = kZ95);

/// Two-sided p-value of the two-proportion z-test (pooled) that a/na and b/nb are one share; 1
/// when either side has no trials or the pooled share is 0 or 1 (nothing to tell apart).
double TwoProportionPValue(long long a, long long na, long long b, long long nb);

/// The p-th percentile (0 to 100) by linear interpolation between the closest ranks (the usual
/// "type 7" definition: p50 of {1, 2, 3, 4} is 2.5). The values need not be sorted; 0 for none.
double Percentile(std::vector<double> values, double p);

}  // namespace bc
