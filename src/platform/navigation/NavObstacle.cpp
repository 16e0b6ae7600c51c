/*
 * Gives the navigation mesh builder an obstacle's box as eight world points, so rotation and scale
 * are already applied; index 5 (binary 101), for instance, is the corner at +x, -y, +z.
 */
#include "platform/navigation/NavObstacle.h"

#include "platform/Transform.h"

namespace bc {

std::array<Vec3, 8> NavObstacle::Corners() const {
  const Vec3 h = size * 0.5f;
  const Transform& t = GetTransform();
  std::array<Vec3, 8> out{};
  for (int i = 0; i < 8; ++i) {
    const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    out[static_cast<std::size_t>(i)] = t.TransformPoint(center + sign * h);
  }
  return out;
}

void NavObstacle::Describe(ClassBuilder<NavObstacle>& c) {
  c.Field("size", &NavObstacle::size).Min(0).Because("a box has no size below 0");
  c.Field("center", &NavObstacle::center);
}

}  // namespace bc
