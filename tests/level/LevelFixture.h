#pragma once
// A level scene with its controller, its wall and its screens, loaded the way the game loads it.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "board/Board.h"
#include "board/BoardClasses.h"
#include "horde/HordeClasses.h"
#include "horde/WallHealth.h"
#include "horde/Zombies.h"
#include "level/GameManager.h"
#include "level/LevelClasses.h"
#include "level/SdkEvents.h"
#include "platform/Animator.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/PlatformClasses.h"
#include "platform/TextLabel.h"
#include "platform/navigation/NavigationClasses.h"
#include "platform/physics/PhysicsClasses.h"

namespace bc::test {

/// The level's tests link the level and what its scenes hold (board, horde, physics, navigation),
/// not the weapons or the tools.
inline void RegisterLevelTestClasses() {
  RegisterPlatformClasses();
  RegisterPhysicsClasses();
  RegisterNavigationClasses();
  RegisterBoardClasses();
  RegisterHordeClasses();
  RegisterLevelClasses();
}

class LevelFlow : public ::testing::Test {
 public:
  static constexpr const char* kScene = BARRICADE_SOURCE_DIR "/tests/scenes/level_flow.json";

 protected:
  void SetUp() override {
    RegisterLevelTestClasses();
    InstallPhysics(engine);
    InstallNavigation(engine);
    std::vector<FieldOverride> overrides;
    for (const std::string& text : Overrides()) {
      FieldOverride o;
      std::string error;
      ASSERT_TRUE(ParseOverride(text, o, error)) << error;
      overrides.push_back(o);
    }
    engine.Loader().SetOverrides(overrides);
    engine.SetSceneList(SceneList(std::vector<SceneEntry>{{"Flow", kScene}, {"Flow Again", kScene}}));
    std::vector<std::string> errors;
    ASSERT_TRUE(engine.LoadSceneNow(0, errors)) << ::testing::PrintToString(errors);
  }

  /// Designer values given as on the command line (`Class.field=VALUE`), for a variant of the level.
  virtual std::vector<std::string> Overrides() const { return {}; }

  GameManager& Controller() { return *GameManager::In(engine); }
  Board& TheBoard() { return *engine.FindOne<Board>(); }
  SceneObject* Find(const std::string& path) { return engine.FindObject(path); }
  bool Shown(const std::string& path) { return Find(path)->ActiveSelf(); }
  std::string Text(const std::string& path) { return Find(path)->GetComponent<TextLabel>()->text; }
  const std::vector<ServiceCall>& Calls() { return Services::Of(engine).Calls(); }
  /// Runs past the opening countdown (4 s) so that the board is open.
  void PassCountdown() { RunFor(engine, 4.1); }

  Engine engine;
};

}  // namespace bc::test
