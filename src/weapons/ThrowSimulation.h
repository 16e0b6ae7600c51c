#pragma once
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Routine.h"

namespace bc {

class SceneObject;

/// A stand-alone thrower: 1.5 s after its first frame it flies its own object along the
/// weapons' ballistic arc to where `Target` stood at launch, posing its model (child 0) on the
/// way, and stays where the flight ends.
class ThrowSimulation : public Behaviour {
 public:
  /// Seconds between the first frame and the launch.
  static constexpr double kLaunchDelay = 1.5;

  Ref<SceneObject> Target;      ///< the object flown to
  float firingAngle = 45.0f;    ///< launch angle, degrees; also the model's pitch while rising
  float gravity = 9.8f;
  Ref<SceneObject> myTransform;  ///< the thrower's own object, whose transform flies
  float YSpeed = 2.0f;           ///< factor on the vertical speed of the arc

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Describe(ClassBuilder<ThrowSimulation>& c);

 private:
  Routine SimulateProjectile();
  /// Pitches the model while rising, faces it to the target while falling, and says which.
  void PoseModel(bool rising);
};

}  // namespace bc
