#pragma once

namespace bc {

class Engine;
class Navigation;

/// Registers NavSurface, NavObstacle and NavAgent and the "navigation" level-file section
/// (safe to call twice).
void RegisterNavigationClasses();

/// Adds the navigation service to an engine; install it before the first scene loads.
Navigation* InstallNavigation(Engine& engine);

}  // namespace bc
