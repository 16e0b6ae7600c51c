#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace bc {

/// The arc that carries a thrown object over a distance on flat ground: launched at an angle
/// under gravity, flown in the thrower's own axes after it faces its target.
struct BallisticArc {
  float speed = 0.0f;           ///< muzzle speed v
  float Vx = 0.0f;              ///< forward speed
  float Vy = 0.0f;              ///< initial vertical speed
  float flightDuration = 0.0f;  ///< seconds the forward speed needs to cover the distance

  /// The arc at `firingAngle` degrees under `gravity` that covers `distance`.
  static BallisticArc Over(float distance, float firingAngle, float gravity);

  /// Speed and flight time are finite and positive numbers: there is an arc to fly.
  bool Flyable() const;

  /// One frame's move in the thrower's own axes (x right, y up, z forward), `elapsed` seconds
  /// into the flight.
  Vec3 Step(float elapsed, float dt, float gravity, float YSpeed) const;

  /// Adds "field: problem" lines for launch values that can give no arc.
  static void CheckLaunchValues(float firingAngle, float gravity, std::vector<std::string>& problems);
};

}  // namespace bc
