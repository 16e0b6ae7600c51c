#pragma once
// The worker side of a batch: a process that plays many runs one after another, each with a
// fresh engine, and answers every job with one line. The engine keeps process-wide state (the
// handle table, the class registry), so runs of one batch share a process, never a thread.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/BatchTable.h"

namespace bc {

/// One run to play: a level, a seed, the overrides of its variant.
struct BatchJob {
  std::size_t id = 0;
  int level = -1;         ///< build index, or -1 with `sceneFile`
  std::string sceneFile;  ///< --scene
  std::uint64_t seed = 1;
  double maxTime = 900.0;
  std::vector<std::string> overrides;  ///< Class.field=VALUE
  bool sampleWall = false;             ///< record the wall's health every kWallSampleEvery seconds
};

/// What a worker sends back for a job.
struct BatchResult {
  std::size_t id = 0;
  bool crashed = false;  ///< the worker died, or could not play the run (then `error` says why)
  std::string error;
  std::string outcome;  ///< "won", "lost" or "still running"
  double time = 0.0;
  long long frames = 0;
  float wallHealth = 0.0f;
  int kills = 0, wavesBeaten = 0, waves = 0, badges = 0, shuffles = 0, swipes = 0;
  double wallClock = 0.0;
  std::vector<std::pair<double, float>> wallSamples;  ///< (game time, health)
  std::vector<WaveStat> waveStats;                    ///< every wave fought, numbers to 2 decimals
};

/// Seconds of game time between two samples of the wall's health.
inline constexpr double kWallSampleEvery = 0.5;

std::string EncodeJob(const BatchJob& job);
bool DecodeJob(const std::string& line, BatchJob& job, std::string& error);
std::string EncodeResult(const BatchResult& result);
bool DecodeResult(const std::string& line, BatchResult& result, std::string& error);

/// Plays one job in this process, as `barricade run --bot --until-end` would.
BatchResult PlayJob(const BatchJob& job, const std::string& levelsDir);

/// The worker's loop: a job per line in, a result per line out, until the input ends. Exit code.
int RunBatchWorker(const std::string& levelsDir, std::istream& in, std::ostream& out);

}  // namespace bc
