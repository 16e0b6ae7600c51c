// One physics step of the horde at the wall: kinematic zombie capsules, each with a trigger
// volume in front, walking into a wall, and solid bodies tumbling among them. Goal: under 1.5 ms
// for 300 zombies and 20 bodies.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/PlatformClasses.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bc {
namespace {

Collider* AddCollider(SceneObject* o, ColliderShape shape, bool trigger) {
  Collider* c = o->AddComponent<Collider>();
  c->SetShape(shape);
  c->SetTrigger(trigger);
  return c;
}

/// The zombies stand in rows before the wall; half of them reach it with their trigger volume.
void BuildHorde(Engine& engine, int zombies, int bodies) {
  SceneObject* ground = engine.CreateObject("Ground");
  ground->GetTransform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  AddCollider(ground, ColliderShape::box, false)->SetSize(Vec3(200.0f, 1.0f, 200.0f));
  SceneObject* wall = engine.CreateObject("Wall");
  wall->SetTag("wall");
  wall->GetTransform().SetPosition(Vec3(0.0f, 1.0f, 20.0f));
  AddCollider(wall, ColliderShape::box, false)->SetSize(Vec3(200.0f, 2.0f, 1.0f));
  for (int i = 0; i < zombies; ++i) {
    SceneObject* z = engine.CreateObject("Zombie");
    z->SetTag("zombie");
    const int column = i % 100, row = i / 100;
    z->GetTransform().SetPosition(Vec3(-50.0f + static_cast<float>(column), 0.9f, 19.0f - 1.2f * static_cast<float>(row)));
    Collider* body = AddCollider(z, ColliderShape::capsule, false);
    body->SetRadius(0.3f);
    body->SetHeight(1.8f);
    Collider* reach = AddCollider(z, ColliderShape::box, true);
    reach->SetSize(Vec3(0.6f, 1.0f, 0.6f));
    reach->SetCenter(Vec3(0.0f, 0.0f, 0.5f));
    z->AddComponent<RigidBody>()->SetKinematic(true);
  }
  for (int i = 0; i < bodies; ++i) {
    SceneObject* b = engine.CreateObject("Debris");
    b->GetTransform().SetPosition(Vec3(-10.0f + static_cast<float>(i), 2.0f + 0.5f * static_cast<float>(i % 3), 17.0f));
    AddCollider(b, ColliderShape::box, false)->SetSize(Vec3(0.4f));
    b->AddComponent<RigidBody>();
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  RegisterPlatformClasses();
  RegisterPhysicsClasses();
  Engine engine;
  PhysicsWorld* world = InstallPhysics(engine);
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
BENCHMARK(BM_PhysicsStep)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bc

BENCHMARK_MAIN();
