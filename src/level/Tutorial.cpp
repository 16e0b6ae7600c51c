#include "level/Tutorial.h"

#include "platform/SceneObject.h"

namespace bc {

void Tutorial::Describe(ClassBuilder<Tutorial>& c) {
  // A number outside the four directions is kept: the hand then stays in its default state.
  c.Field("animSate", &Tutorial::animSate).AnyNumber();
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
  handAnim = Ref<Animator>(Animator::FindActiveIn(*Object()));
  const std::string_view state = StateFor(animSate);
  if (handAnim && !state.empty()) handAnim->Play(state);
}

}  // namespace bc
