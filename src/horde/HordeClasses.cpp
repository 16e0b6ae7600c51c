/*
 * Each Add pairs a component type with the string the registry knows it by, here the same as the
 * class name.
 */
#include "horde/HordeClasses.h"

#include "horde/RagdollChecking.h"
#include "horde/WallHealth.h"
#include "horde/ZombieSpawner.h"
#include "horde/Zombies.h"
#include "platform/Registry.h"

namespace bc {

void RegisterHordeClasses() {
  Registry& r = Registry::Get();
  r.Add<Zombies>("Zombies");
  r.Add<RagdollChecking>("RagdollChecking");
  r.Add<ZombieSpawner>("ZombieSpawner");
  r.Add<WallHealth>("WallHealth");
}

}  // namespace bc
