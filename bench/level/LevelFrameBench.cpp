// A whole frame of a shipped level at its busiest: the last level on a 9 × 9 board, a horde of
// 50 to 2,000 zombies (half beating on the wall, half walking up to it) and 20 weapons in the
// air, with physics and navigation. Each frame is timed on its own and the run reports the
// median and the 99th percentile; then more frames, with the time inside Bullet and Detour
// counted, give the share of a frame that is the libraries' (the floor) and the share that is
// ours. Goals: 200 zombies within 1.67 ms at p99 (a tenth of a 60 fps frame), 1,000 within 8 ms,
// 2,000 within 16 ms, growing no faster than the horde, our own code at most a quarter of a
// 1,000-zombie frame.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "board/Board.h"
#include "horde/WallHealth.h"
#include "horde/ZombieSpawner.h"
#include "horde/Zombies.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "platform/LibraryTime.h"
#include "platform/navigation/Navigation.h"
#include "weapons/Bomb.h"

namespace bc {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr std::size_t kWeaponsInFlight = 20;

class BusyLevel {
 public:
  bool Load(std::size_t zombies) {
    RegisterAllClasses();
    std::vector<std::string> errors;
    LevelLoader loader;
    scene_ = loader.ParseFile(std::string(BARRICADE_SOURCE_DIR) + "/levels/level3.json", errors);
    if (!scene_) return false;
    InstallServices(engine_);
    engine_.LoadSceneDesc(*scene_, 0, "Level3");
    // Room in the crowd for the whole horde and the level's own spawns.
    if (auto* nav = engine_.FindSystem<Navigation>(); nav && nav->Settings().maxAgents < static_cast<int>(zombies) + 64) {
      NavSettings wider = nav->Settings();
      wider.maxAgents = static_cast<int>(zombies) + 64;
      if (!nav->Rebuild(wider)) return false;
    }
    if (Board* board = engine_.FindOne<Board>()) board->width = board->height = 9;  // before it deals
    for (ZombieSpawner* s : engine_.FindAll<ZombieSpawner>()) {
      wallPoints_ = s->randomTargets;
      s->noOfTRoops = 0;  // the bench keeps its own horde
    }
    engine_.Frame(kFrame);
    walker_ = scene_->FindTemplate("Walker");
    weapons_ = {scene_->FindTemplate("Bomb Weapon"), scene_->FindTemplate("Missile Weapon")};
    return walker_ && weapons_[0] && weapons_[1] && !wallPoints_.empty();
  }

  /// Keeps the horde at `count` and the wall standing, so every frame looks alike.
  void TopUp(std::size_t count) {
    if (WallHealth* wall = engine_.FindOne<WallHealth>()) wall->Health = 1e9f;
    for (std::size_t n = engine_.CountAll<Zombies>(); n < count; ++n) AddZombie(n);
    for (std::size_t n = engine_.CountAll<Bomb>(); n < kWeaponsInFlight; ++n) Throw(n);
  }

  Engine& GetEngine() { return engine_; }

 private:
  void AddZombie(std::size_t n) {
    SceneObject* point = wallPoints_[n % wallPoints_.size()].Get();
    const Vec3 at = point->GetTransform().Position();
    // Even ones start at the wall, odd ones far out in the field.
    const Vec3 from = at + Vec3(static_cast<float>(n % 3) * 0.3f, 0.0f, n % 2 ? 20.0f + static_cast<float>(n % 7) : 0.3f);
    SceneObject* z = engine_.Clone(*walker_, from, kIdentity);
    z->GetComponent<Zombies>()->target = point;
  }
  // Thrown from the board at the empty flank, so the blasts leave the horde standing.
  void Throw(std::size_t n) {
    SceneObject* w = engine_.Clone(*weapons_[n % 2], Vec3(static_cast<float>(n % 9), 0.0f, 0.0f), kIdentity);
    w->GetComponent<Bomb>()->target = Vec3(-12.0f, -0.3f, 14.0f + static_cast<float>(n % 5));
  }

  std::unique_ptr<SceneDesc> scene_;  // outlives the engine's objects
  Engine engine_;
  std::vector<Ref<SceneObject>> wallPoints_;
  const Template* walker_ = nullptr;
  std::vector<const Template*> weapons_;
};

double Percentile(std::vector<double> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(at, sorted.size() - 1)];
}

struct FrameShares {
  double bullet = 0.0, detour = 0.0;  // of the frames' whole time
};

/// Frames apart from the timed ones (reading the clock around every library call costs a
/// little): the time inside Bullet and Detour over the frames' whole time.
FrameShares MeasureShares(BusyLevel& level, std::size_t zombies) {
  constexpr int kFrames = 100;
  double total = 0.0, bullet = 0.0, detour = 0.0;
  LibraryTime::Start();
  for (int k = 0; k < kFrames; ++k) {
    level.TopUp(zombies);
    const double bulletBefore = LibraryTime::Seconds(LibraryTime::bullet);
    const double detourBefore = LibraryTime::Seconds(LibraryTime::detour);
    const auto start = std::chrono::steady_clock::now();
    level.GetEngine().Frame(kFrame);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bullet += LibraryTime::Seconds(LibraryTime::bullet) - bulletBefore;
    detour += LibraryTime::Seconds(LibraryTime::detour) - detourBefore;
  }
  LibraryTime::Stop();
  return {bullet / total, detour / total};
}

/// One timed frame per iteration; counters p50_ms and p99_ms over every frame of the run.
void BM_LevelFrame(benchmark::State& state) {
  const auto zombies = static_cast<std::size_t>(state.range(0));
  BusyLevel level;
  if (!level.Load(zombies)) {
    benchFailed = true;
    state.SkipWithError("levels/level3.json did not load");
    return;
  }
  for (int k = 0; k < 120; ++k) {  // let the horde take its places
    level.TopUp(zombies);
    level.GetEngine().Frame(kFrame);
  }
  std::vector<double> frames;
  frames.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    level.TopUp(zombies);
    const auto start = std::chrono::steady_clock::now();
    level.GetEngine().Frame(kFrame);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    frames.push_back(took.count() * 1e3);
  }
  const FrameShares shares = MeasureShares(level, zombies);
  const double live = static_cast<double>(level.GetEngine().CountAll<Zombies>());
  if (live < 0.9 * static_cast<double>(zombies)) {
    benchFailed = true;
    state.SkipWithError("the horde did not stay at its size");
    return;
  }
  state.counters["zombies"] = live;
  state.counters["p50_ms"] = Percentile(frames, 0.50);
  state.counters["p99_ms"] = Percentile(frames, 0.99);
  state.counters["bullet_share"] = shares.bullet;
  state.counters["detour_share"] = shares.detour;
  state.counters["floor_share"] = shares.bullet + shares.detour;
  state.counters["ours_share"] = 1.0 - shares.bullet - shares.detour;
}
BENCHMARK(BM_LevelFrame)
    ->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Iterations(600)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrame)->Arg(1000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrame)->Arg(2000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bc

BARRICADE_BENCH_MAIN()
