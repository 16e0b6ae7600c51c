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

/// The p-th percentile (0 to 100) by linear interpolation between the closest ranks (the usual
/// "type 7" definition: p50 of {1, 2, 3, 4} is 2.5). The values need not be sorted; 0 for none.
double Percentile(std::vector<double> values, double p);

}  // namespace bc
