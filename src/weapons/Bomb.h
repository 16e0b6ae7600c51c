#pragma once
#include "board/AimedWeapon.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Routine.h"

namespace bc {

class RigidBody;
class SceneObject;
struct Collision;

/// A thrown weapon (bomb, granade, missile): flies a ballistic arc to `target` and hits when it
/// comes near it, touches a zombie or runs out of flight time. The hit leaves `hitEffect` at
/// `target` and removes the weapon. Child 0 is the visual model.
class Bomb : public Behaviour, public AimedWeapon {
 public:
  /// A weapon closer than this to its target has arrived.
  static constexpr float kHitDistance = 0.3f;
  /// The missile turns its model this much of the way per second.
  static constexpr float kMissileTurnRate = 8.0f;
  /// The missile starts turning this long before half its flight.
  static constexpr float kMissileTurnLead = 0.1f;

  Vec3 target{0.0f};  ///< where the weapon flies and where its hit effect goes
  Ref<RigidBody> rigid;
  bool grounded = false;  ///< the weapon has hit; later hit events do nothing
  TemplateRef hitEffect = nullptr;
  float effectLength = 0.0f;  ///< seconds the hit effect lives
  bool missile = false;       ///< keep the model steady and turn it to the target late in the flight
  bool newLOgic = false;      ///< fly at all; without it only a zombie contact makes it hit
  float firingAngle = 45.0f;  ///< launch angle, degrees
  float gravity = 9.8f;
  float duration = 0.0f;  ///< computed flight time, seconds
  Ref<SceneObject> myTransform;  ///< the weapon's own object, whose transform flies
  float YSpeed = 2.0f;           ///< factor on the vertical speed of the arc
  float rotateSpeed = 1.0f;      ///< factor on the random tumble
  float timer = 0.0f;            ///< flight seconds seen by the missile turn
  bool calculate = false;        ///< the flight is computed
  Vec3 targetDirection{0.0f};
  Quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};

  // ---- Designer fields that no behaviour reads ----
  // Level files may set them and the trace may watch them; nothing in play changes with them.
  // The blast's force and radius that count are the hit effect's (Explosion).
  float LaunchAngle = 0.0f;
  float speed = 0.0f;
  Vec3 tempLocation{0.0f};
  Vec3 temp{0.0f};
  Vec3 targetXZPos{0.0f};
  float randomAimCircle = 10.0f;
  float TimeDelay_Tail = 0.3f;
  Vec3 initialPosition{0.0f};
  Quat initialRotation{0.0f, 0.0f, 0.0f, 0.0f};  // declared unset, as level files knew it
  float hitForce = 500.0f;
  float blastRadius = 1.5f;

  void AimAt(const Vec3& aim) override { target = aim; }
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnCollisionStart(const Collision& collision) override;

  static void Describe(ClassBuilder<Bomb>& c);

 private:
  Routine SimulateProjectile();
  Routine DestroyWeaponTime(float time);
  void HitTarget();
  void Tumble(float dt);
  void TurnMissile(float dt);
  SceneObject* Model() const;
};

}  // namespace bc
