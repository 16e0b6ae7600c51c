#include "GameClasses.h"

#include "platform/Engine.h"
#include "platform/PlatformClasses.h"
#include "platform/Registry.h"
#include "platform/navigation/NavigationClasses.h"
#include "weapons/Demo.h"

namespace bc {

void RegisterAllClasses() {
  RegisterPlatformClasses();
  RegisterNavigationClasses();
  Registry& r = Registry::Get();
  r.Add<Demo>("Demo");
}

void InstallServices(Engine& engine) { InstallNavigation(engine); }

}  // namespace bc
