// The ragdoll switch: the body put to rest at the first frame, and a kill counted once, with
// its death effect, and the zombie removed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HordeScene.h"
#include "horde/RagdollChecking.h"
#include "horde/Zombies.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace bc::test {
namespace {

// Clones zombies from the level's templates, sets `ragdoll` on them as a hit would, and checks
// what the next frame does: the kill is counted, the death effect cloned and the zombie removed.
// The level places no objects, so the tests spawn what they need. They run one frame to let the
// zombie set itself up, set the flag, then run another, in which the flag is acted on. A watcher
// on the engine collects the cloned effects, so tests can count them and see when they go.
constexpr const char* kZombieLevel = R"({
  "templates": {
    "Zombie": { "tag": "zombie", "components": [
        { "type": "Zombies" },
        { "type": "RagdollChecking", "Root": "Body", "ragdollEffect": "Splat" },
        { "type": "Collider", "shape": "capsule", "radius": 0.4, "height": 1.8, "isTrigger": true } ],
      "children": [
        { "name": "Model" },
        { "name": "Body", "components": [ { "type": "Collider" }, { "type": "RigidBody" } ],
          "children": [
            { "name": "Arm", "components": [ { "type": "Collider", "shape": "sphere" }, { "type": "RigidBody" } ] },
            { "name": "Tucked", "active": false,
              "components": [ { "type": "Collider", "shape": "sphere" }, { "type": "RigidBody" } ] } ] } ] },
    "Bare": { "tag": "zombie", "components": [ { "type": "Zombies" },
                                               { "type": "RagdollChecking", "Root": ".", "ragdollEffect": "Splat" } ] },
    "Splat": { "tag": "splat" }
  },
  "objects": []
})";

/// Records the death effects as they are cloned.
class EffectWatcher : public EngineObserver {
 public:
  // Zombies are cloned through the same engine, so the template's name picks out the effects.
  void OnClone(Engine&, const Template& templ, SceneObject& clone) override {
    if (templ.name == "Splat") effects.emplace_back(&clone);
  }
  // A Ref turns false once its object is gone, while its entry stays: the size counts effects ever
  // cloned, and the entry tells whether one still exists.
  std::vector<Ref<SceneObject>> effects;
};

class ZombieDeath : public HordeScene {
 protected:
  void SetUp() override {
    Load(kZombieLevel);
    engine.AddObserver(&watcher);
  }
  // The watcher belongs to this class and is destroyed before the engine in the base class, so the
  // engine must let go of the pointer first.
  void TearDown() override { engine.RemoveObserver(&watcher); }
  SceneObject* Spawn(const std::string& templ, const Vec3& at) { return engine.Clone(TemplateNamed(templ), at, kIdentity); }
  static SceneObject* Part(SceneObject* zombie, const std::string& path) { return zombie->FindChild(path); }

  EffectWatcher watcher;
};

TEST_F(ZombieDeath, FirstFramePutsTheShownBodyPartsToRest) {
  SceneObject* zombie = Spawn("Zombie", Vec3(0.0f));
  engine.Frame(kFrame60);
  const RagdollChecking& r = *zombie->GetComponent<RagdollChecking>();
  // Three objects from Root down carry a collider and a body: Body, Arm and Tucked. Tucked is
  // inactive and is left out, which leaves 2.
  EXPECT_EQ(r.colliders.size(), 2u);
  EXPECT_EQ(r.rigidbodies.size(), 2u);
  for (const char* shown : {"Body", "Body/Arm"}) {
    EXPECT_FALSE(Part(zombie, shown)->GetComponent<Collider>()->Enabled()) << shown;
    EXPECT_TRUE(Part(zombie, shown)->GetComponent<RigidBody>()->IsKinematic()) << shown;
  }
  SceneObject* tucked = Part(zombie, "Body/Tucked");
  EXPECT_TRUE(tucked->GetComponent<Collider>()->Enabled()) << "parts hidden at the first frame are left alone";
  EXPECT_FALSE(tucked->GetComponent<RigidBody>()->IsKinematic());
  EXPECT_TRUE(zombie->GetComponent<Collider>()->Enabled()) << "the trigger volume lies outside Root";
  EXPECT_FALSE(r.ragdollVFX_ON);
}

