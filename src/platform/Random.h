#pragma once
#include <cstdint>
#include <random>

#include "platform/Math.h"

namespace bc {

/// The one seedable random engine of a run. The mappings from raw bits to ranges are our own,
/// so a seed gives the same draws on every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }

  void Seed(std::uint64_t seed);
  std::uint64_t SeedValue() const { return seed_; }

  /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1].
  float Value();
  /// Uniform point inside the unit ball.
  Vec3 InsideUnitSphere();
  /// Uniformly distributed rotation.
  Quat Rotation();

 private:
  std::uint32_t Next() { return static_cast<std::uint32_t>(engine_()); }
  float Unit24() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

  std::uint64_t seed_ = 1;
  std::mt19937 engine_;
};

}  // namespace bc
