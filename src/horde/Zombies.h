#pragma once
#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace bc {

class Animator;
class Collider;
class NavAgent;
class RagdollChecking;
class WallHealth;

/// A zombie: walks its navigation agent to the wall point `target` and, while its trigger volume
/// touches the wall, stops and takes the wall's health off in every physics step, playing one of
/// `totalNoAnimations` attack clips. One that has come to rest out of reach presses on to the
/// wall. Its animated body is the object's first child.
class Zombies : public Behaviour {
 public:
  /// Share of the remaining angle to the target closed per second of frame time.
  static constexpr float kTurnRate = 5.0f;
  /// Seconds a zombie stands at rest without touching the wall before it presses on to the wall.
  static constexpr float kPressOnAfter = 1.0f;

  Ref<SceneObject> target;    ///< the wall point, set by the spawner
  Ref<NavAgent> agent;
  Ref<RagdollChecking> ragdoll;
  bool attack = false;         ///< beating on the wall; the agent stands while it is set
  bool reachedTarget = false;  ///< an attack clip has been chosen for this wall contact
  std::int32_t totalNoAnimations = 3;
  Ref<Animator> anim;

  // ---- Designer fields that no behaviour reads ----
  // Level files may set them and the trace may watch them; nothing in play changes with them.
  float lookRadious = 10.0f;  ///< only the design overlay draws it, as a wire sphere

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  /// Draws an attack clip 1 … totalNoAnimations and starts it.
  void RandomAttackAnimations();

  /// Pressing on: it stood at rest without touching the wall, so it walks to the wall's nearest
  /// point and faces the wall (for the rest of its life) instead of its wall point.
  bool PressingOn() const { return pressingOn_; }

  static void Describe(ClassBuilder<Zombies>& c);

 private:
  void Chase();
  void FaceTarget();
  void Face(const Vec3& point);
  void WatchForStall(NavAgent& walker);
  void PressOn(NavAgent& walker);
  void BeatOn(WallHealth& wall);
  void StopAttacking();
  bool IsHit() const;

  float restingFor_ = 0.0f;  // seconds at rest without touching the wall
  bool pressingOn_ = false;
  Vec3 wallGoal_{0.0f};      // the wall's point it presses on to
};

}  // namespace bc
