#include "tools/BatchStats.h"

#include <algorithm>
#include <cmath>

namespace bc {

Interval WilsonInterval(long long successes, long long trials, double z) {
  if (trials <= 0) return {};
  const double n = static_cast<double>(trials);
  const double p = static_cast<double>(successes) / n;
  const double z2 = z * z;
  const double centre = (p + z2 / (2.0 * n)) / (1.0 + z2 / n);
  const double half = z / (1.0 + z2 / n) * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

Interval DifferenceInterval(long long a, long long na, long long b, long long nb, double z) {
  if (na <= 0 || nb <= 0) return {-1.0, 1.0};
  const double pa = static_cast<double>(a) / static_cast<double>(na);
  const double pb = static_cast<double>(b) / static_cast<double>(nb);
  const Interval wa = WilsonInterval(a, na, z), wb = WilsonInterval(b, nb, z);
  const double d = pb - pa;
  const double low = d - std::sqrt((pb - wb.low) * (pb - wb.low) + (wa.high - pa) * (wa.high - pa));
  const double high = d + std::sqrt((wb.high - pb) * (wb.high - pb) + (pa - wa.low) * (pa - wa.low));
  return {std::max(-1.0, low), std::min(1.0, high)};
}

double TwoProportionPValue(long long a, long long na, long long b, long long nb) {
  if (na <= 0 || nb <= 0) return 1.0;
  const double pooled = static_cast<double>(a + b) / static_cast<double>(na + nb);
  if (pooled <= 0.0 || pooled >= 1.0) return 1.0;
  const double se = std::sqrt(pooled * (1.0 - pooled) * (1.0 / static_cast<double>(na) + 1.0 / static_cast<double>(nb)));
  const double zScore = (static_cast<double>(b) / static_cast<double>(nb) - static_cast<double>(a) / static_cast<double>(na)) / se;
  return std::erfc(std::fabs(zScore) / std::sqrt(2.0));
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (rank - static_cast<double>(below)) * (values[above] - values[below]);
}

}  // namespace bc
