/*
 * Adds the five weapon behaviours to the one shared registry, each under its class name, the
 * string level text gives as "type".
 */
#include "weapons/WeaponClasses.h"

#include "platform/Registry.h"
#include "weapons/Bomb.h"
#include "weapons/Bullet.h"
#include "weapons/Demo.h"
#include "weapons/Explosion.h"
#include "weapons/ThrowSimulation.h"

namespace bc {

void RegisterWeaponClasses() {
  Registry& r = Registry::Get();
  r.Add<Bomb>("Bomb");
  r.Add<Demo>("Demo");
  r.Add<Explosion>("Explosion");
  r.Add<Bullet>("Bullet");
  r.Add<ThrowSimulation>("ThrowSimulation");
}

}  // namespace bc
