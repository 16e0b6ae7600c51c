#pragma once
// A scene of weapon templates and a watcher that records the hit effects and where weapons
// were when they were removed.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "board/BoardClasses.h"
#include "horde/HordeClasses.h"
#include "platform/PlatformClasses.h"
#include "platform/navigation/NavigationClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "weapons/Bomb.h"
#include "weapons/WeaponClasses.h"

namespace bc::test {

/// The weapons' tests link the weapons and what they hit (the horde, the physics), not the level
/// or the tools.
inline void RegisterWeaponTestClasses() {
  RegisterPlatformClasses();
  RegisterPhysicsClasses();
  RegisterNavigationClasses();
  RegisterBoardClasses();
  RegisterHordeClasses();
  RegisterWeaponClasses();
}

inline constexpr const char* kWeaponLevel = R"({
  "name": "Weapons",
  "templates": {
    "Bomb":    { "components": [ { "type": "Bomb", "newLOgic": true, "hitEffect": "Blast", "effectLength": 1.5 } ],
                 "children": [ { "name": "Model" } ] },
    "Missile": { "components": [ { "type": "Bomb", "newLOgic": true, "missile": true, "hitEffect": "Blast",
                                   "effectLength": 1.5 } ],
                 "children": [ { "name": "Model" } ] },
    "Inert":   { "components": [ { "type": "Bomb", "hitEffect": "Blast", "effectLength": 1.5 } ],
                 "children": [ { "name": "Model" } ] },
    "Blast":   { "tag": "blast" }
  },
  "objects": []
})";

/// Records what the engine clones and removes.
class Watcher : public EngineObserver {
 public:
  struct Removal {
    std::string name;
    Vec3 position;
    long long frame;
  };
  struct Effect {
    Ref<SceneObject> object;
    Vec3 position;
    long long frame;
  };

  void OnClone(Engine& engine, const Template& templ, SceneObject& clone) override {
    if (templ.name == "Blast") effects.push_back({&clone, clone.GetTransform().Position(), engine.FrameCount()});
  }
  void OnRemove(Engine& engine, SceneObject& object) override {
    removals.push_back({object.Name(), object.GetTransform().Position(), engine.FrameCount()});
  }

  std::vector<Effect> effects;
  std::vector<Removal> removals;
};

/// An engine with the weapon templates loaded; weapons are cloned as the board clones them.
class WeaponScene : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = LoadLevel(engine, kWeaponLevel, "test.json", RegisterWeaponTestClasses);
    ASSERT_NE(scene, nullptr);
    engine.AddObserver(&watcher);
  }
  void TearDown() override { engine.RemoveObserver(&watcher); }

  /// Clones a weapon template at `from` and aims it at `target`, as the board does.
  Bomb* Launch(const std::string& templ, const Vec3& from, const Vec3& target) {
    const Template* t = scene->FindTemplate(templ);
    EXPECT_NE(t, nullptr) << templ;
    Bomb* bomb = engine.Clone(*t, from, kIdentity)->GetComponent<Bomb>();
    bomb->target = target;
    return bomb;
  }

  /// Runs frames until the weapon is gone or `maxFrames` have run; returns the frames run.
  int RunUntilGone(const Ref<Bomb>& bomb, int maxFrames = 600) {
    int frames = 0;
    while (bomb && frames < maxFrames) {
      engine.Frame(kFrame60);
      ++frames;
    }
    return frames;
  }

  std::unique_ptr<SceneDesc> scene;  // outlives the engine's objects: declared first
  Engine engine;
  Watcher watcher;
};

}  // namespace bc::test
