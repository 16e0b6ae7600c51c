#include "render/DrawDetail.h"

#include <algorithm>
#include <cmath>

namespace bc {

Detail DetailFor(float pixels) {
  if (pixels >= kFullPixels) return Detail::full;
  if (pixels >= kMediumPixels) return Detail::medium;
  if (pixels >= kLowPixels) return Detail::low;
  return Detail::least;
}

ViewVolume::ViewVolume(const Mat4& m) {
  // Each clip plane is the last row of the matrix plus or minus one of the others.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& p : planes_) {
    const float length = glm::length(Vec3(p));
    if (length > 0.0f) p /= length;
  }
}

bool ViewVolume::Sees(const Vec3& centre, float radius) const {
  return std::all_of(planes_.begin(), planes_.end(),
                     [&](const glm::vec4& p) { return glm::dot(Vec3(p), centre) + p.w >= -radius; });
}

ModelExtent ExtentOf(const Mat4& model) {
  const float x = glm::length(Vec3(model[0])), y = glm::length(Vec3(model[1])), z = glm::length(Vec3(model[2]));
  // Half the unit cube's diagonal, along the model's (possibly sheared) axes.
  return {0.5f * std::sqrt(x * x + y * y + z * z), std::max({x, y, z})};
}

}  // namespace bc
