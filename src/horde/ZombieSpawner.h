#pragma once
#include <cstdint>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Census.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Routine.h"

namespace bc {

class Board;
class Zombies;

/// Sends zombies in waves from a spawn point: the first wave 2 s after the level starts, every
/// later one once the scene holds no zombie, the board is idle, 2 s have passed and the level
/// controller releases it through `spawnReady`. A wave is `noOfTRoops` zombies, one every 0.2 s,
/// on a disc around the spawner, each sent to a wall point other than the one before.
class ZombieSpawner : public Behaviour {
 public:
  /// Seconds from the start of a wave to its zombies (first wave) or to its readiness (later ones).
  static constexpr double kWaveStartDelay = 2.0;
  /// The most zombies one spawner may send per wave (the shipped levels send at most 5).
  static constexpr int kMaxTroops = 200;
  /// Seconds between two zombies of a wave.
  static constexpr double kSpawnInterval = 0.2;
  /// The target draw needs two different wall points.
  static constexpr int kMinWallPoints = 2;

  Ref<Board> board_Script;
  std::vector<Ref<Zombies>> zombieScript;  ///< every zombie in the scene this frame
  TemplateRef zombies_1 = nullptr;         ///< the zombie template
  bool nextWave = false;                   ///< the wave's zombies are all out
  std::vector<Ref<SceneObject>> randomTargets;  ///< the wall points
  std::int32_t totaltargets = 0;
  std::int32_t no = 0;      ///< index of the wall point given to the last zombie
  std::int32_t Wave = 0;
  std::int32_t MaxWave = 0;  ///< set by the level controller at its start
  bool spawning = false;     ///< the next wave is ready to go
  std::int32_t noOfTRoops = 1;
  Vec3 temp{0.0f};
  Vec3 targetXZPos{0.0f};
  float randomAimCircle = 10.0f;  ///< radius of the spawn disc

  // ---- Designer fields that no behaviour reads ----
  // Level files may set them and the trace may watch them; nothing in play changes with them.
  Ref<SceneObject> target;
  float initRange = 0.0f;
  float finalRange = 0.0f;
  float WaitTime = 0.0f;

  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(ClassBuilder<ZombieSpawner>& c);
  /// A field was set by name (zombieScript among them): the census is taken again.
  void OnFieldSet() { zombieCensus_.Forget(); }

 private:
  Routine FirstSpawn();
  Routine SecondSpawn();
  Routine RandomSpawn();

  void TakeZombieCensus();
  Census<Zombies> zombieCensus_;  // fills zombieScript
  void CloseWaveIfBeaten();
  void StartSpawningIfReleased();
  bool BoardIsIdle() const;
  void SpawnOne(const Vec3& centre);
  void ChooseNextTarget();

  // What the spawner tells and asks the level controller.
  void ReportWaveStarting(std::int32_t wave) const;
  void ReportWaveOut(std::int32_t wave) const;
  void ReportWaveCompleted() const;
  bool WaveReleased() const;
  void TakeRelease() const;
};

}  // namespace bc
