#pragma once
#include <cstdint>
#include <string>
#include <utility>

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
  ColliderShape Shape() const { return shape; }
  /// Centre relative to the object, in its axes (scaled with it).
  const Vec3& Center() const { return center; }
  /// Box: full extent along the object's axes.
  const Vec3& Size() const { return size; }
  /// Sphere and capsule.
  float Radius() const { return radius; }
  /// Capsule: full height along the object's y, caps included.
  float Height() const { return height; }
  /// Reports enter / stay / exit instead of colliding.
  bool IsTrigger() const { return isTrigger; }
  /// A layer named in the level's "physics" section.
  const std::string& Layer() const { return layer; }

  // Every write goes through these (the loader's through OnFieldSet), so the physics looks at a
  // collider again only when something wrote to it.
  void SetShape(ColliderShape value) { Write(shape, value); }
  void SetCenter(const Vec3& value) { Write(center, value); }
  void SetSize(const Vec3& value) { Write(size, value); }
  void SetRadius(float value) { Write(radius, value); }
  void SetHeight(float value) { Write(height, value); }
  void SetTrigger(bool value) { Write(isTrigger, value); }
  void SetLayer(std::string value) { Write(layer, std::move(value)); }
  /// Counts the writes to the designer fields; it never goes back.
  std::uint64_t Revision() const { return revision_; }
  /// The registry has just set a designer field by name.
  void OnFieldSet() { Changed(); }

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
  template <class V, class W>
  void Write(V& field, W&& value) {
    field = std::forward<W>(value);
    Changed();
  }
  void Changed();
  PhysicsWorld* World() const;

  // The designer fields keep their level-file names.
  ColliderShape shape = ColliderShape::box;
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  float radius = 0.5f;
  float height = 2.0f;
  bool isTrigger = false;
  std::string layer = "Default";
  std::uint64_t serial_ = 0;
  std::uint64_t revision_ = 0;
  // Kept by the physics scene beside the serial, which every contact reads anyway: whether the
  // scene has this collider in its object's list (asked twice per touching pair per step).
  friend class BulletScene;
  bool inScene_ = false;
};

}  // namespace bc
