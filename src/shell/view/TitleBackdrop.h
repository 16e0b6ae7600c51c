#pragma once
// The scene behind the title and the other menus before any level is played: a level's scene,
// loaded into an engine of its own that never runs a game frame, seen through a camera that
// slowly turns around its board. The game's own engine is never touched, so no trace, replay
// or object number changes for it.
#include <memory>

#include "platform/Engine.h"
#include "platform/SceneList.h"

namespace bc {

class TitleBackdrop {
 public:
  /// Loads scene `index` of `scenes`; an engine without a scene (on a load error) shows the
  /// camera's background only.
  TitleBackdrop(const SceneList& scenes, int index, std::uint64_t seed);
  /// Turns the camera to where it is `seconds` into the menus, for a screen of this size.
  void Turn(double seconds, int screenWidth, int screenHeight);
  const Engine& Scene() const { return *engine_; }
  /// Where the camera looks from at `seconds`, circling `centre` once in kTurnSeconds.
  static Vec3 EyeAt(double seconds, Vec3 centre);
  static constexpr double kTurnSeconds = 90.0;

 private:
  std::unique_ptr<Engine> engine_;
  Vec3 centre_{0.0f};
};

}  // namespace bc
