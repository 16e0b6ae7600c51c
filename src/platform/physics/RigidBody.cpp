/*
 * Holds a body's designer fields and passes everything about its motion to the physics world,
 * which is looked up on each call. In an engine without that system velocities read as zero and
 * writes and impulses do nothing.
 */
#include "platform/physics/RigidBody.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace bc {

void RigidBody::Describe(ClassBuilder<RigidBody>& c) {
  c.Field("mass", &RigidBody::mass).Min(0.0).Because("a body has no mass below 0");
  c.Field("isKinematic", &RigidBody::isKinematic);
  c.Field("useGravity", &RigidBody::useGravity);
}

// The revision rises even while the component has no object; the world is told only when there is
// one to name.
void RigidBody::Changed() {
  ++revision_;
  if (!Object()) return;
  if (PhysicsWorld* world = World()) world->FieldsChanged(*Object());
}

PhysicsWorld* RigidBody::World() const { return GetEngine().FindSystem<PhysicsWorld>(); }

void RigidBody::OnEnable() {
  if (PhysicsWorld* world = World()) world->AddBody(*this);
}

void RigidBody::OnDisable() {
  if (PhysicsWorld* world = World()) world->RemoveBody(*this);
}

Vec3 RigidBody::Velocity() const {
  const PhysicsWorld* world = World();
  return world ? world->BodyVelocity(*this) : Vec3(0.0f);
}

Vec3 RigidBody::AngularVelocity() const {
  const PhysicsWorld* world = World();
  return world ? world->BodyAngularVelocity(*this) : Vec3(0.0f);
}

void RigidBody::SetVelocity(const Vec3& velocity) {
  if (PhysicsWorld* world = World()) world->SetBodyVelocity(*this, velocity);
}

bool RigidBody::IsSimulated() const {
  const PhysicsWorld* world = World();
  return world && !isKinematic && world->HasBody(*this);
}

void RigidBody::AddImpulse(const Vec3& impulse) {
  if (PhysicsWorld* world = World()) world->ApplyImpulse(*this, impulse);
}

// Strength falls off linearly with the distance from the real centre: force 100, radius 5 and
// distance 2 give 100 * (1 - 0.4) = 60. The early returns prevent a division by zero and a
// negative factor, which would pull the body inwards.
void RigidBody::AddExplosionImpulse(float force, const Vec3& centre, float radius, float upwardsModifier) {
  if (radius <= 0.0f) return;
  const Vec3 position = GetTransform().Position();
  const float distance = Distance(position, centre);
  if (distance >= radius) return;
  // Only the direction uses the lowered point. A body 2 units to the side with a modifier of 1 is
  // pushed along (2, 1), so it also rises.
  Vec3 direction = Normalize(position - (centre - kUp * upwardsModifier));
  if (direction == Vec3(0.0f)) direction = kUp;  // the body sits at the blast's own centre
  AddImpulse(direction * (force * (1.0f - distance / radius)));
}

}  // namespace bc
