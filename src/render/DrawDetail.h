#pragma once
#include <array>
#include <cstddef>

#include "platform/Math.h"

namespace bc {

/// How finely a round shape is drawn, from the full mesh to a handful of triangles. With a
/// software renderer every triangle costs its setup on the drawing thread and its binning
/// whatever its size: a horde of zombies a few pixels tall drawn with full spheres costs more
/// than every pixel of the frame.
enum class Detail : int { full, medium, low, least };
inline constexpr std::size_t kDetailCount = 4;

/// The detail a round shape `pixels` wide on the screen is drawn with: full from kFullPixels up,
/// then coarser steps, the coarsest below kLowPixels.
Detail DetailFor(float pixels);
inline constexpr float kFullPixels = 48.0f;
inline constexpr float kMediumPixels = 20.0f;
inline constexpr float kLowPixels = 8.0f;

/// The six planes of a view-projection's clip volume, to skip what lies wholly outside it.
class ViewVolume {
 public:
  explicit ViewVolume(const Mat4& viewProjection);
  /// False only when the ball lies wholly outside one of the planes.
  bool Sees(const Vec3& centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // xyz: inward normal, unit length; w: offset
};

/// What one unit mesh of a model matrix reaches: the radius of a ball about the model's origin
/// holding the unit cube it is scaled from, and its width along its widest axis.
struct ModelExtent {
  float radius;
  float width;
};
ModelExtent ExtentOf(const Mat4& model);

}  // namespace bc
