#include "render/SunShadow.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace bc {

namespace {

/// Casters this far toward the sun beyond what the camera sees still shade it (a zombie's head
/// above the view's lowest edge, a tall prop).
constexpr float kTowardSunMargin = 30.0f;

/// The eight corners of the camera's view from its near plane out to `reach` along each corner's
/// ray, stopped where the ray meets the ground.
std::array<Vec3, 8> ViewCorners(const Mat4& viewProjection, float reach) {
  const Mat4 inverse = glm::inverse(viewProjection);
  auto unproject = [&](float x, float y, float z) {
    const glm::vec4 p = inverse * glm::vec4(x, y, z, 1.0f);
    return Vec3(p) / p.w;
  };
  std::array<Vec3, 8> corners{};
  for (int i = 0; i < 4; ++i) {
    const float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f;
    const Vec3 near = unproject(x, y, -1.0f);
    const Vec3 ray = unproject(x, y, 1.0f) - near;
    float length = std::min(reach, glm::length(ray));
    if (ray.y < 0.0f && near.y > 0.0f) length = std::min(length, near.y / -ray.y * glm::length(ray));
    corners[static_cast<std::size_t>(i)] = near;
    corners[static_cast<std::size_t>(i) + 4] = near + glm::normalize(ray) * length;
  }
  return corners;
}

}  // namespace

Mat4 SunViewProjection(const Mat4& viewProjection, Vec3 towardSun, float reach, int mapSide) {
  const Vec3 sun = glm::normalize(towardSun);
  const Vec3 up = std::fabs(sun.z) < 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(1.0f, 0.0f, 0.0f);
  // Turned only, never moved: the light's texel grid stays put in the world.
  const Mat4 turn = glm::lookAt(Vec3(0.0f), -sun, up);
  Vec3 low(1e30f), high(-1e30f);
  for (const Vec3& corner : ViewCorners(viewProjection, reach)) {
    const Vec3 p(turn * glm::vec4(corner, 1.0f));
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  // A square of whole metres, its corner on the texel grid.
  const float side = std::ceil(std::max(high.x - low.x, high.y - low.y));
  const float texel = side / static_cast<float>(std::max(mapSide, 1));
  const float left = std::floor(low.x / texel) * texel, bottom = std::floor(low.y / texel) * texel;
  // The view looks along -z: nearer the sun is larger z.
  const Mat4 box = glm::ortho(left, left + side + texel, bottom, bottom + side + texel, -high.z - kTowardSunMargin, -low.z);
  return box * turn;
}

Mat4 ShadowLookup(const Mat4& sunViewProjection) {
  const Mat4 half = glm::scale(glm::translate(Mat4(1.0f), Vec3(0.5f)), Vec3(0.5f));
  return half * sunViewProjection;
}

}  // namespace bc
