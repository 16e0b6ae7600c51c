/*
 * Turns a run's frame times into rates, dropping times that are not above zero (NaN too) and
 * leaving zeros when none remain.
 */
#include "render/FrameRate.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {

/// The value at fraction `q` of the sorted times (nearest rank).
double Quantile(const std::vector<double>& sorted, double q) {
  // Five times at q = 0.5 give rank 3, the middle one; four give rank 2. The list must not be
  // empty.
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

FrameRate FrameRate::Of(std::vector<double> t) {
  std::erase_if(t, [](double s) { return !(s > 0.0); });
  FrameRate r;
  r.frames = static_cast<int>(t.size());
  if (t.empty()) return r;
  std::sort(t.begin(), t.end());
  r.median = 1.0 / Quantile(t, 0.5);
  // 250 frames count the slowest 2; fewer than 200 count just 1.
  const std::size_t slowest = std::max<std::size_t>(1, t.size() / 100);
  double sum = 0.0;
  for (std::size_t k = t.size() - slowest; k < t.size(); ++k) sum += t[k];
  r.low1 = static_cast<double>(slowest) / sum;
  return r;
}

}  // namespace bc
