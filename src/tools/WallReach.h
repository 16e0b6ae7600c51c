#pragma once
#include <functional>
#include <optional>

#include "platform/Math.h"

namespace bc {

class Collider;
class PhysicsSettings;
struct Template;

/// What a zombie template brings to the wall: how far short of its path's end its agent comes
/// to rest, and how far ahead of it its reach trigger ends.
struct ZombieReach {
  float stoppingDistance = 0.0f;
  /// The far end of the reach trigger along the zombie's forward axis, from the zombie's centre.
  float ahead = 0.0f;
};

/// The reach of `zombie` against `wall`, cloned under a parent of world scale `parentScale`.
/// Only colliders on the template's root count (contacts are told to the object's own
/// behaviours), and of them those that make a trigger contact with the wall on a layer that
/// meets the wall's. None when the template has no agent (it stands still) or no such collider.
std::optional<ZombieReach> ReachOf(const Template& zombie, const Vec3& parentScale, const Collider& wall,
                                   const PhysicsSettings& layers);

/// Finds the walkable point nearest a point (false when there is none near it).
using NearestWalkable = std::function<bool(const Vec3& point, Vec3& walkable)>;

/// A wall point against the wall it stands in front of and the ground the zombies walk.
struct WallPointPlace {
  /// How far from the wall the zombies' path ends: the walkable point nearest the wall point.
  float pathEndFromWall = 0.0f;
  /// The nearest to the wall a zombie can stand in front of it: where the walkable ground ends.
  float closestApproach = 0.0f;
  /// Unit direction across the ground from the wall point to the wall's nearest point.
  Vec3 towardsWall{0.0f};
};

/// Measures `point` against `wall` on the ground that `nearestWalkable` describes.
WallPointPlace MeasurePlace(const Collider& wall, const Vec3& point, const NearestWalkable& nearestWalkable);

/// Where a wall point goes wrong for one zombie template; both 0 when it is sound.
struct WallPointFault {
  /// The zombies' path ends this far out on walkable ground past the closest approach: they
  /// can stand beside their point or between it and the wall, and turn to face it, away from
  /// the wall. Moving the point this far towards the wall mends it.
  float outOnGround = 0.0f;
  /// Standing as near the wall as the ground lets it, up to its stopping distance short, the
  /// zombie's reach still ends this far short of the wall: no point here lets it touch.
  float reachShortBy = 0.0f;
};

/// Judges a place for a zombie of that reach. The walkable ground's edge is drawn on the
/// navigation mesh's grid, so a path end within `edgeTolerance` of it counts as on it.
WallPointFault JudgePlace(const WallPointPlace& place, const ZombieReach& reach, float edgeTolerance);

}  // namespace bc
