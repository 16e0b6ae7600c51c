#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

class PhysicsWorld;

/// Makes its object a simulated body made of the solid colliders on the same object. A dynamic
/// body moves its object; a kinematic body follows its object and pushes dynamic bodies.
class RigidBody : public Component {
 public:
  float Mass() const { return mass; }
  bool IsKinematic() const { return isKinematic; }
  bool UsesGravity() const { return useGravity; }
  // Every write goes through these (the loader's through OnFieldSet), so the physics looks at a
  // body again only when something wrote to it.
  void SetMass(float value) { mass = value; Changed(); }
  void SetKinematic(bool kinematic) { isKinematic = kinematic; Changed(); }
  void SetUseGravity(bool value) { useGravity = value; Changed(); }
  /// Counts the writes to the designer fields; it never goes back.
  std::uint64_t Revision() const { return revision_; }
  /// The registry has just set a designer field by name.
  void OnFieldSet() { Changed(); }

  /// Velocity in world units per second (a kinematic body's is measured from its motion).
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  /// Angular velocity in radians per second about the world axes.
  Vec3 AngularVelocity() const;
  /// An instant change of momentum through the centre; wakes the body. Nothing for a kinematic body.
  void AddImpulse(const Vec3& impulse);
  /// An explosion at `centre`: an impulse of `force` (1 − d / radius) away from a point
  /// `upwardsModifier` below the centre, d being the distance from the centre to the object.
  /// Nothing beyond the radius, nor for a kinematic body.
  void AddExplosionImpulse(float force, const Vec3& centre, float radius, float upwardsModifier);
  /// Dynamic (not kinematic) and taking part in the simulation.
  bool IsSimulated() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<RigidBody>& c);

 private:
  void Changed();
  PhysicsWorld* World() const;

  // The designer fields keep their level-file names.
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  std::uint64_t revision_ = 0;
};

}  // namespace bc
