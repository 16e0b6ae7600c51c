#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsSettings.h"

namespace bc {

class Collider;
class RigidBody;
class BulletScene;
class ContactTracker;
struct Ray;

/// The first collider a ray meets.
struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};   ///< world space
  Vec3 normal{0.0f};  ///< surface normal at the point
  float distance = 0.0f;
};

/// The physics service: colliders and rigid bodies on Bullet, stepped by the frame loop in fixed
/// steps, with trigger and collision notices to the behaviours of both objects, sphere and ray
/// queries and explosion impulses.
class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- Engine steps ----
  void PhysicsStep(float step) override;
  void SceneLoaded(const SceneDesc& scene) override;
  void ObjectRemoved(SceneObject& object) override;

  // ---- Queries (they see every object where it stands now) ----
  /// Every enabled collider, solid or trigger, on any layer, that overlaps the sphere (touching
  /// counts); in the colliders' creation order.
  std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius);
  /// The nearest collider along the ray within maxDistance, on any layer.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, bool includeTriggers = true);
  /// The object under a screen point, seen through the main camera (triggers count).
  SceneObject* Pick(const Vec2& screen);

  const PhysicsSettings& Settings() const { return settings_; }
  /// Replaces gravity and layers at once (a scene load does this from its "physics" section).
  void Apply(const PhysicsSettings& settings);

  // ---- Used by Collider and RigidBody ----
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  /// A designer field of a collider or body on `object` was written.
  void FieldsChanged(const SceneObject& object);
  bool HasBody(const RigidBody& body) const;
  Vec3 BodyVelocity(const RigidBody& body) const;
  Vec3 BodyAngularVelocity(const RigidBody& body) const;
  void SetBodyVelocity(RigidBody& body, const Vec3& velocity);
  void ApplyImpulse(RigidBody& body, const Vec3& impulse);

 private:
  Engine& engine_;
  PhysicsSettings settings_;
  std::unique_ptr<ContactTracker> contacts_;
  std::unique_ptr<BulletScene> scene_;
};

}  // namespace bc
