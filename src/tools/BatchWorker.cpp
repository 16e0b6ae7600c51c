#include "tools/BatchWorker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tools/Runner.h"
#include "tools/WaveTally.h"
#include "horde/WallHealth.h"

namespace bc {

using json = nlohmann::json;

namespace {

/// Records the wall's health at a fixed rhythm of game time.
class WallSampler : public EngineObserver {
 public:
  explicit WallSampler(std::vector<std::pair<double, float>>& out) : out_(out) {}
  void OnFrameEnd(Engine& engine) override {
    if (engine.Now() + 1e-9 < next_) return;
    next_ += kWallSampleEvery;
    // The last blow may leave the health a little below 0; a fallen wall has 0 left.
    if (const WallHealth* wall = engine.FindOne<WallHealth>(true))
      out_.emplace_back(engine.Now(), std::max(0.0f, wall->Health));
  }

 private:
  std::vector<std::pair<double, float>>& out_;
  double next_ = 0.0;
};

/// A test hook: a worker asked to play one of these seeds (BARRICADE_BATCH_CRASH_SEED=2, or a
/// list: 2,5) dies in the middle of the run.
bool ShouldCrash(std::uint64_t seed) {
  const char* crashSeeds = std::getenv("BARRICADE_BATCH_CRASH_SEED");
  if (!crashSeeds) return false;
  std::istringstream list(crashSeeds);
  for (std::string one; std::getline(list, one, ',');)
    if (one == std::to_string(seed)) return true;
  return false;
}

/// Kills its own process a second of game time into the run, as a SIGKILL from outside would:
/// no answer, no flush, the run's engine in the middle of its work.
class DieMidRun : public EngineObserver {
 public:
  void OnFrameEnd(Engine& engine) override {
    if (engine.Now() >= 1.0) ::kill(::getpid(), SIGKILL);
  }
};

double TwoDecimals(double value) { return std::round(value * 100.0) / 100.0 + 0.0; }

/// The tally's waves as the report keeps them: rounded as waves.csv writes them, so that a report
/// made in memory and one read back from its files say the same.
std::vector<WaveStat> WaveStats(const std::vector<WaveRecord>& records, const std::string& outcome) {
  std::vector<WaveStat> out;
  for (const WaveRecord& r : records) {
    WaveStat w;
    w.wave = r.wave;
    w.status = r.beaten ? "beaten" : outcome == "lost" ? "fell" : "fighting";
    w.start = TwoDecimals(r.start);
    w.time = TwoDecimals(r.end - r.start);
    w.zombies = r.zombies;
    w.kills = r.kills;
    w.wallDamage = TwoDecimals(r.wallDamage);
    for (const auto& [templ, damage] : r.damageByTemplate) w.damageByTemplate.emplace_back(templ, TwoDecimals(damage));
    for (const auto& [weapon, kills] : r.killsByWeapon) w.killsByWeapon.emplace_back(weapon, kills);
    out.push_back(std::move(w));
  }
  return out;
}

json WavesJson(const std::vector<WaveStat>& waves) {
  json out = json::array();
  for (const WaveStat& w : waves)
    out.push_back({{"wave", w.wave}, {"status", w.status}, {"start", w.start}, {"time", w.time},
                   {"zombies", w.zombies}, {"kills", w.kills}, {"damage", w.wallDamage},
                   {"byTemplate", w.damageByTemplate}, {"byWeapon", w.killsByWeapon}});
  return out;
}

std::vector<WaveStat> WavesFromJson(const json& in) {
  std::vector<WaveStat> out;
  for (const json& j : in) {
    WaveStat w;
    w.wave = j.at("wave").get<int>();
    w.status = j.at("status").get<std::string>();
    w.start = j.at("start").get<double>();
    w.time = j.at("time").get<double>();
    w.zombies = j.at("zombies").get<int>();
    w.kills = j.at("kills").get<int>();
    w.wallDamage = j.at("damage").get<double>();
    w.damageByTemplate = j.at("byTemplate").get<std::vector<std::pair<std::string, double>>>();
    w.killsByWeapon = j.at("byWeapon").get<std::vector<std::pair<std::string, int>>>();
    out.push_back(std::move(w));
  }
  return out;
}

}  // namespace

std::string EncodeJob(const BatchJob& job) {
  return json{{"id", job.id}, {"level", job.level}, {"scene", job.sceneFile}, {"seed", job.seed},
              {"maxTime", job.maxTime}, {"set", job.overrides}, {"sample", job.sampleWall}}
      .dump();
}

bool DecodeJob(const std::string& line, BatchJob& job, std::string& error) {
  try {
    const json j = json::parse(line);
    job.id = j.at("id").get<std::size_t>();
    job.level = j.at("level").get<int>();
    job.sceneFile = j.at("scene").get<std::string>();
    job.seed = j.at("seed").get<std::uint64_t>();
    job.maxTime = j.at("maxTime").get<double>();
    job.overrides = j.at("set").get<std::vector<std::string>>();
    job.sampleWall = j.at("sample").get<bool>();
    return true;
  } catch (const json::exception& e) {
    error = std::string("bad job line: ") + e.what();
    return false;
  }
}

std::string EncodeResult(const BatchResult& r) {
  json j{{"id", r.id}};
  if (r.crashed) {
    j["error"] = r.error;
    return j.dump();
  }
  j.update(json{{"outcome", r.outcome}, {"time", r.time}, {"frames", r.frames}, {"wall", r.wallHealth},
                {"kills", r.kills}, {"wavesBeaten", r.wavesBeaten}, {"waves", r.waves}, {"badges", r.badges},
                {"shuffles", r.shuffles}, {"swipes", r.swipes}, {"wallClock", r.wallClock},
                {"samples", r.wallSamples}, {"waveStats", WavesJson(r.waveStats)}});
  return j.dump();
}

bool DecodeResult(const std::string& line, BatchResult& r, std::string& error) {
  try {
    const json j = json::parse(line);
    r.id = j.at("id").get<std::size_t>();
    if (j.contains("error")) {
      r.crashed = true;
      r.error = j.at("error").get<std::string>();
      return true;
    }
    r.outcome = j.at("outcome").get<std::string>();
    r.time = j.at("time").get<double>();
    r.frames = j.at("frames").get<long long>();
    r.wallHealth = j.at("wall").get<float>();
    r.kills = j.at("kills").get<int>();
    r.wavesBeaten = j.at("wavesBeaten").get<int>();
    r.waves = j.at("waves").get<int>();
    r.badges = j.at("badges").get<int>();
    r.shuffles = j.at("shuffles").get<int>();
    r.swipes = j.at("swipes").get<int>();
    r.wallClock = j.at("wallClock").get<double>();
    r.wallSamples = j.at("samples").get<std::vector<std::pair<double, float>>>();
    r.waveStats = WavesFromJson(j.value("waveStats", json::array()));
    return true;
  } catch (const json::exception& e) {
    error = std::string("bad result line: ") + e.what();
    return false;
  }
}

BatchResult PlayJob(const BatchJob& job, const std::string& levelsDir) {
  BatchResult result;
  result.id = job.id;
  RunOptions options;
  options.level = job.level;
  options.sceneFile = job.sceneFile;
  options.levelsDir = levelsDir;
  options.seed = job.seed;
  options.bot = true;
  options.untilEnd = true;
  options.maxTime = job.maxTime;
  options.echoLog = false;
  options.skipChecks = true;  // the batch ran the level checks on each level and variant before any run
  options.overrides = job.overrides;
  WaveTally waves;
  options.observers.push_back(&waves);
  WallSampler sampler(result.wallSamples);
  if (job.sampleWall) options.observers.push_back(&sampler);
  DieMidRun crash;
  if (ShouldCrash(job.seed)) options.observers.push_back(&crash);

  const auto start = std::chrono::steady_clock::now();
  std::ostringstream errors;
  const auto summary = PlayHeadless(options, errors);
  result.wallClock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!summary) {
    result.crashed = true;
    result.error = errors.str();
    return result;
  }
  result.outcome = OutcomeName(summary->outcome);
  result.time = summary->time;
  result.frames = summary->frames;
  result.wallHealth = summary->wallHealth;
  result.kills = summary->kills;
  result.wavesBeaten = summary->wavesBeaten;
  result.waves = summary->waves;
  result.badges = summary->badges;
  result.shuffles = summary->shuffles;
  result.swipes = summary->swipes;
  result.waveStats = WaveStats(waves.Waves(), result.outcome);
  return result;
}

int RunBatchWorker(const std::string& levelsDir, std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    BatchJob job;
    std::string error;
    BatchResult result;
    if (!DecodeJob(line, job, error)) {
      result.crashed = true;
      result.error = error;
    } else {
      result = PlayJob(job, levelsDir);
    }
    out << EncodeResult(result) << std::endl;  // flushed: the batch waits for this line
  }
  return 0;
}

}  // namespace bc
