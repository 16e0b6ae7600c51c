#include "level/SdkEvents.h"

#include "platform/Engine.h"
#include "platform/Services.h"

namespace bc {

Ref<SdkEvents> SdkEvents::Instance;

void SdkEvents::OnCreate() {
  if (Instance) {
    duplicate_ = true;
    GetEngine().Destroy(Object());
    return;
  }
  Instance = Ref<SdkEvents>(this);
  GetEngine().KeepAcrossLoads(Object());
  Services::Of(GetEngine()).AnalyticsInitialize();
}

void SdkEvents::OnEnable() {
  if (GetEngine().IsPlaying() && !duplicate_) Instance = Ref<SdkEvents>(this);
}

void SdkEvents::OnDestroy() {
  if (GetEngine().IsPlaying() && Instance == this) Instance.Reset();
}

}  // namespace bc
