#pragma once
#include <cstdint>

namespace bc {

class Component;
class Engine;

/// What the horde and the weapons tell the running level, and the one thing they ask it: the
/// level controller implements it, so these folders need no link to the level's library.
class LevelProgress {
 public:
  /// The progress of the level running in `engine`, or nullptr while none runs or once its
  /// owner is removed.
  static LevelProgress* Running(const Engine& engine);
  /// Makes `progress`, carried by `owner`, the running level's in owner's engine until `owner`
  /// is removed.
  static void SetRunning(Component& owner, LevelProgress& progress);

  /// A spawner begins sending wave `wave` (counted from 0).
  virtual void WaveStarting(std::int32_t wave) = 0;
  /// A spawner has sent every zombie of wave `wave`.
  virtual void WaveOut(std::int32_t wave) = 0;
  /// The spawners' wave is over; the level stages the next one.
  virtual void WaveCompleted() = 0;
  /// The level has released the next wave and no spawner has taken it yet.
  virtual bool WaveReleased() const = 0;
  /// A spawner takes the released wave.
  virtual void TakeRelease() = 0;
  /// A zombie has died.
  virtual void CountKill() = 0;
  /// A blast has reached a zombie: the window in which kills earn a badge opens, if shut.
  virtual void OpenKillWindow() = 0;

 protected:
  ~LevelProgress() = default;
};

}  // namespace bc
