/*
 * Adds the three level-flow classes to the shared registry, each under a name spelled like its C++
 * class.
 */
#include "level/LevelClasses.h"

#include "level/GameManager.h"
#include "level/SdkEvents.h"
#include "level/Tutorial.h"
#include "platform/Registry.h"

namespace bc {

void RegisterLevelClasses() {
  Registry& r = Registry::Get();
  r.Add<GameManager>("GameManager");
  r.Add<Tutorial>("Tutorial");
  r.Add<SdkEvents>("SdkEvents");
}

}  // namespace bc
