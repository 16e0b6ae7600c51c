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
  launchBomb,   ///< a thrown weapon left the board, one sound for each kind
  launchGrenade,
  launchMissile,
  bullet,       ///< a bullet fired up its column
  blastBomb,    ///< a weapon's blast, by the kind of the weapon that made it
  blastGrenade,
  blastMissile,
  groan,        ///< a zombie came on (at most one every kGroanGap seconds)
  zombieDeath,
  wallHit,      ///< the wall lost health (at most one every kWallHitGap seconds)
  badge,        ///< a kill badge showed
  countdown,    ///< one second of the countdown before a wave
  waveStart,    ///< a wave's first zombie is about to come on
  win,
  lose,
};
inline constexpr int kCueCount = 18;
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

  void WatchWaves(const Engine& engine);
  Cue BlastOf(const SceneObject& explosion) const;

  std::vector<CueEvent> pending_;
  /// Thrown weapons in flight and the blast each will make, to tell whose blast a new one is.
  struct InFlight {
    Ref<SceneObject> weapon;
    Cue blast;
  };
  std::vector<InFlight> inFlight_;
  int lastWaveStarting_ = 0;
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
