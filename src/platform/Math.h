#pragma once
// Vector and rotation maths on GLM. World axes: y up, +z forward, +x right.
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Degrees to radians, the factor the game uses everywhere.
inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;

inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

float Distance(const Vec3& a, const Vec3& b);
/// Unit vector along v; the zero vector for a vector too short to have a direction.
Vec3 Normalize(const Vec3& v);
/// a + (b - a) * t with t clamped to [0, 1].
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
/// a + (b - a) * t, t not clamped.
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
/// Moves from current towards target by at most maxDelta, never past it.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);

/// Rotation about the axes by Euler angles in degrees: z first, then x, then y.
Quat EulerDegrees(float x, float y, float z);
inline Quat EulerDegrees(const Vec3& e) { return EulerDegrees(e.x, e.y, e.z); }
/// Euler angles in degrees (0 … 360) that EulerDegrees turns back into q.
Vec3 ToEulerDegrees(const Quat& q);
/// Rotation that turns +z onto forward with y as close to up as it can; identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Normalised interpolation along the shorter way, t clamped to [0, 1].
Quat Lerp(const Quat& a, const Quat& b, float t);
/// Spherical interpolation along the shorter way, t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Turns from towards to by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);

float Clamp01(float v);

}  // namespace bc
