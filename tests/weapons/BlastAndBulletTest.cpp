// Blasts and bullets: who they knock down, what they push, and when they go.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WeaponScene.h"
#include "horde/LevelProgress.h"
#include "horde/RagdollChecking.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "weapons/Bullet.h"
#include "weapons/Explosion.h"

namespace bc::test {
namespace {

// A zombie here is a small sphere collider tagged "zombie" with its death switch; a prop is a
// loose box with a dynamic body; the wall is a solid box.
constexpr const char* kScene = R"({
  "physics": { "gravity": [0, 0, 0] },
  "templates": {
    "Zombie": { "tag": "zombie", "components": [
        { "type": "Collider", "shape": "sphere", "radius": 0.05 }, { "type": "RagdollChecking", "Root": "Body", "ragdollEffect": "Splat" } ],
        "children": [ { "name": "Body" } ] },
    "Splat": {},
    "Prop": { "components": [ { "type": "Collider", "shape": "box", "size": [0.1, 0.1, 0.1] },
                              { "type": "RigidBody", "mass": 1 } ] },
    "Blast": { "components": [ { "type": "Explosion" } ] },
    "Shot": { "components": [ { "type": "Collider", "shape": "sphere", "radius": 0.2, "isTrigger": true },
                              { "type": "RigidBody", "isKinematic": true, "useGravity": false },
                              { "type": "Bullet", "speed": 10 } ] },
    "Wall": { "tag": "wall", "components": [ { "type": "Collider", "shape": "box", "size": [4, 2, 0.5] } ] }
  },
  "objects": []
})";

/// The running level as the weapons see it: it only keeps whether the kill window is open, so
/// the weapons' tests need no level controller.
class KillWindow : public Component, public LevelProgress {
 public:
  bool killStart = false;
  void OnCreate() override { LevelProgress::SetRunning(*this, *this); }
  void WaveStarting(std::int32_t) override {}
  void WaveOut(std::int32_t) override {}
  void WaveCompleted() override {}
  bool WaveReleased() const override { return false; }
  void TakeRelease() override {}
  void CountKill() override {}
  void OpenKillWindow() override { killStart = true; }
};

class Weapons : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPhysics(engine);
    scene = LoadLevel(engine, kScene, "test.json", RegisterWeaponTestClasses);
    ASSERT_NE(scene, nullptr);
    controller = engine.CreateObject("Controller")->AddComponent<KillWindow>();
  }
  SceneObject* Put(const char* templ, const Vec3& at) {
    return engine.Clone(*scene->FindTemplate(templ), at, kIdentity);
  }
  bool Marked(SceneObject* zombie) { return zombie->GetComponent<RagdollChecking>()->ragdoll; }

  std::unique_ptr<SceneDesc> scene;
  Engine engine;
  KillWindow* controller = nullptr;
};

TEST_F(Weapons, ABlastKnocksDownEveryZombieInsideItsRadiusAndOpensAKillWindow) {
  RunFrames(engine, 1);
  // Default radius 1.5: zombie surfaces at 1.35 and 1.45 lie inside, at 1.55 outside.
  SceneObject* near = Put("Zombie", Vec3(1.4f, 0, 0));
  SceneObject* nearer = Put("Zombie", Vec3(0, 0, -1.3f));
  SceneObject* edge = Put("Zombie", Vec3(0, 1.5f, 0));
  SceneObject* far = Put("Zombie", Vec3(1.6f, 0, 0));
  RunFrames(engine, 1);  // the zombies put their bodies to rest before the blast
  auto* blast = Put("Blast", Vec3(0))->GetComponent<Explosion>();
  // Watch the death switches before they remove their zombies in the next frame.
  std::vector<Ref<RagdollChecking>> marks;
  for (SceneObject* z : {near, nearer, edge, far}) marks.emplace_back(z->GetComponent<RagdollChecking>());
  RunFrames(engine, 2);
  EXPECT_FALSE(blast->Enabled()) << "a blast is spent after it detonates";
  EXPECT_TRUE(controller->killStart);
  EXPECT_FALSE(marks[0]) << "removed: it was knocked down";
  EXPECT_FALSE(marks[1]);
  EXPECT_FALSE(marks[2]);
  ASSERT_TRUE(marks[3]);
  EXPECT_FALSE(Marked(far));
}

