/*
 * Gathers the wall colliders and measures how far a point is from them across the ground.
 * WallColliders searches the engine afresh at each call, and NearestWall compares its results
 * through GroundDistance. The list holds plain pointers that own nothing, so it is meant for use
 * at once and not for keeping across frames.
 */
#include "horde/WallColliders.h"

#include <cmath>
#include <limits>

#include "horde/WallHealth.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace bc {

namespace {
constexpr const char* kWallTag = "wall";
}  // namespace

std::vector<const Collider*> WallColliders(const Engine& engine) {
  std::vector<const Collider*> walls;
  for (const WallHealth* health : engine.FindAll<WallHealth>(true)) {
    const SceneObject* object = health->Object();
    if (!object->CompareTag(kWallTag) || !object->ActiveInHierarchy()) continue;
    for (const Collider* c : object->GetComponents<Collider>())
      if (c->Enabled()) walls.push_back(c);
  }
  return walls;
}

float GroundDistance(const Collider& wall, const Vec3& point, Vec3* nearest) {
  // At the collider's own height the nearest point is the nearest across the ground.
  const Vec3 level(point.x, wall.GetTransform().TransformPoint(wall.Center()).y, point.z);
  const Vec3 onWall = wall.ClosestPoint(level);
  if (nearest) *nearest = Vec3(onWall.x, point.y, onWall.z);
  // Height plays no part: an offset of 3 in x and 4 in z gives 5.
  return std::hypot(onWall.x - point.x, onWall.z - point.z);
}

const Collider* NearestWall(const std::vector<const Collider*>& walls, const Vec3& point) {
  const Collider* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const Collider* wall : walls) {
    const float d = GroundDistance(*wall, point);
    if (d < best) {
      best = d;
      nearest = wall;
    }
  }
  return nearest;
}

}  // namespace bc
