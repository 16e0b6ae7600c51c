#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

class PhysicsWorld;
class RigidBody;

enum class ColliderShape : std::int32_t { box, sphere, capsule };
template <>
struct EnumNames<ColliderShape> {
  static constexpr std::string_view names[] = {"box", "sphere", "capsule"};
};

/// A collision volume in its object's frame: solid, or a trigger volume that reports overlaps
/// without pushing anything. It follows its object (scale included) unless a dynamic rigid body
/// on the same object moves the object.
class Collider : public Component {
 public:
  ColliderShape shape = ColliderShape::box;
  Vec3 center{0.0f};           ///< centre relative to the object, in its axes (scaled with it)
  Vec3 size{1.0f};             ///< box: full extent along the object's axes
  float radius = 0.5f;         ///< sphere and capsule
  float height = 2.0f;         ///< capsule: full height along the object's y, caps included
  bool isTrigger = false;      ///< reports enter / stay / exit instead of colliding
  std::string layer = "Default";  ///< a layer named in the level's "physics" section

  /// The enabled rigid body on the same object, or nullptr.
  RigidBody* AttachedRigidBody() const;
  /// The point of the collider's volume nearest `point` (world space, the object's scale
  /// included, shaped as the physics builds it): `point` itself when it lies inside.
  Vec3 ClosestPoint(const Vec3& point) const;
  /// Creation order among all colliders; the sphere query returns colliders in this order.
  std::uint64_t Serial() const { return serial_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<Collider>& c);

 private:
  PhysicsWorld* World() const;
  std::uint64_t serial_ = 0;
};

}  // namespace bc
