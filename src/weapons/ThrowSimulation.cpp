/*
 * Flies the thrower's own object through its arc as a routine resumed once per frame. OnFirstFrame
 * starts SimulateProjectile, which waits, fixes the aim and the arc once, then alternates between
 * moving the object and having PoseModel turn the child model. Describe registers the fields under
 * their names and checks the launch values and the target path.
 */
#include "weapons/ThrowSimulation.h"

#include "platform/Engine.h"
#include "platform/Template.h"
#include "weapons/BallisticArc.h"

namespace bc {

void ThrowSimulation::OnCreate() { myTransform = Object(); }

void ThrowSimulation::OnFirstFrame() {
  myTransform = Object();
  StartRoutine(SimulateProjectile());
}

Routine ThrowSimulation::SimulateProjectile() {
  co_await Wait(kLaunchDelay);
  if (!Target) co_return;  // nothing to fly to: the thrower stays
  Transform& self = GetTransform();
  // Copied at launch, so a target that moves afterwards does not bend the flight.
  const Vec3 aim = Target->GetTransform().Position();
  const BallisticArc arc = BallisticArc::Over(Distance(self.Position(), aim), firingAngle, gravity);
  if (!arc.Flyable()) co_return;  // no arc to fly: stay rather than fly NaN positions
  // Turned before the first step, because TranslateLocal moves along the object's own axes;
  // PoseModel turns only the child, so posing never steers the flight.
  self.SetRotation(LookRotation(aim - self.Position(), kUp));
  float elapse_time = 0.0f;
  while (elapse_time < arc.flightDuration) {
    const float dt = GetEngine().DeltaTime();
    self.TranslateLocal(arc.Step(elapse_time, dt, gravity, YSpeed));
    elapse_time += dt;
    // The time already includes this frame: in a 2 s flight the model pitches up while it is below
    // 1 s.
    PoseModel(elapse_time < arc.flightDuration * 0.5f);
    co_await NextFrame();
  }
}

void ThrowSimulation::PoseModel(bool rising) {
  SceneObject* model = GetTransform().Child(0);
  if (rising) {
    if (model) model->GetTransform().SetLocalRotation(EulerDegrees(-firingAngle, 0.0f, 0.0f));
    GetEngine().GetLog().Write("up");
    return;
  }
  // The target may have moved or gone since the launch; the model faces where it is now.
  if (model && Target) {
    Transform& modelTransform = model->GetTransform();
    modelTransform.SetRotation(LookRotation(Target->GetTransform().Position() - modelTransform.Position(), kUp));
  }
  GetEngine().GetLog().Write("down");
}

void ThrowSimulation::Describe(ClassBuilder<ThrowSimulation>& c) {
  c.Field("Target", &ThrowSimulation::Target);
  c.Field("firingAngle", &ThrowSimulation::firingAngle);
  c.Field("gravity", &ThrowSimulation::gravity);
  c.Field("myTransform", &ThrowSimulation::myTransform);
  c.Field("YSpeed", &ThrowSimulation::YSpeed).Min(0)
      .Because("below 0 the arc would dip under the ground instead of rising");
  c.Validate([](const ThrowSimulation& thrower, const ComponentDesc& self, const ObjectDesc&, std::vector<std::string>& problems) {
    BallisticArc::CheckLaunchValues(thrower.firingAngle, thrower.gravity, problems);
    if (EffectiveValue(self, "Target").s.empty())
      problems.push_back("Target: a thrower needs the path of the object it flies to");
  });
}

}  // namespace bc
