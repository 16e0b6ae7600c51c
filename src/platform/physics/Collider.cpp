#include "platform/physics/Collider.h"

#include <algorithm>
#include <atomic>

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bc {

namespace {
// Serials only order the colliders of one engine (ties of a ray cast go to the older); engines
// on several threads share the count, which still rises within each of them.
std::uint64_t NextColliderSerial() {
  static std::atomic<std::uint64_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

void Collider::Describe(ClassBuilder<Collider>& c) {
  c.Field("shape", &Collider::shape);
  c.Field("center", &Collider::center);
  c.Field("size", &Collider::size);
  c.Field("radius", &Collider::radius).Min(0.0).Because("a collider has no size below 0");
  c.Field("height", &Collider::height).Min(0.0).Because("a collider has no size below 0");
  c.Field("isTrigger", &Collider::isTrigger);
  c.Field("layer", &Collider::layer);
  c.Validate([](const Collider& collider, const ComponentDesc&, const ObjectDesc&, std::vector<std::string>& problems) {
    const Vec3& s = collider.Size();
    if (collider.Shape() == ColliderShape::box && (s.x < 0.0f || s.y < 0.0f || s.z < 0.0f))
      problems.push_back("size: a box needs sizes of at least 0");
    if (collider.Layer().empty()) problems.push_back("layer: expected a layer name, got an empty text");
  });
}

PhysicsWorld* Collider::World() const { return GetEngine().FindSystem<PhysicsWorld>(); }

// The same extents as the physics shapes: a sphere grows with the largest scale, a capsule's
// radius with its object's x and z and its height with y.
Vec3 Collider::ClosestPoint(const Vec3& point) const {
  const Transform& t = GetTransform();
  const Vec3 s = glm::abs(t.LossyScale());
  const Vec3 centre = t.TransformPoint(center);
  const Quat rotation = t.Rotation();
  const Vec3 local = glm::inverse(rotation) * (point - centre);
  Vec3 nearest = local;
  switch (shape) {
    case ColliderShape::box:
      nearest = glm::clamp(local, -size * s * 0.5f, size * s * 0.5f);
      break;
    case ColliderShape::sphere:
    case ColliderShape::capsule: {
      const bool capsule = shape == ColliderShape::capsule;
      const float r = radius * (capsule ? std::max(s.x, s.z) : std::max({s.x, s.y, s.z}));
      const float halfSpine = capsule ? std::max(0.0f, height * s.y * 0.5f - r) : 0.0f;
      const Vec3 spine(0.0f, std::clamp(local.y, -halfSpine, halfSpine), 0.0f);
      const Vec3 out = local - spine;
      const float length = glm::length(out);
      if (length > r) nearest = spine + out * (r / length);
      break;
    }
  }
  return centre + rotation * nearest;
}

RigidBody* Collider::AttachedRigidBody() const {
  RigidBody* body = Object()->GetComponent<RigidBody>();
  return body && body->IsActiveAndEnabled() ? body : nullptr;
}

void Collider::Changed() {
  ++revision_;
  // A collider not yet on an object (the loader's probe) or not in the world has nothing to tell.
  if (!Object()) return;
  if (PhysicsWorld* world = World()) world->FieldsChanged(*Object());
}

void Collider::OnCreate() { serial_ = NextColliderSerial(); }

void Collider::OnEnable() {
  if (PhysicsWorld* world = World()) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* world = World()) world->RemoveCollider(*this);
}

}  // namespace bc
