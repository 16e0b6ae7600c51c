#include "weapons/BallisticArc.h"

#include <cmath>

namespace bc {

namespace {

bool FinitePositive(float value) { return std::isfinite(value) && value > 0.0f; }

std::string Shown(float value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

BallisticArc BallisticArc::Over(float distance, float firingAngle, float gravity) {
  const float angle = firingAngle * kDeg2Rad;
  BallisticArc arc;
  arc.speed = std::sqrt(distance / (std::sin(2.0f * angle) / gravity));
  arc.Vx = arc.speed * std::cos(angle);
  arc.Vy = arc.speed * std::sin(angle);
  arc.flightDuration = distance / arc.Vx;
  return arc;
}

bool BallisticArc::Flyable() const { return FinitePositive(speed) && FinitePositive(flightDuration); }

Vec3 BallisticArc::Step(float elapsed, float dt, float gravity, float YSpeed) const {
  return Vec3(0.0f, (Vy - gravity * elapsed) * dt * YSpeed, Vx * dt);
}

void BallisticArc::CheckLaunchValues(float firingAngle, float gravity, std::vector<std::string>& problems) {
  // The arc needs sin 2θ > 0; at 0 or 90 degrees and beyond the speed or the flight time is
  // not a finite positive number. Written so that NaN is refused too.
  if (!(firingAngle > 0.0f && firingAngle < 90.0f))
    problems.push_back("firingAngle: expected a launch angle in degrees above 0 and below 90, got " +
                       Shown(firingAngle));
  if (!(gravity > 0.0f))
    problems.push_back("gravity: expected a pull above 0 (world units per second squared), got " + Shown(gravity));
}

}  // namespace bc
