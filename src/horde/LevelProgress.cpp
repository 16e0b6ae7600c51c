/*
 * Holds no state here: both functions go through the engine's role table, which keeps the running
 * level for them.
 */
#include "horde/LevelProgress.h"

#include "platform/Engine.h"

namespace bc {

LevelProgress* LevelProgress::Running(const Engine& engine) { return engine.FindRole<LevelProgress>(); }

void LevelProgress::SetRunning(Component& owner, LevelProgress& progress) {
  owner.GetEngine().TakeRole<LevelProgress>(owner, progress);
}

}  // namespace bc
