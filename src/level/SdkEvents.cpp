/*
 * Keeps one object alive across scene loads and starts analytics from it once; a later copy finds
 * the role taken and destroys its own object.
 */
#include "level/SdkEvents.h"

#include "platform/Engine.h"
#include "platform/Services.h"

namespace bc {

SdkEvents* SdkEvents::In(const Engine& engine) { return engine.FindRole<SdkEvents>(); }

void SdkEvents::OnCreate() {
  if (In(GetEngine())) {
    duplicate_ = true;
    GetEngine().Destroy(Object());
    return;
  }
  GetEngine().TakeRole<SdkEvents>(*this, *this);
  GetEngine().KeepAcrossLoads(Object());
  Services::Of(GetEngine()).AnalyticsInitialize();
}

void SdkEvents::OnEnable() {
  // The flag bars a rejected copy from seizing the role, should it be enabled before its
  // destruction takes effect.
  if (GetEngine().IsPlaying() && !duplicate_) GetEngine().TakeRole<SdkEvents>(*this, *this);
}

void SdkEvents::OnDestroy() {
  if (GetEngine().IsPlaying()) GetEngine().LeaveRole<SdkEvents>(*this);
}

}  // namespace bc
