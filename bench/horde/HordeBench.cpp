// The spawners' per-frame census: every spawner walks the scene's zombies in every frame while
// its wave waits to close. Frames of a scene with a board, four spawners and a crowd of live
// zombies standing still (no navigation mesh).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "GameClasses.h"
#include "board/BoardClasses.h"
#include "horde/HordeClasses.h"
#include "horde/ZombieSpawner.h"
#include "horde/Zombies.h"
#include "level/LevelClasses.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"

namespace bc {
namespace {

std::string CrowdLevel() {
  std::string spawners;
  for (int k = 0; k < 4; ++k)
    spawners += R"(, { "name": "Spawner )" + std::to_string(k) + R"(", "position": [)" + std::to_string(k * 4) +
                R"(, 0, 30], "components": [ { "type": "ZombieSpawner", "zombies_1": "Zombie", "MaxWave": 3,
                "randomTargets": ["P0", "P1"] } ] })";
  return R"({ "templates": {
      "Red": { "tag": "red", "components": [ { "type": "Dot" } ] },
      "Blue": { "tag": "blue", "components": [ { "type": "Dot" } ] },
      "Green": { "tag": "green", "components": [ { "type": "Dot" } ] },
      "Splat": { },
      "Zombie": { "tag": "zombie", "components": [ { "type": "Zombies" },
                                                   { "type": "RagdollChecking", "Root": "Bones", "ragdollEffect": "Splat" } ],
                  "children": [ { "name": "Model" }, { "name": "Bones" } ] } },
    "objects": [
      { "name": "Board", "components": [ { "type": "Board", "isAutomaticGeneration": true, "width": 7, "height": 7,
                                           "dots": ["Red", "Blue", "Green"] }, { "type": "FindMatches" } ] },
      { "name": "P0", "position": [0, 0, 10] }, { "name": "P1", "position": [6, 0, 10] })" +
         spawners + "] }";
}

void BM_SpawnerCensusFrame(benchmark::State& state) {
  RegisterAllClasses();
  RegisterBoardClasses();
  RegisterLevelClasses();
  RegisterHordeClasses();
  std::vector<std::string> errors;
  LevelLoader loader;
  auto scene = loader.Parse(CrowdLevel(), "crowd.json", errors);
  if (!scene) {
    // Loudly: `make bench` fails on any benchmark that reports an error.
    std::string why = "the benchmark level did not load:";
    for (const std::string& e : errors) why += "\n  " + e;
    state.SkipWithError(why.c_str());
    return;
  }
  Engine engine;
  engine.LoadSceneDesc(*scene, 0, "Crowd");
  engine.Frame(1.0 / 60.0);
  const Template* zombie = scene->FindTemplate("Zombie");
  for (int k = 0; k < state.range(0); ++k) engine.Clone(*zombie, Vec3(static_cast<float>(k % 20), 0.0f, 20.0f), kIdentity);
  for (ZombieSpawner* s : engine.FindAll<ZombieSpawner>()) s->nextWave = true;  // waiting to close
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpawnerCensusFrame)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace bc

BENCHMARK_MAIN();
