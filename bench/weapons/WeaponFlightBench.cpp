// A frame with a hundred thrown weapons in the air: the tumble or missile turn, the hit
// distance test and the flight routines, with no physics installed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "weapons/Bomb.h"
#include "weapons/WeaponClasses.h"

namespace bc {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kInFlight = 100;
// Long enough that a weapon flies for about nine seconds; the few that land are replaced.
constexpr float kRange = 400.0f;

constexpr const char* kLevel = R"({
  "name": "Weapons",
  "templates": {
    "Bomb":    { "components": [ { "type": "Bomb", "newLOgic": true, "hitEffect": "Blast", "effectLength": 0.5 } ],
                 "children": [ { "name": "Model" } ] },
    "Missile": { "components": [ { "type": "Bomb", "newLOgic": true, "missile": true, "hitEffect": "Blast",
                                   "effectLength": 0.5 } ],
                 "children": [ { "name": "Model" } ] },
    "Blast":   { "tag": "blast" }
  },
  "objects": []
})";

std::unique_ptr<SceneDesc> LoadWeapons() {
  RegisterWeaponClasses();
  std::vector<std::string> errors;
  LevelLoader loader;
  auto scene = loader.Parse(kLevel, "bench.json", errors);
  for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  return scene;
}

void LaunchUpTo(Engine& engine, const Template& weapon, int count) {
  for (int i = static_cast<int>(engine.CountAll<Bomb>()); i < count; ++i) {
    const Vec3 from(static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10));
    Bomb* bomb = engine.Clone(weapon, from, kIdentity)->GetComponent<Bomb>();
    bomb->target = from + Vec3(0.0f, 0.0f, kRange * (0.5f + 0.005f * static_cast<float>(i)));
  }
}

void BM_FrameOfWeaponsInFlight(benchmark::State& state) {
  const auto scene = LoadWeapons();
  if (!scene) return state.SkipWithError("the weapon templates did not load");
  const Template& weapon = *scene->FindTemplate(state.range(0) ? "Missile" : "Bomb");
  Engine engine;
  LaunchUpTo(engine, weapon, kInFlight);
  for (int i = 0; i < 3; ++i) engine.Frame(kFrame);  // first frames, launch
  for (auto _ : state) {
    engine.Frame(kFrame);
    LaunchUpTo(engine, weapon, kInFlight);
  }
  state.SetLabel(state.range(0) ? "missiles" : "tumbling bombs");  // one iteration is one frame
}
BENCHMARK(BM_FrameOfWeaponsInFlight)->Arg(0)->Arg(1);

}  // namespace
}  // namespace bc

BENCHMARK_MAIN();
