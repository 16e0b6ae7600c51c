/*
 * Sets off one blast around its object and then disables itself. The physics step asks for
 * Detonate by name with no delay, so that name must match the operation registered in Describe.
 * Detonate walks the colliders in the sphere, reporting zombie kills and pushing bodies, those of
 * zombies included.
 */
#include "weapons/Explosion.h"

#include "horde/LevelProgress.h"
#include "horde/RagdollChecking.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bc {

void Explosion::Describe(ClassBuilder<Explosion>& c) {
  c.Field("hitForce", &Explosion::hitForce).Min(0)
      .Because("below 0 the blast would pull bodies in instead of pushing them away");
  c.Field("blastRadius", &Explosion::blastRadius).Min(0).Because("a blast of a radius below 0 would reach nothing");
  c.Field("upforce", &Explosion::upforce);
  c.Operation("Detonate", &Explosion::Detonate);
}

void Explosion::OnPhysicsStep() { Invoke("Detonate", 0.0); }

void Explosion::Detonate() {
  const Vec3 centre = GetTransform().Position();
  PhysicsWorld* physics = GetEngine().FindSystem<PhysicsWorld>();
  if (physics) {
    for (Collider* collider : physics->OverlapSphere(centre, blastRadius)) {
      SceneObject* hit = collider->Object();
      // Looked up before KillBy and pushed after it, so the impulse goes to the body found before
      // the kill.
      RigidBody* body = hit->GetComponent<RigidBody>();
      if (hit->CompareTag("zombie")) {
        if (LevelProgress* level = LevelProgress::Running(GetEngine())) level->OpenKillWindow();
        if (auto* death = hit->GetComponent<RagdollChecking>()) death->KillBy(*Object(), "blast");
      }
      if (body) body->AddExplosionImpulse(hitForce, centre, blastRadius, upforce);
    }
  }
  // Reached without a PhysicsWorld too, so a blast that could query nothing is spent as well.
  SetEnabled(false);
}

}  // namespace bc
