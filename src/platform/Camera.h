#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

/// A ray in world space.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
};

/// A perspective camera looking along its object's +z. Screen points are in pixels of the
/// engine's screen, origin at the bottom left, with z the depth along the camera's forward axis.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  ///< vertical, in degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Vec3 backgroundColor{0.45f, 0.62f, 0.8f};

  /// The camera tagged "MainCamera", else the first camera; nullptr when the scene has none.
  static Camera* Main(const Engine& engine);

  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Ray ScreenPointToRay(const Vec2& screen) const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;

  static void Describe(ClassBuilder<Camera>& c);

 private:
  float Aspect() const;
  Vec3 ViewDirection(const Vec2& screen) const;  // in camera space, z = 1
};

}  // namespace bc
