/*
 * Turns a kill request into one death in two steps: KillBy sets a flag and notes the weapon, and
 * the next OnFrame tells the observers, counts the kill, leaves the effect and destroys the
 * object. Several blows between two frames therefore make a single death. CollectBodyParts has to
 * run before the two setters, which work on the lists it fills.
 */
#include "horde/RagdollChecking.h"

#include "horde/LevelProgress.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace bc {

void RagdollChecking::Describe(ClassBuilder<RagdollChecking>& c) {
  c.Field("Root", &RagdollChecking::Root).Required();
  c.Field("rigidbodies", &RagdollChecking::rigidbodies);
  c.Field("colliders", &RagdollChecking::colliders);
  c.Field("ragdoll", &RagdollChecking::ragdoll);
  c.Field("ragdollVFX_ON", &RagdollChecking::ragdollVFX_ON);
  c.Field("ragdollEffect", &RagdollChecking::ragdollEffect).Required();
  c.Field("killCounted", &RagdollChecking::killCounted);
}

void RagdollChecking::OnFirstFrame() {
  CollectBodyParts();
  SetColliders(false);
  SetRigidbodiesKinematic(true);
  ragdollVFX_ON = false;
}

void RagdollChecking::OnFrame() {
  if (!ragdoll) return;
  // Cleared before the work starts, so one request is handled once.
  ragdoll = false;
  GetEngine().NotifyDeath(*Object(), DeathCause{killKind_, killerId_});
  killKind_ = "other";
  killerId_ = 0;
  CountKill();
  if (!ragdollVFX_ON) {
    ragdollVFX_ON = true;
    LeaveDeathEffect();
  }
  GetEngine().Destroy(Object());
}

void RagdollChecking::KillBy(const SceneObject& weapon, std::string_view kind) {
  // A second blow before the next OnFrame finds the flag set and changes nothing. A kill made by
  // setting the flag directly is reported as "other" with id 0.
  if (!ragdoll) {
    // Only a view is stored, so the text behind `kind` must live until OnFrame has reported it.
    killKind_ = kind;
    killerId_ = weapon.CreationNumber();
  }
  ragdoll = true;
}

void RagdollChecking::SetColliders(bool toggle) {
  for (const Ref<Collider>& c : colliders)
    if (Collider* collider = c.Get()) collider->SetEnabled(toggle);
}

void RagdollChecking::SetRigidbodiesKinematic(bool toggle) {
  for (const Ref<RigidBody>& b : rigidbodies)
    if (RigidBody* body = b.Get()) body->SetKinematic(toggle);
}

// Only the parts under active objects count: a hidden limb keeps its own settings.
void RagdollChecking::CollectBodyParts() {
  rigidbodies.clear();
  colliders.clear();
  const SceneObject* root = Root.Get();
  // Without a root both lists stay empty, and the setters then have nothing to switch.
  if (!root) return;
  for (RigidBody* b : root->GetComponentsInChildren<RigidBody>()) rigidbodies.emplace_back(b);
  for (Collider* c : root->GetComponentsInChildren<Collider>()) colliders.emplace_back(c);
}

void RagdollChecking::CountKill() const {
  if (LevelProgress* level = LevelProgress::Running(GetEngine())) level->CountKill();
}

void RagdollChecking::LeaveDeathEffect() {
  if (!ragdollEffect) return;
  Engine& engine = GetEngine();
  SceneObject* effect = engine.Clone(*ragdollEffect, GetTransform().Position(), kIdentity);
  engine.Destroy(effect, kEffectLifetime);
}

}  // namespace bc
