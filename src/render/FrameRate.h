#pragma once
#include <vector>

namespace bc {

/// Drawn frames per second over a run, from the time each frame took.
struct FrameRate {
  double median = 0.0;  ///< frames per second at the median frame time
  double low1 = 0.0;    ///< "1 % low": frames per second over the slowest 1 % of frames (at least one)
  int frames = 0;

  static FrameRate Of(std::vector<double> frameSeconds);
};

}  // namespace bc
