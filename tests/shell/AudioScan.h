#pragma once
// Measures a stream of 16-bit samples as the sound device got them: the peak and the samples
// that sat at full scale, where a mix that was too loud was cut off.
#include <cstddef>
#include <cstdint>
#include <span>

namespace bc {

struct AudioScan {
  std::size_t samples = 0;
  std::size_t clipped = 0;  ///< samples at full scale (+32767 or -32768 and -32767)
  int peak = 0;             ///< largest magnitude
  /// The peak in decibels below full scale (0 at full scale; -inf for silence).
  double PeakDbfs() const;
  void Add(std::span<const std::int16_t> block);
};

}  // namespace bc
