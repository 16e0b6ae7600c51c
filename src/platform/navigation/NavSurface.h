#pragma once
#include <array>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

/// Walkable ground for the navigation mesh: the top face of a box in the object's frame.
/// Read once when the scene loads; moving or cloning it later does not change the mesh.
class NavSurface : public Component {
 public:
  Vec3 size{10.0f, 0.1f, 10.0f};  ///< box extent along the object's axes
  Vec3 center{0.0f};              ///< box centre relative to the object

  /// The four world corners of the box's top face, counter-clockwise seen from above the face.
  std::array<Vec3, 4> TopFace() const;

  static void Describe(ClassBuilder<NavSurface>& c);
};

}  // namespace bc
