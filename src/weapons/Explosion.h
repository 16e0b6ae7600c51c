#pragma once
#include "platform/Behaviour.h"
#include "platform/Registry.h"

namespace bc {

/// A one-shot blast on a hit effect: in its first physics step it asks for a detonation, which
/// knocks down every zombie within `blastRadius`, opens a kill window on the level controller
/// and pushes the rigid bodies around it; then it switches itself off.
class Explosion : public Behaviour {
 public:
  float hitForce = 500.0f;
  float blastRadius = 1.5f;
  float upforce = 1.0f;

  void OnPhysicsStep() override;
  /// Run by name through a delayed call, so that every request of a frame is served.
  void Detonate();

  static void Describe(ClassBuilder<Explosion>& c);
};

}  // namespace bc
