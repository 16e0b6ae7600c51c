#include "horde/Zombies.h"

#include <limits>

#include "horde/RagdollChecking.h"
#include "horde/WallColliders.h"
#include "horde/WallHealth.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"

namespace bc {

namespace {

constexpr const char* kWallTag = "wall";
constexpr const char* kWalkTrigger = "walk";
constexpr const char* kAttackInteger = "attack";

}  // namespace

void Zombies::Describe(ClassBuilder<Zombies>& c) {
  c.Field("lookRadious", &Zombies::lookRadious).Min(0).Because("a sphere has no radius below 0");
  c.Field("target", &Zombies::target);
  c.Field("agent", &Zombies::agent);
  c.Field("ragdoll", &Zombies::ragdoll);
  c.Field("attack", &Zombies::attack);
  c.Field("reachedTarget", &Zombies::reachedTarget);
  c.Field("totalNoAnimations", &Zombies::totalNoAnimations).Min(0);
  c.Field("anim", &Zombies::anim);
}

void Zombies::OnFirstFrame() {
  SceneObject* self = Object();
  agent = self->GetComponent<NavAgent>();
  ragdoll = self->GetComponent<RagdollChecking>();
  const SceneObject* body = GetTransform().Child(0);
  anim = body ? body->GetComponent<Animator>() : nullptr;
}

void Zombies::OnFrame() { Chase(); }

// A zombie without a wall point or an agent has nowhere to go; it still beats on a wall it touches.
void Zombies::Chase() {
  const SceneObject* wallPoint = target.Get();
  NavAgent* walker = agent.Get();
  if (!wallPoint || !walker) return;
  WatchForStall(*walker);
  if (pressingOn_) {
    walker->SetDestination(wallGoal_);
    Face(wallGoal_);
  } else {
    const Vec3 goal = wallPoint->GetTransform().Position();
    const float d = Distance(goal, GetTransform().Position());
    walker->SetDestination(goal);
    if (d <= walker->stoppingDistance) FaceTarget();
  }
  if (attack) {
    walker->isStopped = true;
    return;
  }
  walker->isStopped = false;
  if (Animator* a = anim.Get()) a->SetTrigger(kWalkTrigger);
}

void Zombies::FaceTarget() { Face(target->GetTransform().Position()); }

// Standing on the point (or right below it) gives no direction: keep the current facing rather
// than snapping to the world's forward.
void Zombies::Face(const Vec3& point) {
  Transform& self = GetTransform();
  const Vec3 dir = Normalize(point - self.Position());
  const Vec3 flat(dir.x, 0.0f, dir.z);
  if (flat.x == 0.0f && flat.z == 0.0f) return;
  const Quat want = LookRotation(flat, kUp);
  self.SetRotation(Slerp(self.Rotation(), want, GetEngine().DeltaTime() * kTurnRate));
}

// A zombie at rest that does not touch the wall would stand there for ever, and its wave could
// never be beaten: beside its wall point facing sideways, or stopped short behind another zombie.
// After a while at rest it presses on to the wall. An agent outside the crowd never set off.
void Zombies::WatchForStall(NavAgent& walker) {
  const bool atRest = walker.IsOnNavMesh() && walker.HasDestination() && !walker.HasPath() && !walker.PathPending();
  if (attack || !atRest) {
    restingFor_ = 0.0f;
    return;
  }
  restingFor_ += GetEngine().DeltaTime();
  if (restingFor_ < kPressOnAfter) return;
  restingFor_ = 0.0f;
  PressOn(walker);
}

// To the nearest point of the nearest wall, on a fresh path even when it pressed there before:
// the zombie that stood in its way may have gone.
void Zombies::PressOn(NavAgent& walker) {
  const Vec3 here = GetTransform().Position();
  const Collider* wall = NearestWall(WallColliders(GetEngine()), here);
  if (!wall) return;
  GroundDistance(*wall, here, &wallGoal_);
  pressingOn_ = true;
  walker.ResetPath();
  walker.SetDestination(wallGoal_);
}

void Zombies::OnTriggerStay(Collider& other) {
  if (IsHit()) return;
  SceneObject* touched = other.Object();
  if (!touched->CompareTag(kWallTag)) {
    StopAttacking();
    return;
  }
  if (WallHealth* wall = touched->GetComponent<WallHealth>()) BeatOn(*wall);
}

void Zombies::OnTriggerExit(Collider& other) {
  if (IsHit()) return;
  if (other.Object()->CompareTag(kWallTag)) StopAttacking();
}

// The test comes before the blow, so the last blow may leave the health a little below 0; a
// fallen wall leaves the zombie's state as it is.
void Zombies::BeatOn(WallHealth& wall) {
  if (!(wall.Health > 0.0f)) return;
  wall.Health = wall.Health - GetEngine().DeltaTime() * wall.healthDecreaseSpeed;
  attack = true;
  if (reachedTarget) return;
  reachedTarget = true;
  RandomAttackAnimations();
}

void Zombies::StopAttacking() {
  attack = false;
  reachedTarget = false;
  if (Animator* a = anim.Get()) a->SetInteger(kAttackInteger, 0);
}

// The draw's upper bound is exclusive; the largest count is capped so that the bound stays an int.
void Zombies::RandomAttackAnimations() {
  const int clips = totalNoAnimations;
  const int clip = GetEngine().Rng().Range(1, clips < std::numeric_limits<int>::max() ? clips + 1 : clips);
  if (clip < 1 || clip > clips) return;  // no clips: nothing to play
  if (Animator* a = anim.Get()) {
    a->ResetTrigger(kWalkTrigger);
    a->SetInteger(kAttackInteger, clip);
  }
}

bool Zombies::IsHit() const {
  const RagdollChecking* r = ragdoll.Get();
  return r && r->ragdoll;
}

}  // namespace bc
