#pragma once
#include <vector>

#include "platform/Math.h"

namespace bc {

class Collider;
class Engine;

/// The colliders zombies beat on: the enabled colliders of active objects tagged "wall" that
/// carry WallHealth, in the order the wall objects were made.
std::vector<const Collider*> WallColliders(const Engine& engine);

/// Distance across the ground (x and z) from `point` to the collider, measured at the collider's
/// own height; `nearest` gets the collider's point nearest it, at the height of `point`.
float GroundDistance(const Collider& wall, const Vec3& point, Vec3* nearest = nullptr);

/// The collider among `walls` nearest `point` across the ground (the first of equals), or null.
const Collider* NearestWall(const std::vector<const Collider*>& walls, const Vec3& point);

}  // namespace bc
