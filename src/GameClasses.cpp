#include "GameClasses.h"

#include <mutex>

#include "board/BoardClasses.h"
#include "horde/HordeClasses.h"
#include "level/LevelClasses.h"
#include "platform/Engine.h"
#include "platform/PlatformClasses.h"
#include "platform/navigation/NavigationClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "shell/ShellSection.h"
#include "weapons/WeaponClasses.h"

namespace bc {

void RegisterAllClasses() {
  // Once per program, whoever calls first: later calls, from any thread, find the catalogue filled.
  static std::once_flag registered;
  std::call_once(registered, [] {
    RegisterPlatformClasses();
    RegisterPhysicsClasses();
    RegisterNavigationClasses();
    RegisterBoardClasses();
    RegisterWeaponClasses();
    RegisterHordeClasses();
    RegisterLevelClasses();
    RegisterShellSection();  // levels may carry a "shell" section (star thresholds); the game never reads it
  });
}

void InstallServices(Engine& engine) {
  InstallPhysics(engine);
  InstallNavigation(engine);
}

}  // namespace bc
