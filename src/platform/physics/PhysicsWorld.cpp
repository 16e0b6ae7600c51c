/*
 * Ties the engine's frame loop and the collider and body components to one Bullet scene and one
 * contact tracker. Most calls go straight on to the scene; what is added here is the order of
 * work. A step syncs the scene, simulates it and then hands the touching pairs to the tracker, and
 * a collider that leaves is dropped from both. The settings are kept here, and the scene is told
 * when they change.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/Camera.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/RigidBody.h"

namespace bc {

// Members are built in declaration order, so settings_ is ready for the scene, but the tracker
// exists before scene_ does. Its lambda reads scene_ only when called, so it must not be called
// until construction is done.
PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      contacts_(std::make_unique<ContactTracker>([this](const Collider& c) { return scene_->IsRegistered(c); })),
      scene_(std::make_unique<BulletScene>(settings_, engine.GetLog())) {}

// Defined here because unique_ptr needs the complete BulletScene and ContactTracker types to
// delete them; the header only declares them.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float step) {
  scene_->Sync();
  scene_->Simulate(step);
  std::vector<ContactPair> touching;
  scene_->CollectContacts(touching);
  contacts_->Update(touching);
}

void PhysicsWorld::SceneLoaded(const SceneDesc& scene) {
  auto section = scene.sections.find("physics");
  std::vector<std::string> problems;
  // A scene without the section gets default settings rather than keeping those of the scene
  // before. Problems in a section are logged, but what was read still applies.
  Apply(section == scene.sections.end() ? PhysicsSettings() : PhysicsSettings::FromSection(section->second, problems));
  for (const std::string& p : problems) engine_.GetLog().Write("error: " + scene.file + ": /physics" + p);
}

void PhysicsWorld::Apply(const PhysicsSettings& settings) {
  settings_ = settings;
  scene_->ApplySettings();
}

void PhysicsWorld::ObjectRemoved(SceneObject& object) {
  // Colliders leave through their disable steps; this catches anything left behind.
  for (Collider* c : object.GetComponents<Collider>()) contacts_->Forget(*c);
  scene_->DropObject(object);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius) {
  return scene_->OverlapSphere(centre, radius);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, bool includeTriggers) {
  // maxDistance is a true distance only for a direction of unit length: a direction of length 2
  // with maxDistance 10 would reach 20 units.
  return scene_->Raycast(ray.origin, ray.origin + ray.direction * maxDistance, includeTriggers);
}

SceneObject* PhysicsWorld::Pick(const Vec2& screen) {
  const Camera* camera = Camera::Main(engine_);
  if (!camera) return nullptr;
  const std::optional<RaycastHit> hit = Raycast(camera->ScreenPointToRay(screen), camera->farClip, true);
  return hit ? hit->collider->Object() : nullptr;
}

void PhysicsWorld::AddCollider(Collider& collider) { scene_->AddCollider(collider); }

void PhysicsWorld::RemoveCollider(Collider& collider) {
  scene_->RemoveCollider(collider);
  contacts_->Forget(collider);
}

void PhysicsWorld::FieldsChanged(const SceneObject& object) { scene_->FieldsChanged(object); }
void PhysicsWorld::AddBody(RigidBody& body) { scene_->AddBody(body); }
void PhysicsWorld::RemoveBody(RigidBody& body) { scene_->RemoveBody(body); }
bool PhysicsWorld::HasBody(const RigidBody& body) const { return scene_->HasBody(body); }
Vec3 PhysicsWorld::BodyVelocity(const RigidBody& body) const { return scene_->Velocity(body); }
Vec3 PhysicsWorld::BodyAngularVelocity(const RigidBody& body) const { return scene_->AngularVelocity(body); }
void PhysicsWorld::SetBodyVelocity(RigidBody& body, const Vec3& velocity) { scene_->SetVelocity(body, velocity); }
void PhysicsWorld::ApplyImpulse(RigidBody& body, const Vec3& impulse) { scene_->ApplyImpulse(body, impulse); }

}  // namespace bc
