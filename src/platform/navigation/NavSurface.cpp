/*
 * Gives the mesh builder the top of a box as four world corners; with the default size and centre,
 * on an unmoved object, these are (-5, 0.05, -5), (-5, 0.05, 5), (5, 0.05, 5) and (5, 0.05, -5).
 */
#include "platform/navigation/NavSurface.h"

#include "platform/Transform.h"

namespace bc {

std::array<Vec3, 4> NavSurface::TopFace() const {
  const Vec3 h = size * 0.5f;
  const Transform& t = GetTransform();
  return {t.TransformPoint(center + Vec3(-h.x, h.y, -h.z)), t.TransformPoint(center + Vec3(-h.x, h.y, h.z)),
          t.TransformPoint(center + Vec3(h.x, h.y, h.z)), t.TransformPoint(center + Vec3(h.x, h.y, -h.z))};
}

void NavSurface::Describe(ClassBuilder<NavSurface>& c) {
  c.Field("size", &NavSurface::size).Min(0)
      .Because("a box has no size below 0 (below 0 in y, its walkable top would be its bottom)");
  c.Field("center", &NavSurface::center);
}

}  // namespace bc
