// Cost of one crowd update as the horde grows: agents cross a field with a few obstacles and
// turn back when they arrive, so that the crowd is always walking.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "platform/PlatformClasses.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationClasses.h"

namespace bc {
namespace {

constexpr float kHalfField = 30.0f;
constexpr float kFrame = 1.0f / 60.0f;

std::string Field() {
  std::string objects = R"({ "name": "Ground", "components": [ { "type": "NavSurface", "size": [60, 0.2, 60], "center": [0, -0.1, 0] } ] })";
  for (int i = 0; i < 4; ++i)
    objects += R"(, { "name": "Block)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-18 + 12 * i) +
               R"(, 1, 0], "components": [ { "type": "NavObstacle", "size": [6, 2, 2] } ] })";
  return R"({ "navigation": { "maxAgents": 1024 }, "objects": [ )" + objects + " ] }";
}

struct Horde {
  explicit Horde(int count) {
    RegisterPlatformClasses();
    RegisterNavigationClasses();
    nav = InstallNavigation(engine);
    std::vector<std::string> errors;
    scene = loader.Parse(Field(), "bench.json", errors);
    engine.LoadSceneDesc(*scene, 0, "Bench");
    for (int i = 0; i < count; ++i) AddAgent(i);
  }

  void AddAgent(int i) {
    SceneObject* o = engine.CreateObject("Zombie" + std::to_string(i));
    const float x = -kHalfField + 1.0f + static_cast<float>(i % 40) * 1.4f;
    const float z = (i / 40) % 2 == 0 ? -kHalfField + 2.0f + static_cast<float>(i / 80) : kHalfField - 2.0f - static_cast<float>(i / 80);
    o->GetTransform().SetPosition(Vec3(x, 0, z));
    auto* agent = o->AddComponent<NavAgent>();
    agent->radius = 0.4f;
    agent->stoppingDistance = 1.0f;
    agents.push_back(agent);
    goals.push_back(Vec3(x, 0, -z));
  }

  /// As the zombies do: every frame each agent is given its destination; arrivals turn back.
  void GiveDestinations() {
    for (std::size_t i = 0; i < agents.size(); ++i) {
      if (agents[i]->HasDestination() && !agents[i]->HasPath() && !agents[i]->PathPending()) goals[i].z = -goals[i].z;
      agents[i]->SetDestination(goals[i]);
    }
  }

  LevelLoader loader;
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
  Navigation* nav = nullptr;
  std::vector<NavAgent*> agents;
  std::vector<Vec3> goals;
};

void BM_CrowdUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Horde horde(count);
  for (int warm = 0; warm < 120; ++warm) {
    horde.GiveDestinations();
    horde.nav->NavigationStep(kFrame);
  }
  for (auto _ : state) {
    horde.GiveDestinations();
    horde.nav->NavigationStep(kFrame);
  }
  state.counters["agents"] = static_cast<double>(horde.nav->CrowdSize());
  state.counters["per_agent"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// 1024: the largest crowd a level may ask for (docs/levels.md, "Limits").
BENCHMARK(BM_CrowdUpdate)->Arg(50)->Arg(150)->Arg(300)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_BuildMesh(benchmark::State& state) {
  Horde horde(0);
  for (auto _ : state) benchmark::DoNotOptimize(horde.nav->Rebuild(NavSettings{}));
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bc

BENCHMARK_MAIN();
