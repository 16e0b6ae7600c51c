#pragma once
// What each wave of a run cost: how long it took, the wall damage its zombies dealt and by which
// template, and what killed them. Read from the engine's events as the trace would show them
// (docs/batch.md, "waves.csv"), so a trace of the run recomputes the same numbers.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"

namespace bc {

class WallHealth;
class Zombies;

/// One wave of one run.
struct WaveRecord {
  int wave = 0;          ///< 1, 2, ...
  double start = 0.0;    ///< game time its spawners began sending it
  double end = 0.0;      ///< when its last zombie was gone, or the run's end if it never was
  bool beaten = false;   ///< every zombie of it was sent and is gone
  int zombies = 0;       ///< zombies sent
  int kills = 0;
  double wallDamage = 0.0;                         ///< wall health its zombies took
  std::map<std::string, double> damageByTemplate;  ///< zombie template -> wall health taken
  std::map<std::string, int> killsByWeapon;        ///< the killing weapon's template -> kills
};

/// Watches a run and keeps a WaveRecord per wave. A zombie belongs to the wave being sent when
/// it was cloned. The wall's loss in a frame is shared equally among the zombies beating on it at
/// the frame's end (each of them takes the same share off per frame); a loss with nobody at the
/// wall at the frame's end goes to the zombies that were there at the end of the frame before.
class WaveTally : public EngineObserver {
 public:
  void OnClone(Engine& engine, const Template& templ, SceneObject& clone) override;
  void OnDeath(Engine& engine, SceneObject& victim, const DeathCause& cause) override;
  void OnRemove(Engine& engine, SceneObject& object) override;
  void OnFrameEnd(Engine& engine) override;

  /// The waves so far; the ones not beaten end at the last frame seen.
  std::vector<WaveRecord> Waves() const;

 private:
  struct Walker {
    Ref<Zombies> zombie;
    std::string templ;
    int wave = 0;  ///< 0 until the frame's end assigns it
    bool gone = false;
    bool attacking = false;  ///< at the end of the last frame
    std::string killedBy;    ///< the killing weapon's template (or kind of blow), once dead
  };

  void StartWaves(int sending, double now);
  void ShareWallLoss(Engine& engine);
  void CloseBeatenWaves(int sent, double now);
  WaveRecord* WaveOf(const Walker& w);
  void CountKill(const Walker& w);

  std::vector<WaveRecord> waves_;
  std::vector<int> left_;  ///< [w - 1]: zombies of wave w still in the scene
  Ref<WallHealth> wall_;   ///< found once: a search of the scene every frame would cost more than the rest
  std::unordered_map<long long, Walker> zombies_;  ///< by creation number
  std::vector<long long> order_;                   ///< zombies in clone order, for sums in a fixed order
  std::unordered_map<long long, std::string> cloneTemplates_;  ///< weapons' templates, by creation number
  double lastHealth_ = -1.0;  ///< < 0: no wall seen yet
  double now_ = 0.0;
};

}  // namespace bc
