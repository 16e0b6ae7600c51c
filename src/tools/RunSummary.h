#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "platform/Engine.h"

namespace bc {

/// How a level stands: decided with its end screen up, or not yet.
enum class Outcome { running, won, lost };

const char* OutcomeName(Outcome outcome);

/// Watches a run for what the summary counts but the scene forgets: kills, badges, shuffles.
class RunCounter : public EngineObserver {
 public:
  /// The log line of a board that found no move left (once per extra shuffle).
  static constexpr const char* kDeadlockLine = "DEAD LOCKED!!!!!!";

  void OnClone(Engine& engine, const Template& templ, SceneObject& clone) override;
  void OnRemove(Engine& engine, SceneObject& object) override;
  void OnLog(Engine& engine, std::string_view line) override;
  void OnSceneLoaded(Engine& engine, int buildIndex, const std::string& name) override;

  int kills = 0;
  int badges = 0;
  int shuffles = 0;
};

/// What a run ends with, as `barricade run` prints it.
struct RunSummary {
  std::string scene;
  int buildIndex = -1;
  Outcome outcome = Outcome::running;
  double time = 0.0;
  long long frames = 0;
  float wallHealth = 0.0f;  ///< what the wall has left: 0 once it fell, never below
  bool hasWall = false;
  int kills = 0;
  int wavesBeaten = 0;
  int waves = 0;
  int badges = 0;
  int shuffles = 0;
  int swipes = -1;  ///< the bot's swipes; -1 when no bot played
  int stopSignal = 0;        ///< the signal that stopped the run early, or 0
  bool writeFailed = false;  ///< the trace or the reports could not all be written
};

/// The level's state now: won or lost once the controller has decided and that end screen shows.
Outcome LevelOutcome(const Engine& engine);

/// Reads the scene and the counter into a summary.
RunSummary Summarize(const Engine& engine, const RunCounter& counter);

void PrintSummary(const RunSummary& summary, std::ostream& out);

}  // namespace bc
