#pragma once
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace bc {

class Collider;
class RigidBody;

/// The zombie's death switch. At the first frame it puts the body under `Root` to rest (colliders
/// off, bodies kinematic); a weapon kills the zombie by setting `ragdoll`, and the next per-frame
/// step counts the kill on the level controller, leaves `ragdollEffect` and removes the zombie.
class RagdollChecking : public Behaviour {
 public:
  /// Seconds the death effect stays in the scene.
  static constexpr double kEffectLifetime = 4.0;

  Ref<SceneObject> Root;  ///< root of the body hierarchy (its bones)
  std::vector<Ref<RigidBody>> rigidbodies;
  std::vector<Ref<Collider>> colliders;
  bool ragdoll = false;        ///< kill request, set by the weapons
  bool ragdollVFX_ON = false;  ///< the death effect has been left for this zombie
  TemplateRef ragdollEffect = nullptr;

  // ---- Designer fields that no behaviour reads ----
  // Level files may set them and the trace may watch them; nothing in play changes with them.
  bool killCounted = false;

  void OnFirstFrame() override;
  void OnFrame() override;

  /// A weapon's blow: sets `ragdoll` and keeps what dealt it (the first blow of a frame), for
  /// whoever watches the run. The game itself reads only `ragdoll`.
  void KillBy(const SceneObject& weapon, std::string_view kind);

  /// Switches every collected collider on or off, in order.
  void SetColliders(bool toggle);
  /// Makes every collected rigid body kinematic or not, in order.
  void SetRigidbodiesKinematic(bool toggle);

  static void Describe(ClassBuilder<RagdollChecking>& c);

 private:
  void CollectBodyParts();
  void CountKill() const;
  void LeaveDeathEffect();

  std::string_view killKind_ = "other";  // what dealt the kill, told to the engine's observers
  long long killerId_ = 0;
};

}  // namespace bc
