/*
 * Works out whether a zombie that walks to a point at the wall can touch the wall from there.
 * ReachOf measures the template, MeasurePlace the ground around the point, and JudgePlace combines
 * the two into faults. All distances to the wall are taken along the ground.
 */
#include "tools/WallReach.h"

#include <algorithm>

#include "horde/WallColliders.h"
#include "platform/LevelLoader.h"
#include "platform/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"

namespace bc {

namespace {

const ComponentDesc* FindOn(const ObjectDesc& object, const char* cls) {
  for (const ComponentDesc& c : object.components)
    if (c.cls && c.cls->name == cls) return &c;
  return nullptr;
}

/// How far ahead of its object's centre a collider of the template ends, as the physics shapes
/// it at that scale (see Collider::ClosestPoint).
float AheadOf(const ComponentDesc& collider, const Vec3& scale) {
  // Extents use the absolute scale, while the centre keeps the sign: at scale -2 a centre of 0.5
  // lies at -1, but a radius of 0.5 still reaches 1.
  const Vec3 s = glm::abs(scale);
  const float centre = EffectiveValue(collider, "center").v.z * scale.z;
  const float radius = EffectiveValue(collider, "radius").f;
  switch (static_cast<ColliderShape>(EffectiveValue(collider, "shape").i)) {
    case ColliderShape::sphere: return centre + radius * std::max({s.x, s.y, s.z});
    case ColliderShape::capsule: return centre + radius * std::max(s.x, s.z);
    case ColliderShape::box: break;
  }
  return centre + EffectiveValue(collider, "size").v.z * s.z * 0.5f;
}

bool MeetsWall(const ComponentDesc& collider, const Collider& wall, const PhysicsSettings& layers) {
  // One trigger of the two is enough. Two solid colliders do not count as meeting here.
  if (!collider.enabled || !(EffectiveValue(collider, "isTrigger").b || wall.IsTrigger())) return false;
  const int own = layers.FindLayer(EffectiveValue(collider, "layer").s);
  const int other = layers.FindLayer(wall.Layer());
  // A negative index is a layer name that was not found, which must not reach Meet.
  return own >= 0 && other >= 0 && layers.Meet(own, other);
}

}  // namespace

std::optional<ZombieReach> ReachOf(const Template& zombie, const Vec3& parentScale, const Collider& wall,
                                   const PhysicsSettings& layers) {
  const ComponentDesc* agent = FindOn(zombie.root, "NavAgent");
  if (!agent || !agent->enabled) return std::nullopt;
  const Vec3 scale = parentScale * zombie.root.scale;
  std::optional<ZombieReach> reach;
  for (const ComponentDesc& c : zombie.root.components) {
    if (!c.cls || c.cls->name != "Collider" || !MeetsWall(c, wall, layers)) continue;
    const float ahead = AheadOf(c, scale);
    // Reach stays empty until a collider qualifies, so a zombie with none that meets the wall
    // yields nullopt.
    if (!reach) reach = ZombieReach{EffectiveValue(*agent, "stoppingDistance").f, ahead};
    reach->ahead = std::max(reach->ahead, ahead);
  }
  return reach;
}

WallPointPlace MeasurePlace(const Collider& wall, const Vec3& point, const NearestWalkable& nearestWalkable) {
  WallPointPlace place;
  Vec3 onWall;
  const float fromWall = GroundDistance(wall, point, &onWall);
  // A point at distance 0 has no direction, and dividing would give NaN.
  if (fromWall > 0.0f) place.towardsWall = Vec3(onWall.x - point.x, 0.0f, onWall.z - point.z) / fromWall;
  Vec3 pathEnd;
  if (!nearestWalkable(point, pathEnd)) pathEnd = point;  // the reach probe reports such a point
  place.pathEndFromWall = GroundDistance(wall, pathEnd);
  Vec3 standing;
  // With no walkable ground near the wall point, the path's end counts as the closest approach, so
  // JudgePlace finds nothing out on the ground.
  place.closestApproach =
      nearestWalkable(onWall, standing) ? GroundDistance(wall, standing) : place.pathEndFromWall;
  return place;
}

WallPointFault JudgePlace(const WallPointPlace& place, const ZombieReach& reach, float edgeTolerance) {
  // Floats of a few metres: a reach that ends within a centimetre of the wall touches it.
  constexpr float kReachTolerance = 0.01f;
  WallPointFault fault;
  const float out = place.pathEndFromWall - place.closestApproach;
  if (out > edgeTolerance) fault.outOnGround = out;
  // With a closest approach of 0.5, a stopping distance of 0.3 and a reach of 0.6 ahead, 0.2 is
  // missing.
  const float shortBy = place.closestApproach + reach.stoppingDistance - reach.ahead;
  if (shortBy > kReachTolerance) fault.reachShortBy = shortBy;
  return fault;
}

}  // namespace bc
