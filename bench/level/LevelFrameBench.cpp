// A whole frame of a shipped level at its busiest: the last level on a 9 × 9 board, a horde of
// 50 to 2,000 zombies (half beating on the wall, half walking up to it) and 20 weapons in the
// air, with physics and navigation. Each frame is timed on its own and the run reports the
// median and the 99th percentile; then more frames, with the time inside Bullet and Detour
// counted, give the share of a frame that is the libraries' (the floor) and the share that is
// ours. Goals: 200 zombies within 1.67 ms at p99 (a tenth of a 60 fps frame), 1,000 within 8 ms,
// 2,000 within 16 ms, growing no faster than the horde, our own code at most a quarter of a
// 1,000-zombie frame.
//
// BM_HordeLook plays the same level untimed to see how the horde looks, which the crowd's
// settings decide: walking zombies overlapping one another per frame and the median time from a
// zombie's spawn to its first blow on the wall. Both are exact for a build (fixed seeds), so a
// change of the crowd shows as a change of these figures.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <unordered_map>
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
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "weapons/Bomb.h"

namespace bc {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// The last level loaded into `engine`; the scene is kept in `scene`, which must outlive the
/// engine's objects.
bool LoadLastLevel(Engine& engine, std::unique_ptr<SceneDesc>& scene) {
  RegisterAllClasses();
  std::vector<std::string> errors;
  LevelLoader loader;
  scene = loader.ParseFile(std::string(BARRICADE_SOURCE_DIR) + "/levels/level3.json", errors);
  if (!scene) return false;
  InstallServices(engine);
  engine.LoadSceneDesc(*scene, 0, "Level3");
  return true;
}

/// Room in the crowd for `agents` and the level's own spawns.
bool MakeRoomInCrowd(Engine& engine, int agents) {
  Navigation* nav = engine.FindSystem<Navigation>();
  if (!nav || nav->Settings().maxAgents >= agents + 64) return true;
  NavSettings wider = nav->Settings();
  wider.maxAgents = agents + 64;
  return nav->Rebuild(wider);
}
constexpr std::size_t kWeaponsInFlight = 20;

class BusyLevel {
 public:
  bool Load(std::size_t zombies) {
    if (!LoadLastLevel(engine_, scene_) || !MakeRoomInCrowd(engine_, static_cast<int>(zombies))) return false;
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

/// How the horde stands at the end of the timed frames: zombies halted at the wall (beating on
/// it) and those still on the move. The work of a zombie at the wall differs from a walker's, so
/// a horde's cost follows this mix as well as its size.
struct HordeMix {
  double atWall = 0.0, walking = 0.0;
};

HordeMix HordeMixOf(Engine& engine) {
  HordeMix mix;
  for (Zombies* z : engine.FindAll<Zombies>()) {
    const auto* agent = z->Object()->GetComponent<NavAgent>();
    if (!agent) continue;
    if (agent->isStopped) mix.atWall += 1.0;
    else if (glm::length(agent->Velocity()) > 0.05f) mix.walking += 1.0;
  }
  return mix;
}

/// A frame the run times, apart from the set-up and share frames: a profiler can count these
/// alone (callgrind's --toggle-collect, perf's --parent).
[[gnu::noinline]] void TimedFrame(Engine& engine) { engine.Frame(kFrame); }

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
    TimedFrame(level.GetEngine());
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
  const HordeMix mix = HordeMixOf(level.GetEngine());
  state.counters["zombies"] = live;
  state.counters["at_wall"] = mix.atWall;
  state.counters["walking"] = mix.walking;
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


/// The last level as the game plays it, with bigger waves, the wall kept standing and no bot:
/// each zombie is taken away a few seconds after its first blow (as the bot's weapons would),
/// so the horde keeps streaming from the spawn discs to the wall.
class HordeLook {
 public:
  static constexpr double kSeconds = 60.0;      // game time per seed
  static constexpr double kKilledAfter = 3.0;   // seconds of beating on the wall
  static constexpr float kOverlap = 0.8f;       // of the two radii's sum

  explicit HordeLook(std::uint64_t seed) : engine_(seed) {}

  bool Load(int troopsPerSpawner) {
    if (!LoadLastLevel(engine_, scene_)) return false;
    const int spawners = static_cast<int>(engine_.FindAll<ZombieSpawner>().size());
    if (!MakeRoomInCrowd(engine_, spawners * troopsPerSpawner)) return false;
    for (ZombieSpawner* s : engine_.FindAll<ZombieSpawner>()) s->noOfTRoops = troopsPerSpawner;
    return spawners > 0;
  }

  void Play() {
    while (engine_.Now() < kSeconds) {
      if (WallHealth* wall = engine_.FindOne<WallHealth>()) wall->Health = 1e9f;
      engine_.Frame(kFrame);
      Look();
    }
  }

  double overlappingPairs = 0.0;  // summed over frames
  long long frames = 0;
  std::vector<double> toWall;     // seconds from spawn to the first blow, one per zombie

 private:
  struct Seen {
    double spawned = 0.0;
    double firstBlow = -1.0;
  };

  void Look() {
    const double now = engine_.Now();
    std::vector<Zombies*> zombies = engine_.FindAll<Zombies>();
    std::unordered_map<Zombies*, Seen> still;
    std::vector<const Zombies*> walking;
    for (Zombies* z : zombies) {
      auto [it, fresh] = seen_.try_emplace(z, Seen{now, -1.0});
      Seen& s = it->second;
      if (z->attack && s.firstBlow < 0.0) {
        s.firstBlow = now;
        toWall.push_back(now - s.spawned);
      }
      if (s.firstBlow >= 0.0 && now - s.firstBlow >= kKilledAfter) {
        engine_.Destroy(z->Object());
        continue;
      }
      still.emplace(z, s);
      const NavAgent* agent = z->agent.Get();
      if (!z->attack && agent && agent->IsOnNavMesh()) walking.push_back(z);
    }
    seen_ = std::move(still);
    overlappingPairs += static_cast<double>(Overlaps(walking));
    ++frames;
  }

  static std::size_t Overlaps(const std::vector<const Zombies*>& walking) {
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < walking.size(); ++i) {
      const Vec3 a = walking[i]->GetTransform().Position();
      const float ra = walking[i]->agent->radius;
      for (std::size_t j = i + 1; j < walking.size(); ++j) {
        const Vec3 b = walking[j]->GetTransform().Position();
        const float reach = kOverlap * (ra + walking[j]->agent->radius);
        const float dx = a.x - b.x, dz = a.z - b.z;
        if (dx * dx + dz * dz < reach * reach) ++pairs;
      }
    }
    return pairs;
  }

  std::unique_ptr<SceneDesc> scene_;
  Engine engine_;
  std::unordered_map<Zombies*, Seen> seen_;
};

/// Untimed: the horde's look over a few seeds. Counters: overlap_pairs (walking zombies closer
/// than 0.8 of their radii's sum, per frame), to_wall_median_s, and how many zombies reached it.
void BM_HordeLook(benchmark::State& state) {
  const int troops = static_cast<int>(state.range(0));
  double pairs = 0.0;
  long long frames = 0;
  std::vector<double> toWall;
  for (auto _ : state) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
      HordeLook look(seed);
      if (!look.Load(troops)) {
        benchFailed = true;
        state.SkipWithError("levels/level3.json did not load");
        return;
      }
      look.Play();
      pairs += look.overlappingPairs;
      frames += look.frames;
      toWall.insert(toWall.end(), look.toWall.begin(), look.toWall.end());
    }
  }
  if (toWall.empty()) {
    benchFailed = true;
    state.SkipWithError("no zombie reached the wall");
    return;
  }
  state.counters["overlap_pairs"] = pairs / static_cast<double>(frames);
  state.counters["to_wall_median_s"] = Percentile(toWall, 0.50);
  state.counters["reached_wall"] = static_cast<double>(toWall.size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HordeLook)->Arg(10)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bc

BARRICADE_BENCH_MAIN()
