// Cost of one crowd update as the horde grows. Two cases: agents crossing an open field with a
// few obstacles in two streams, turning back when they arrive; and the last level's own crowd,
// on its own mesh and settings, walking from the spawn discs to the wall points and pressing
// against the wall as the horde does, each arrival sent back to its spawner.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "horde/ZombieSpawner.h"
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

/// The last level loaded for navigation only, its scene hidden once the mesh is built (its
/// behaviours never start), and a crowd of zombie-like agents on its field.
struct LevelCrowd {
  struct Walker {
    NavAgent* agent;
    Vec3 spawn;
    Vec3 wallPoint;
  };

  bool Load(int count) {
    RegisterAllClasses();
    std::vector<std::string> errors;
    scene = loader.ParseFile(std::string(BARRICADE_SOURCE_DIR) + "/levels/level3.json", errors);
    if (!scene) return false;
    nav = InstallNavigation(engine);
    engine.LoadSceneDesc(*scene, 0, "Level3");
    NavSettings settings = nav->Settings();
    settings.maxAgents = count + 64;
    if (!nav->Rebuild(settings)) return false;
    std::vector<const ZombieSpawner*> spawners;
    for (const ZombieSpawner* s : engine.FindAll<ZombieSpawner>()) spawners.push_back(s);
    if (spawners.empty()) return false;
    std::vector<std::pair<Vec3, std::vector<Vec3>>> sources;
    for (const ZombieSpawner* s : spawners) {
      std::vector<Vec3> points;
      for (const Ref<SceneObject>& p : s->randomTargets)
        if (p) points.push_back(p->GetTransform().Position());
      sources.emplace_back(s->GetTransform().Position(), points);
    }
    for (SceneObject* root : engine.Roots()) root->SetActive(false);
    for (int i = 0; i < count; ++i) {
      const auto& [spawner, points] = sources[static_cast<std::size_t>(i) % sources.size()];
      const Vec3 spawn = spawner + Vec3(static_cast<float>(i % 5) * 0.8f - 1.6f, 0.0f, static_cast<float>(i / 5 % 5) * 0.8f - 1.6f);
      const Vec3 wall = points[static_cast<std::size_t>(i / 3) % points.size()];
      // Spread along the way, so that some walk while the first rows reach the wall.
      const float along = static_cast<float>(i % 10) / 10.0f;
      SceneObject* o = engine.CreateObject("Zombie");
      o->GetTransform().SetPosition(spawn + (wall - spawn) * along);
      auto* agent = o->AddComponent<NavAgent>();
      // The walker's and the runner's values from levels/templates/horde.json.
      agent->speed = i % 2 ? 1.7f : 1.1f;
      agent->acceleration = i % 2 ? 8.0f : 6.0f;
      agent->angularSpeed = i % 2 ? 420.0f : 360.0f;
      agent->radius = 0.4f;
      agent->stoppingDistance = 0.1f;
      walkers.push_back({agent, spawn, wall});
    }
    return nav->CrowdSize() == static_cast<std::size_t>(count);
  }

  /// As the zombies do, every frame; one that has stood at the wall a while walks again.
  void GiveDestinations() {
    for (Walker& w : walkers) {
      if (w.agent->HasDestination() && !w.agent->HasPath() && !w.agent->PathPending() && ++restFrames_[w.agent] > 120) {
        restFrames_.erase(w.agent);
        SceneObject* o = w.agent->Object();
        o->SetActive(false);
        o->GetTransform().SetPosition(w.spawn);
        o->SetActive(true);
      }
      w.agent->SetDestination(w.wallPoint);
    }
  }

  LevelLoader loader;
  std::unique_ptr<SceneDesc> scene;  // outlives the engine's objects
  Engine engine;
  Navigation* nav = nullptr;
  std::vector<Walker> walkers;

 private:
  std::map<const NavAgent*, int> restFrames_;
};


void BM_LevelCrowdUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  LevelCrowd crowd;
  if (!crowd.Load(count)) {
    benchFailed = true;
    state.SkipWithError("levels/level3.json did not load, or its crowd did not take the horde");
    return;
  }
  for (int warm = 0; warm < 120; ++warm) {
    crowd.GiveDestinations();
    crowd.nav->NavigationStep(kFrame);
  }
  for (auto _ : state) {
    crowd.GiveDestinations();
    crowd.nav->NavigationStep(kFrame);
  }
  state.counters["agents"] = static_cast<double>(crowd.nav->CrowdSize());
  state.counters["per_agent"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelCrowdUpdate)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_BuildMesh(benchmark::State& state) {
  Horde horde(0);
  for (auto _ : state) benchmark::DoNotOptimize(horde.nav->Rebuild(NavSettings{}));
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bc

BARRICADE_BENCH_MAIN()
