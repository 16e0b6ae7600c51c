#include "level/Tutorial.h"

#include "platform/SceneObject.h"

namespace bc {

void Tutorial::Describe(ClassBuilder<Tutorial>& c) {
  c.Field("animSate", &Tutorial::animSate);
  c.Field("handAnim", &Tutorial::handAnim);
}

std::string_view Tutorial::StateFor(AnimDirection direction) {
  switch (direction) {
    case AnimDirection::up: return "Hand_up";
    case AnimDirection::down: return "Hand_down";
    case AnimDirection::left: return "Hand_left";
    case AnimDirection::right: return "Hand_right";
  }
  return {};
}

void Tutorial::OnFirstFrame() {
  // The first animator on a shown object, own object first, then depth-first below it.
  Animator* found = nullptr;
  Object()->VisitSubtree(false, [&](const SceneObject& o) {
    for (Animator* a : o.GetComponents<Animator>())
      if (a->Enabled()) {
        found = a;
        return false;
      }
    return true;
  });
  handAnim = Ref<Animator>(found);
  const std::string_view state = StateFor(animSate);
  if (handAnim && !state.empty()) handAnim->Play(state);
}

}  // namespace bc
