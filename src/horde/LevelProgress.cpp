#include "horde/LevelProgress.h"

#include "platform/Component.h"

namespace bc {

Ref<Component> LevelProgress::owner_;
LevelProgress* LevelProgress::running_ = nullptr;

LevelProgress* LevelProgress::Running() { return owner_ ? running_ : nullptr; }

void LevelProgress::SetRunning(Component& owner, LevelProgress& progress) {
  owner_ = Ref<Component>(&owner);
  running_ = &progress;
}

}  // namespace bc
