// A thrown weapon with a collider and a kinematic body meets a zombie through the physics service.
#include <gtest/gtest.h>

#include "WeaponScene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsClasses.h"

namespace bc::test {
namespace {

/// Notes the frame in which its object's collider first touches another solid one.
class TouchRecorder : public Behaviour {
 public:
  // One entry per contact start, so a second touch would show as a second entry.
  std::vector<long long> frames;
  void OnCollisionStart(const Collision&) override { frames.push_back(GetEngine().FrameCount()); }
  static void Describe(ClassBuilder<TouchRecorder>&) {}
};

constexpr const char* kLevel = R"({
  "name": "Weapon meets zombie",
  "templates": {
    "Bomb":  { "components": [ { "type": "Bomb", "newLOgic": true, "hitEffect": "Blast", "effectLength": 1.0,
                                 "rigid": "." },
                               { "type": "Collider", "shape": "sphere", "radius": 0.3 },
                               { "type": "RigidBody", "isKinematic": true } ],
               "children": [ { "name": "Model" } ] },
    "Blast": { "tag": "blast" }
  },
  "objects": [
    // Halfway along the arc from the origin to (0, 0, 10), at its top. Its body is dynamic: a
    // kinematic weapon meets no static collider and no other kinematic body.
    { "name": "Zombie", "tag": "zombie", "position": [0, 5, 5],
      "components": [ { "type": "Collider", "shape": "box", "size": [1, 1, 1] },
                      { "type": "RigidBody", "mass": 80, "useGravity": false },
                      { "type": "TouchRecorder" } ] }
  ]
})";

class WeaponMeetsZombie : public ::testing::Test {
 protected:
  // The classes are registered before the load, because the level text names them by type.
  void SetUp() override {
    RegisterPhysicsClasses();
    RegisterWeaponClasses();
    Registry::Get().Add<TouchRecorder>("TouchRecorder");
    InstallPhysics(engine);
    scene = LoadLevel(engine, kLevel, "test.json", RegisterWeaponTestClasses);
    ASSERT_NE(scene, nullptr);
    engine.AddObserver(&watcher);
  }
  // watcher is declared after engine and so is destroyed before it; without this call the engine
  // would be left with a pointer to a dead observer.
  void TearDown() override { engine.RemoveObserver(&watcher); }

  // Declared first and so destroyed last: the templates outlive the engine that clones them.
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
  Watcher watcher;
};

TEST_F(WeaponMeetsZombie, HalfwayHitPutsTheEffectAtTheTargetAndRemovesTheWeaponThatFrame) {
  const Vec3 target(0.0f, 0.0f, 10.0f);
  Bomb* bomb = engine.Clone(*scene->FindTemplate("Bomb"), Vec3(0.0f), kIdentity)->GetComponent<Bomb>();
  // Must be set before the first frame, since the weapon already measures its distance to the
  // target there.
  bomb->target = target;
  const Ref<Bomb> alive(bomb);
  auto* zombie = engine.FindOne<TouchRecorder>();
  ASSERT_NE(zombie, nullptr);

  Vec3 lastSeen(0.0f);
  // 200 frames are 3.3 s, more than twice the 1.43 s of the flight, so a weapon that misses the
  // zombie is gone by then too.
  for (int frame = 0; alive && frame < 200; ++frame) {
    engine.Frame(kFrame60);
    // The frame may have removed the weapon, and bomb is a plain pointer, so alive is asked again
    // before it is read.
    if (alive) lastSeen = bomb->GetTransform().Position();
  }
  ASSERT_FALSE(alive);
  ASSERT_EQ(zombie->frames.size(), 1u) << "the weapon should touch the zombie once";
  const long long touched = zombie->frames[0];
  // A weapon that had flown on to its target would last be seen about 7 units from this point, so
  // the bound tells a touch from a landing.
  EXPECT_LT(Distance(lastSeen, Vec3(0.0f, 5.0f, 5.0f)), 1.5f) << "touched halfway";

  ASSERT_EQ(watcher.effects.size(), 1u);
  EXPECT_EQ(watcher.effects[0].position, target);
  EXPECT_EQ(watcher.effects[0].frame, touched);
  ASSERT_FALSE(watcher.removals.empty());
  EXPECT_EQ(watcher.removals.front().name, "Bomb");
  EXPECT_EQ(watcher.removals.front().frame, touched);
}

}  // namespace
}  // namespace bc::test
