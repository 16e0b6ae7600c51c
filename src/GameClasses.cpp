#include "GameClasses.h"

#include "platform/Engine.h"
#include "platform/PlatformClasses.h"
#include "platform/Registry.h"
#include "weapons/Demo.h"

namespace bc {

void RegisterAllClasses() {
  RegisterPlatformClasses();
  Registry& r = Registry::Get();
  r.Add<Demo>("Demo");
}

}  // namespace bc

namespace bc {

void InstallServices(Engine& engine) {
  (void)engine;  // services are added here as they arrive
}

}  // namespace bc
