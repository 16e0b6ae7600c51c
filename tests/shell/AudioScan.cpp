/*
 * Keeps running totals over the blocks, so a stream can be fed in pieces of any size.
 */
#include "AudioScan.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace bc {

double AudioScan::PeakDbfs() const {
  if (peak == 0) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(peak / 32767.0);
}

void AudioScan::Add(std::span<const std::int16_t> block) {
  for (const std::int16_t s : block) {
    // Widened first, as the magnitude of -32768 does not fit 16 bits.
    const int magnitude = std::abs(static_cast<int>(s));
    if (magnitude >= 32767) ++clipped;
    if (magnitude > peak) peak = magnitude;
  }
  samples += block.size();
}

}  // namespace bc