TEST_F(ZombieDeath, TwoHitsBeforeTheNextFrameCountOneKill) {
  GameManager* controller = PassiveController();
  // Starting from 4 shows that the kill is added to the count: a controller set to 1 would fail
  // the check for 5.
  controller->killCount = 4;
  SceneObject* zombie = Spawn("Zombie", Vec3(3.0f, 0.0f, 7.0f));
  // The raw pointer must not be used once the zombie is removed; the handle can still be asked.
  const Ref<SceneObject> handle(zombie);
  engine.Frame(kFrame60);
  RagdollChecking* r = zombie->GetComponent<RagdollChecking>();
  r->ragdoll = true;  // a bullet
  r->ragdoll = true;  // and a blast, before the zombie's next frame
  // Setting the flag does nothing by itself, so the second hit finds the zombie still there. As
  // both hits set the same flag, the next frame sees a single kill.
  EXPECT_EQ(engine.CountAll<Zombies>(), 1u);
  engine.Frame(kFrame60);

  EXPECT_EQ(controller->killCount, 5);
  ASSERT_EQ(watcher.effects.size(), 1u);
  ASSERT_TRUE(watcher.effects[0]);
  EXPECT_EQ(watcher.effects[0]->GetTransform().Position(), Vec3(3.0f, 0.0f, 7.0f));
  // Without a parent the effect is not removed along with the zombie.
  EXPECT_EQ(watcher.effects[0]->GetTransform().Parent(), nullptr);
  EXPECT_FALSE(handle) << "removed at the end of the frame that handled the kill";
  EXPECT_EQ(engine.CountAll<Zombies>(), 0u);
  // Further frames would show a kill counted, or an effect cloned, a second time.
  RunFrames(engine, 3);
  EXPECT_EQ(controller->killCount, 5);
  EXPECT_EQ(watcher.effects.size(), 1u);
}

TEST_F(ZombieDeath, TheEffectOutlivesTheZombieByFourSeconds) {
  SceneObject* zombie = Spawn("Zombie", Vec3(0.0f));
  engine.Frame(kFrame60);
  zombie->GetComponent<RagdollChecking>()->ragdoll = true;
  engine.Frame(kFrame60);
  ASSERT_EQ(watcher.effects.size(), 1u);
  // Checks 0.05 s before the lifetime ends and, after 0.1 s more, 0.05 s past it. That margin of
  // about three frames absorbs the rounding of times to whole frames.
  RunFor(engine, RagdollChecking::kEffectLifetime - 0.05);
  EXPECT_TRUE(watcher.effects[0]);
  RunFor(engine, 0.1);
  EXPECT_FALSE(watcher.effects[0]);
}

TEST_F(ZombieDeath, AnUnhitZombieStays) {
  GameManager* controller = PassiveController();
  SceneObject* zombie = Spawn("Zombie", Vec3(0.0f));
  const Ref<SceneObject> handle(zombie);
  // The counterpart to the kill tests: with the flag left alone, ten frames must change nothing.
  RunFrames(engine, 10);
  EXPECT_TRUE(handle);
  EXPECT_EQ(controller->killCount, 0);
  EXPECT_TRUE(watcher.effects.empty());
}

// No body parts and no controller are needed for a zombie to die.
TEST_F(ZombieDeath, ABareZombieWithoutAControllerStillDies) {
  SceneObject* zombie = Spawn("Bare", Vec3(0.0f));
  const Ref<SceneObject> handle(zombie);
  engine.Frame(kFrame60);
  zombie->GetComponent<RagdollChecking>()->ragdoll = true;
  engine.Frame(kFrame60);
  EXPECT_FALSE(handle);
  EXPECT_EQ(watcher.effects.size(), 1u);
}

TEST(ZombieDeathLevels, AZombieWithoutItsBodyRootOrDeathEffectIsRefusedAtLoad) {
  const auto errors = RefusalErrors(R"({ "templates": { "Z": { "components": [ { "type": "RagdollChecking" } ] } },
                                       "objects": [] })", "level.json", RegisterHordeTestClasses);
  // Both errors must come, in this order, so the loader may not stop at the first. The template is
  // checked although no object in the level uses it.
  EXPECT_THAT(errors, ::testing::ElementsAre(
                          "level.json: /templates/Z/RagdollChecking.Root: must be set: expected a path to an object",
                          "level.json: /templates/Z/RagdollChecking.ragdollEffect: must be set: expected a template name"));
}

}  // namespace
}  // namespace bc::test
