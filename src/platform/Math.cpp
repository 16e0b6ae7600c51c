/*
 * Computes distances, steps, interpolations and rotations as free functions that keep no state.
 * Angles are degrees for callers and radians inside. EulerDegrees and ToEulerDegrees rely on the
 * same axis order, so changing one means changing the other. RotateTowards builds on Angle and
 * Slerp, turning a limit in degrees into a fraction of the way.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cmath>

namespace bc {

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 Normalize(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0.0f);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
  return Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 delta = target - current;
  const float dist = glm::length(delta);
  // The zero test matters when maxDelta is negative, where it prevents a division by zero.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + delta / dist * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Quat EulerDegrees(float x, float y, float z) {
  const Quat qx = glm::angleAxis(x * kDeg2Rad, kRight);
  const Quat qy = glm::angleAxis(y * kDeg2Rad, kUp);
  const Quat qz = glm::angleAxis(z * kDeg2Rad, kForward);
  return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& qIn) {
  // Inverse of qy * qx * qz: read the angles off the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // For this axis order the entry equals minus the sine of x. Rounding can push it just past 1,
  // and asin would then give NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x close to ±90 degrees, y and z turn about the same line and cannot be told apart, so z
    // is set to 0 and y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    return deg < 0.0f ? deg + 360.0f : deg;
  };
  return Vec3(wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = Normalize(forward);
  if (f == Vec3(0.0f)) return kIdentity;
  Vec3 r = glm::cross(up, f);
  // When up is parallel to f the cross product vanishes, so another axis not parallel to f
  // replaces it.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat Lerp(const Quat& a, const Quat& bIn, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; a negative dot product means the other sign lies nearer.
  const Quat b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
  return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                             a.z + (b.z - a.z) * t));
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
  t = Clamp01(t);
  const Quat b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
  return glm::normalize(glm::slerp(a, b, t));
}

float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees between them and maxDegrees 30, t is 1/3.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace bc
