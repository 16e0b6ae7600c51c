// A whole frame of a shipped level at its busiest: the last level on a 9 × 9 board, a horde of
// 50 / 100 / 200 zombies (half beating on the wall, half walking up to it) and 20 weapons in the
// air, with physics and navigation. Goal: under 2 ms per frame at 200 zombies.
#include <benchmark/benchmark.h>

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
#include "weapons/Bomb.h"

namespace bc {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr std::size_t kWeaponsInFlight = 20;

class BusyLevel {
 public:
  bool Load() {
    RegisterAllClasses();
    std::vector<std::string> errors;
    LevelLoader loader;
    scene_ = loader.ParseFile(std::string(BARRICADE_SOURCE_DIR) + "/levels/level3.json", errors);
    if (!scene_) return false;
    InstallServices(engine_);
    engine_.LoadSceneDesc(*scene_, 0, "Level3");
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

void BM_LevelFrame(benchmark::State& state) {
  BusyLevel level;
  if (!level.Load()) {
    state.SkipWithError("levels/level3.json did not load");
    return;
  }
  const auto zombies = static_cast<std::size_t>(state.range(0));
  for (int k = 0; k < 120; ++k) {  // let the horde take its places
    level.TopUp(zombies);
    level.GetEngine().Frame(kFrame);
  }
  for (auto _ : state) {
    level.TopUp(zombies);
    level.GetEngine().Frame(kFrame);
  }
  state.counters["zombies"] = static_cast<double>(level.GetEngine().CountAll<Zombies>());
}
BENCHMARK(BM_LevelFrame)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bc

BENCHMARK_MAIN();
