#pragma once
#include "level/AnimDirection.h"
#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/Ref.h"

namespace bc {

/// Plays the tutorial hand's animation for the swipe direction the level sets, once, when the
/// hand is first shown.
class Tutorial : public Behaviour {
 public:
  AnimDirection animSate = AnimDirection::up;
  Ref<Animator> handAnim;

  void OnFirstFrame() override;

  /// The hand's state for a direction ("Hand_up", ...), or empty for a value outside the four.
  static std::string_view StateFor(AnimDirection direction);

  static void Describe(ClassBuilder<Tutorial>& c);
};

}  // namespace bc
