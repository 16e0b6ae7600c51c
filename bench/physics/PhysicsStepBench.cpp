// One physics step of the horde at the wall, with the last level's layers (read from
// levels/level3.json, so that the layered broadphase sees what it sees in the game) and its
// sizes: kinematic zombie capsules on "Zombie", each with a reach box on "Reach" in front and
// two resting bones (kinematic bodies whose colliders are off), walking into a wall on "Wall",
// and bodies tumbling among them ("Weapon" ones meet the zombies, "Prop" ones the ground).
// Goal: under 1.5 ms for 300 zombies and 20 bodies, flat per zombie up to 1,000.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bc {
namespace {


/// The "physics" section of the last level, or nothing when the level does not load.
std::optional<PhysicsSettings> LevelLayers() {
  RegisterAllClasses();
  LevelLoader loader;
  std::vector<std::string> errors;
  const auto scene = loader.ParseFile(std::string(BARRICADE_SOURCE_DIR) + "/levels/level3.json", errors);
  if (!scene) return std::nullopt;
  const auto section = scene->sections.find("physics");
  if (section == scene->sections.end()) return std::nullopt;
  std::vector<std::string> problems;
  PhysicsSettings settings = PhysicsSettings::FromSection(section->second, problems);
  if (!problems.empty()) return std::nullopt;
  return settings;
}

Collider* AddCollider(SceneObject* o, ColliderShape shape, bool trigger, const char* layer) {
  Collider* c = o->AddComponent<Collider>();
  c->SetShape(shape);
  c->SetTrigger(trigger);
  c->SetLayer(layer);
  return c;
}

/// A resting bone: a kinematic body whose collider comes on only when the zombie falls.
void AddBone(SceneObject* zombie, const char* name, float height, const Vec3& size) {
  SceneObject* bone = zombie->GetEngine().CreateObject(name, zombie);
  bone->GetTransform().SetLocalPosition(Vec3(0.0f, height, 0.0f));
  Collider* c = AddCollider(bone, ColliderShape::box, false, "Zombie");
  c->SetSize(size);
  c->SetEnabled(false);
  bone->AddComponent<RigidBody>()->SetKinematic(true);
}

/// The zombies stand in rows before the wall; half of them reach it with their reach box.
void BuildHorde(Engine& engine, int zombies, int bodies) {
  SceneObject* ground = engine.CreateObject("Ground");
  ground->GetTransform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  AddCollider(ground, ColliderShape::box, false, "Default")->SetSize(Vec3(200.0f, 1.0f, 200.0f));
  SceneObject* wall = engine.CreateObject("Wall");
  wall->SetTag("wall");
  wall->GetTransform().SetPosition(Vec3(0.0f, 1.0f, 20.0f));
  AddCollider(wall, ColliderShape::box, false, "Wall")->SetSize(Vec3(200.0f, 2.0f, 1.0f));
  for (int i = 0; i < zombies; ++i) {
    SceneObject* z = engine.CreateObject("Zombie");
    z->SetTag("zombie");
    const int column = i % 100, row = i / 100;
    z->GetTransform().SetPosition(Vec3(-50.0f + static_cast<float>(column), 0.0f, 18.5f - 1.2f * static_cast<float>(row)));
    Collider* body = AddCollider(z, ColliderShape::capsule, false, "Zombie");
    body->SetRadius(0.35f);
    body->SetHeight(1.8f);
    body->SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    Collider* reach = AddCollider(z, ColliderShape::box, true, "Reach");
    reach->SetSize(Vec3(0.6f, 1.2f, 1.2f));
    reach->SetCenter(Vec3(0.0f, 0.9f, 0.8f));
    z->AddComponent<RigidBody>()->SetKinematic(true);
    AddBone(z, "Hips", 0.7f, Vec3(0.4f, 0.4f, 0.3f));
    AddBone(z, "Chest", 1.3f, Vec3(0.5f, 0.5f, 0.3f));
  }
  for (int i = 0; i < bodies; ++i) {
    SceneObject* b = engine.CreateObject("Debris");
    b->GetTransform().SetPosition(Vec3(-10.0f + static_cast<float>(i), 2.0f + 0.5f * static_cast<float>(i % 3), 17.0f));
    AddCollider(b, ColliderShape::box, false, i % 2 ? "Weapon" : "Prop")->SetSize(Vec3(0.4f));
    b->AddComponent<RigidBody>();
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  const std::optional<PhysicsSettings> layers = LevelLayers();
  if (!layers) {
    benchFailed = true;
    state.SkipWithError("levels/level3.json did not load, or its physics section did not read");
    return;
  }
  Engine engine;
  PhysicsWorld* world = InstallPhysics(engine);
  world->Apply(*layers);
  const int zombies = static_cast<int>(state.range(0));
  BuildHorde(engine, zombies, 20);
  std::vector<SceneObject*> horde;
  for (SceneObject* o : engine.Roots())
    if (o->CompareTag("zombie")) horde.push_back(o);
  world->PhysicsStep(Engine::kPhysicsStep);
  float sway = 0.01f;
  for (auto _ : state) {
    // The horde shuffles back and forth, so triggers enter and leave the wall.
    for (SceneObject* z : horde) z->GetTransform().Translate(Vec3(0.0f, 0.0f, sway));
    sway = -sway;
    world->PhysicsStep(Engine::kPhysicsStep);
  }
  // Microseconds of a step per zombie: the cost should stay flat as the horde grows.
  state.counters["us_per_zombie"] = benchmark::Counter(
      static_cast<double>(zombies) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Arg(50)->Arg(150)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bc

BARRICADE_BENCH_MAIN()
