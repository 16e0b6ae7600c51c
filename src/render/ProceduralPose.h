#pragma once
#include <optional>
#include <string_view>

#include "platform/Math.h"

namespace bc {

/// A simple pose for an animated model, made from its animator's current state and the time in
/// it: the level's models are rigid shapes, so walking, attacking and falling are shown by
/// moving the whole model (the object carrying the animator, with everything below it).
///
/// States are told apart by words in their names, ignoring case: "walk" or "run" bobs and
/// sways, "attack" swings forward, "dead", "die" or "fall" tips over, "idle" breathes, "lit" or
/// "glow" pulses, "hand_up", "hand_down", "hand_left" and "hand_right" slide along +z, -z, -x
/// and +x. Any other state is the rest pose.
class ProceduralPose {
 public:
  /// Transform applied in the model's own frame, after its local transform.
  static Mat4 For(std::string_view state, double secondsInState);
  /// The way a tutorial hand's state slides it, in the model's frame; nullopt for other states.
  static std::optional<Vec3> HandSlideDirection(std::string_view state);
};

}  // namespace bc
