/*
 * Makes the navigation components and level section known to the loader, and puts the navigation
 * service into an engine, handing back the one already there on a second call.
 */
#include "platform/navigation/NavigationClasses.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "platform/Registry.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/navigation/NavSettings.h"
#include "platform/navigation/NavSurface.h"
#include "platform/navigation/Navigation.h"

namespace bc {

void RegisterNavigationClasses() {
  Registry& r = Registry::Get();
  r.Add<NavSurface>("NavSurface");
  r.Add<NavObstacle>("NavObstacle");
  r.Add<NavAgent>("NavAgent");
  // The parsed settings are dropped: this pass wants just the problem lines, and Navigation reads
  // the section again when the scene loads.
  LevelLoader::RegisterSection(Navigation::kSection, [](const std::string& json, std::vector<std::string>& problems) {
    NavSettings::FromJson(json, problems);
  });
}

Navigation* InstallNavigation(Engine& engine) {
  if (Navigation* existing = engine.FindSystem<Navigation>()) return existing;
  return engine.AddSystem(std::make_unique<Navigation>(engine));
}

}  // namespace bc
