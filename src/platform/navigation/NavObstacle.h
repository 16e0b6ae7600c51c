#pragma once
#include <array>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

/// A box that agents walk around: the navigation mesh leaves it out, with a margin of the agent
/// radius. Read once when the scene loads; moving or cloning it later does not change the mesh.
class NavObstacle : public Component {
 public:
  Vec3 size{1.0f};    ///< box extent along the object's axes
  Vec3 center{0.0f};  ///< box centre relative to the object

  /// The eight world corners: bit 0 of the index picks +x, bit 1 +y, bit 2 +z.
  std::array<Vec3, 8> Corners() const;

  static void Describe(ClassBuilder<NavObstacle>& c);
};

}  // namespace bc
