#pragma once

namespace bc {

/// Registers the level-flow classes: GameManager, Tutorial, SdkEvents.
void RegisterLevelClasses();

}  // namespace bc
