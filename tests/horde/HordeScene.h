#pragma once
// Scenes for the horde tests: an engine with physics and navigation, every class the horde meets
// registered, a controller that only keeps the fields the horde writes, and a step counter.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "board/BoardClasses.h"
#include "horde/HordeClasses.h"
#include "level/GameManager.h"
#include "level/LevelClasses.h"
#include "platform/Engine.h"
#include "platform/PlatformClasses.h"
#include "platform/navigation/NavigationClasses.h"
#include "platform/physics/PhysicsClasses.h"

namespace bc::test {

/// Counts the physics steps that behaviours see.
class StepCounter : public Behaviour {
 public:
  long long steps = 0;
  void OnPhysicsStep() override { ++steps; }
};

/// Names a parameterised case after its table row's `name`.
struct RowName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

/// The horde's tests link the horde and the level controller its spawners report to, not the
/// weapons or the tools.
inline void RegisterHordeTestClasses() {
  RegisterPlatformClasses();
  RegisterPhysicsClasses();
  RegisterNavigationClasses();
  RegisterBoardClasses();
  RegisterLevelClasses();
  RegisterHordeClasses();
}

class HordeScene : public ::testing::Test {
 protected:
  /// Reads the level, installs physics and navigation, and loads it; no frame has run yet.
  void Load(const std::string& text) {
    RegisterHordeTestClasses();
    InstallPhysics(engine);
    InstallNavigation(engine);
    scene = LoadLevel(engine, text, "test.json", RegisterHordeTestClasses);
    ASSERT_NE(scene, nullptr);
    counter = engine.CreateObject("Step Counter")->AddComponent<StepCounter>();
  }

  /// A level controller that takes no step of its own (switched off before its first frame):
  /// it only holds what the horde writes, so a test can play the controller's part.
  GameManager* PassiveController() {
    GameManager* gm = engine.CreateObject("Controller")->AddComponent<GameManager>();
    gm->SetEnabled(false);
    return gm;
  }

  const Template& TemplateNamed(const std::string& name) const {
    const Template* t = scene->FindTemplate(name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }
  SceneObject* Find(const std::string& path) const { return engine.FindObject(path); }

  /// Runs frames until `steps` more physics steps have run.
  void RunSteps(long long steps) {
    const long long end = counter->steps + steps;
    while (counter->steps < end) engine.Frame(kFrame60);
  }

  std::unique_ptr<SceneDesc> scene;  // outlives the engine's objects
  Engine engine;
  StepCounter* counter = nullptr;
};

}  // namespace bc::test
