#pragma once
// Turns what the engine sees of a level into the names of sounds to play. It only watches: it
// reads the scene after each frame and never writes to it, so a level sounds without its code
// knowing of sound.
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/Ref.h"

namespace bc {

class Dot;

enum class Cue {
  swap,         ///< a swipe traded two pieces
  refusedSwap,  ///< the traded pieces made no line and went back
  clear,        ///< pieces of a line cleared (once per frame however many)
  launch,       ///< a thrown weapon left the board
  blast,
  bullet,
  groan,        ///< a zombie came on (at most one every kGroanGap seconds)
  zombieDeath,
  wallHit,      ///< the wall lost health (at most one every kWallHitGap seconds)
  badge,        ///< a kill badge showed
  countdown,    ///< one second of the countdown before a wave
  win,
  lose,
};
inline constexpr int kCueCount = 13;
std::string_view CueName(Cue cue);

struct CueEvent {
  Cue cue;
  double time;  ///< game time of the frame that made it
  bool operator==(const CueEvent&) const = default;
};

class SoundCues : public EngineObserver {
 public:
  static constexpr double kGroanGap = 1.5;
  static constexpr double kWallHitGap = 0.5;

  /// The cues since the last call, in the order they happened, each at most once per frame.
  std::vector<CueEvent> TakeCues();

  void OnSceneLoaded(Engine&, int buildIndex, const std::string& name) override;
  void OnClone(Engine&, const Template&, SceneObject& clone) override;
  void OnRemove(Engine&, SceneObject&) override;
  void OnActiveChanged(Engine&, SceneObject&, bool active) override;
  void OnFrameEnd(Engine&) override;

 private:
  void Emit(const Engine& engine, Cue cue);
  void WatchSwaps(const Engine& engine);
  void WatchWall(const Engine& engine);
  void WatchCountdown(const Engine& engine);

  std::vector<CueEvent> pending_;
  struct Checking {
    Ref<Dot> dot;
  };
  std::vector<Checking> checking_;  // pieces judging their swap, as of the last frame
  float lastHealth_ = -1.0f;
  int lastCountdownSecond_ = 0;
  double lastGroan_ = -1e9;
  double lastWallHit_ = -1e9;
};

}  // namespace bc
