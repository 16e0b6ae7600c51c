#include "GameClasses.h"

#include "board/BoardClasses.h"
#include "horde/HordeClasses.h"
#include "level/LevelClasses.h"
#include "platform/Engine.h"
#include "platform/PlatformClasses.h"
#include "platform/navigation/NavigationClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "weapons/WeaponClasses.h"

namespace bc {

void RegisterAllClasses() {
  RegisterPlatformClasses();
  RegisterPhysicsClasses();
  RegisterNavigationClasses();
  RegisterBoardClasses();
  RegisterWeaponClasses();
  RegisterHordeClasses();
  RegisterLevelClasses();
}

void InstallServices(Engine& engine) {
  InstallPhysics(engine);
  InstallNavigation(engine);
}

}  // namespace bc
