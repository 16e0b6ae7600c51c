#pragma once

namespace bc {

class Engine;

/// Registers every component class, the platform's and the game's (safe to call twice, and from
/// several threads).
void RegisterAllClasses();

/// Gives an engine the services a game run needs (physics, navigation, ...).
void InstallServices(Engine& engine);

}  // namespace bc
