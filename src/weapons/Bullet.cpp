/*
 * Moves its object forward by speed times the frame time until the removal booked on the first
 * frame falls due, reporting a kill for zombies its trigger enters.
 */
#include "weapons/Bullet.h"

#include "horde/RagdollChecking.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace bc {

void Bullet::Describe(ClassBuilder<Bullet>& c) {
  c.Field("speed", &Bullet::speed).Min(0).Because("below 0 the bullet would fly backwards, away from the horde");
  c.Field("hitEffect", &Bullet::hitEffect);
}

void Bullet::OnFirstFrame() { GetEngine().Destroy(Object(), kLifetime); }

void Bullet::OnFrame() {
  Transform& t = GetTransform();
  t.SetPosition(t.Position() + t.Forward() * speed * GetEngine().DeltaTime());
}

void Bullet::OnTriggerEnter(Collider& other) {
  SceneObject* hit = other.Object();
  if (!hit->CompareTag("zombie")) return;
  // The bullet is not destroyed here, so one bullet can kill several zombies.
  if (auto* death = hit->GetComponent<RagdollChecking>()) death->KillBy(*Object(), "bullet");
}

}  // namespace bc