TEST_F(Weapons, ABlastPushesLooseBodiesAwayAndUpAndLeavesEmptySpaceAlone) {
  RunFrames(engine, 1);
  auto* prop = Put("Prop", Vec3(1.0f, 0, 0))->GetComponent<RigidBody>();
  Put("Blast", Vec3(0));
  RunFrames(engine, 3);
  EXPECT_GT(prop->Velocity().x, 0.0f);
  EXPECT_GT(prop->Velocity().y, 0.0f);
  EXPECT_FALSE(controller->killStart) << "only a zombie opens a kill window";

  auto* empty = Put("Blast", Vec3(50, 0, 0))->GetComponent<Explosion>();
  RunFrames(engine, 3);
  EXPECT_FALSE(empty->Enabled());
}

TEST_F(Weapons, EveryPhysicsStepBeforeTheDetonationAsksForOneMorePush) {
  RunFrames(engine, 1);
  auto* once = Put("Prop", Vec3(1.0f, 0, 0))->GetComponent<RigidBody>();
  Put("Blast", Vec3(0));
  RunFrames(engine, 1, 0.02);  // one physics step
  const float single = once->Velocity().x;
  engine.Destroy(once->Object());
  RunFrames(engine, 1, 0.02);

  auto* twice = Put("Prop", Vec3(1.0f, 0, 0))->GetComponent<RigidBody>();
  Put("Blast", Vec3(0));
  RunFrames(engine, 1, 0.04);  // two physics steps in one frame: two requests, two pushes
  EXPECT_NEAR(twice->Velocity().x, 2.0f * single, 0.05f * single);
}

TEST_F(Weapons, AKillWindowAlreadyOpenStaysOpen) {
  RunFrames(engine, 1);
  controller->killStart = true;
  Put("Blast", Vec3(0));
  RunFrames(engine, 2);
  EXPECT_TRUE(controller->killStart);
}

TEST_F(Weapons, ABulletFliesStraightThroughTheHordeAndGoesAfterThreeSeconds) {
  RunFrames(engine, 1);
  std::vector<Ref<RagdollChecking>> row;
  for (float z : {2.0f, 3.0f, 6.0f}) row.emplace_back(Put("Zombie", Vec3(0, 0, z))->GetComponent<RagdollChecking>());
  SceneObject* wall = Put("Wall", Vec3(0, 0, 10));
  SceneObject* shot = Put("Shot", Vec3(0));
  Ref<SceneObject> shotRef(shot);
  RunFor(engine, 0.45);  // 4.5 units: the first two are down, the third still stands
  EXPECT_FALSE(row[0]);
  EXPECT_FALSE(row[1]);
  EXPECT_TRUE(row[2]);
  RunFor(engine, 0.3);
  EXPECT_FALSE(row[2]);
  EXPECT_FALSE(controller->killStart) << "bullets open no kill window";
  RunFor(engine, 0.5);  // through the wall: nothing happens to it or the bullet
  ASSERT_TRUE(shotRef);
  EXPECT_TRUE(wall->ActiveSelf());
  EXPECT_GT(shot->GetTransform().Position().z, 11.0f);
  RunFor(engine, 1.7);
  EXPECT_TRUE(shotRef);
  RunFor(engine, 0.1);
  EXPECT_FALSE(shotRef) << "3 s after its first frame";
}

TEST_F(Weapons, ABulletWithoutSpeedStaysWhereItWasMade) {
  SceneObject* shot = Put("Shot", Vec3(5, 0, 5));
  shot->GetComponent<Bullet>()->speed = 0.0f;
  RunFor(engine, 2.0);
  EXPECT_EQ(shot->GetTransform().Position(), Vec3(5, 0, 5));
}

}  // namespace
}  // namespace bc::test
