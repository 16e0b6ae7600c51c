#include "platform/Random.h"

#include <cmath>

namespace bc {

void Random::Seed(std::uint64_t seed) {
  seed_ = seed;
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
  engine_.seed(seq);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(
      static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
  // Multiply-shift maps 32 random bits onto the span; unbiased enough for spans far below 2^32.
  const std::uint64_t pick = (static_cast<std::uint64_t>(Next()) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(pick));
}

float Random::Value() { return static_cast<float>(Next()) * (1.0f / 4294967295.0f); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    // One draw per statement: the order of a call's arguments is the compiler's choice. z is
    // drawn first, as the recorded games were.
    const float z = Unit24() * 2.0f - 1.0f;
    const float y = Unit24() * 2.0f - 1.0f;
    const float x = Unit24() * 2.0f - 1.0f;
    const Vec3 p(x, y, z);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Quat Random::Rotation() {
  // Shoemake's subgroup method: uniform over SO(3).
  const float u1 = Unit24(), u2 = Unit24(), u3 = Unit24();
  const float twoPi = 6.2831853f;
  const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(b * std::cos(twoPi * u3), a * std::sin(twoPi * u2),
                             a * std::cos(twoPi * u2), b * std::sin(twoPi * u3)));
}

}  // namespace bc
