/*
 * Flies a thrown weapon to its target and ends it with one hit. SimulateProjectile computes the
 * arc and moves the object, while OnFrame turns the model child and tests the distance to the
 * target. Arrival, a zombie contact, the flight timer and an arc that cannot be flown all end in
 * HitTarget, where grounded lets just the first through. The routine hands duration and calculate
 * to the missile's turn, which waits for them.
 */
#include "weapons/Bomb.h"

#include "platform/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "weapons/BallisticArc.h"

namespace bc {

void Bomb::OnFirstFrame() {
  if (!newLOgic) return;
  myTransform = Object();
  StartRoutine(SimulateProjectile());
  if (missile) return;
  if (SceneObject* model = Model()) model->GetTransform().SetRotation(GetEngine().Rng().Rotation());
}

void Bomb::OnFrame() {
  if (!newLOgic) return;
  const float dt = GetEngine().DeltaTime();
  if (!missile) Tumble(dt);
  else if (calculate) TurnMissile(dt);
  if (Distance(GetTransform().Position(), target) < kHitDistance) HitTarget();
}

void Bomb::OnCollisionStart(const Collision& collision) {
  if (collision.other && collision.other->CompareTag("zombie")) HitTarget();
}

Routine Bomb::SimulateProjectile() {
  co_await Wait(0.0);
  Transform& self = GetTransform();
  // For a distance of 9.8 at 45 degrees and gravity 9.8 the speed is 9.8, its forward part about
  // 6.93 and the flight about 1.41 seconds.
  const BallisticArc arc = BallisticArc::Over(Distance(self.Position(), target), firingAngle, gravity);
  if (!arc.Flyable()) {
    // No arc to fly (target at the weapon, or launch values that level checks refuse): hit
    // now rather than fly NaN positions.
    HitTarget();
    co_return;
  }
  duration = arc.flightDuration;
  // Lets TurnMissile start now that duration is known: with a duration of 0 its threshold would be
  // -0.1 and the model would turn at once.
  calculate = true;
  StartRoutine(DestroyWeaponTime(arc.flightDuration));
  // Step gives moves in the object's own axes, so its z axis must point at the target before the
  // first one.
  self.SetRotation(LookRotation(target - self.Position(), kUp));
  float elapse_time = 0.0f;
  while (elapse_time < arc.flightDuration) {
    const float dt = GetEngine().DeltaTime();
    // YSpeed stretches the height alone: rise and fall still cancel out at about flightDuration.
    self.TranslateLocal(arc.Step(elapse_time, dt, gravity, YSpeed));
    elapse_time += dt;
    co_await NextFrame();
  }
}

Routine Bomb::DestroyWeaponTime(float time) {
  co_await Wait(time);
  HitTarget();
}

void Bomb::HitTarget() {
  if (grounded) return;
  grounded = true;
  Engine& engine = GetEngine();
  // The effect appears at target even when a zombie stopped the weapon on the way.
  if (hitEffect) engine.Destroy(engine.Clone(*hitEffect, target, kIdentity), effectLength);
  engine.Destroy(Object());
}

void Bomb::Tumble(float dt) {
  SceneObject* model = Model();
  if (!model) return;
  Random& rng = GetEngine().Rng();
  // Drawn one by one: the order of the draws is part of a seeded run.
  const float a = static_cast<float>(rng.Range(0, 360));
  const float b = static_cast<float>(rng.Range(0, 360));
  const float c = static_cast<float>(rng.Range(0, 360));
  model->GetTransform().Rotate(Vec3(a, b, c) * rotateSpeed * dt);
}

void Bomb::TurnMissile(float dt) {
  timer += dt;
  // With a flight of 1.41 seconds the turn starts after about 0.61.
  if (!(timer > duration * 0.5f - kMissileTurnLead)) return;
  SceneObject* model = Model();
  if (!model) return;
  Transform& modelTransform = model->GetTransform();
  targetDirection = Normalize(target - modelTransform.Position());
  targetRotation = LookRotation(targetDirection, kUp);
  // Covers a share of what remains, not a fixed angle: at a dt of 0.02 each frame takes 0.16 of
  // the way left, so the turn slows as it closes in.
  modelTransform.SetRotation(Lerp(modelTransform.Rotation(), targetRotation, kMissileTurnRate * dt));
}

SceneObject* Bomb::Model() const { return GetTransform().Child(0); }

void Bomb::Describe(ClassBuilder<Bomb>& c) {
  c.Field("target", &Bomb::target);
  c.Field("LaunchAngle", &Bomb::LaunchAngle);
  c.Field("speed", &Bomb::speed);
  c.Field("tempLocation", &Bomb::tempLocation);
  c.Field("temp", &Bomb::temp);
  c.Field("targetXZPos", &Bomb::targetXZPos);
  c.Field("randomAimCircle", &Bomb::randomAimCircle);
  c.Field("TimeDelay_Tail", &Bomb::TimeDelay_Tail);
  c.Field("rigid", &Bomb::rigid);
  c.Field("initialPosition", &Bomb::initialPosition);
  c.Field("initialRotation", &Bomb::initialRotation);
  c.Field("grounded", &Bomb::grounded);
  c.Field("hitForce", &Bomb::hitForce);
  c.Field("blastRadius", &Bomb::blastRadius);
  c.Field("hitEffect", &Bomb::hitEffect);
  c.Field("effectLength", &Bomb::effectLength).Min(0).Because("a hit effect cannot live less than no time");
  c.Field("missile", &Bomb::missile);
  c.Field("newLOgic", &Bomb::newLOgic);
  c.Field("firingAngle", &Bomb::firingAngle);
  c.Field("gravity", &Bomb::gravity);
  c.Field("duration", &Bomb::duration);
  c.Field("myTransform", &Bomb::myTransform);
  c.Field("YSpeed", &Bomb::YSpeed).Min(0).Because("below 0 the arc would dip under the ground instead of rising");
  c.Field("rotateSpeed", &Bomb::rotateSpeed);
  c.Field("timer", &Bomb::timer);
  c.Field("calculate", &Bomb::calculate);
  c.Field("targetDirection", &Bomb::targetDirection);
  c.Field("targetRotation", &Bomb::targetRotation);
  // The distance is not known here, so a target at the weapon itself is left to the Flyable test
  // in SimulateProjectile.
  c.Validate([](const Bomb& bomb, const ComponentDesc&, const ObjectDesc&, std::vector<std::string>& problems) {
    BallisticArc::CheckLaunchValues(bomb.firingAngle, bomb.gravity, problems);
  });
}

}  // namespace bc
