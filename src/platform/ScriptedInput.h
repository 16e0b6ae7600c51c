#pragma once
#include <cstddef>
#include <optional>

#include "platform/Engine.h"
#include "platform/InputScript.h"

namespace bc {

/// Plays an input script into an engine: before each frame it sets the pointer that the frame
/// routes. Each event takes effect in the first frame whose time has reached the event's time,
/// one event per frame, so that a press and a release written for the same moment still reach
/// the game as two frames. A tap takes two: the press, and the release in the next frame. A
/// swipe takes several frames: a press on the cell, drags along the way and a release at the end.
class ScriptedInput {
 public:
  /// Frames of a swipe between its press and its release, each a drag a step further.
  static constexpr int kSwipeDragFrames = 4;
  /// Travel in world units, at depth 1 in front of the camera, that a swipe reaches at least:
  /// the pieces measure swipes there and take more than 0.08 as one.
  static constexpr float kMinSwipeTravel = 0.1f;

  explicit ScriptedInput(InputScript script) : script_(std::move(script)) {}

  /// Sets the engine's pointer for the next frame, which will last `dt` seconds.
  void BeforeFrame(Engine& engine, double dt);
  /// The pointer set by the last BeforeFrame.
  const PointerState& Pointer() const { return state_; }
  /// Every event has been played.
  bool Finished() const { return next_ >= script_.Events().size() && !swipe_ && !tapRelease_; }

  /// The screen points of a swipe's press and last drag through the main camera; nullopt
  /// when the scene has no camera or the cell is not in front of it.
  struct SwipePath {
    Vec2 from{0.0f};
    Vec2 to{0.0f};
  };
  static std::optional<SwipePath> PlanSwipe(const Engine& engine, const InputEvent& swipe);

 private:
  void Apply(Engine& engine, const InputEvent& e);
  void StepSwipe();

  InputScript script_;
  std::size_t next_ = 0;
  PointerState state_;
  struct ActiveSwipe {
    SwipePath path;
    int frame = 0;  // 0: the press; 1 … kSwipeDragFrames: drags; then the release
  };
  std::optional<ActiveSwipe> swipe_;
  std::optional<int> tapRelease_;  // the button a tap pressed, released in the next frame
};

}  // namespace bc
