// The waves with the real level controller: its first-frame step runs before the spawner's, so
// the first wave counts as wave 1; the controller stages the second wave and releases it through
// spawnReady, and the level is decided once the last wave is beaten.
#include <gtest/gtest.h>

#include "HordeScene.h"
#include "horde/RagdollChecking.h"
#include "horde/ZombieSpawner.h"
#include "horde/Zombies.h"

namespace bc::test {
namespace {

// The spawner's entry gives no MaxWave. The 2 that the first test reads there comes from the
// controller's MaxWave_Iterations during the first frame. Fields such as "Canvas/Wave Bar" name
// objects by their path in this same level, so an object renamed or moved here needs its paths
// changed too.
constexpr const char* kRoadLevel = R"({
  "name": "Road",
  "templates": {
    "Red":    { "tag": "red",    "components": [ { "type": "Dot" } ] },
    "Green":  { "tag": "green",  "components": [ { "type": "Dot" } ] },
    "Blue":   { "tag": "blue",   "components": [ { "type": "Dot" } ] },
    "Yellow": { "tag": "yellow", "components": [ { "type": "Dot" } ] },
    "Splat": {},
    "Zombie": { "tag": "zombie", "components": [ { "type": "Zombies" },
                                                 { "type": "RagdollChecking", "Root": ".", "ragdollEffect": "Splat" },
                                                 { "type": "NavAgent" } ],
                "children": [ { "name": "Model", "components": [ { "type": "Animator", "states": ["Idle"],
                                                                   "triggers": ["walk"], "integers": ["attack"] } ] } ] }
  },
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [2, 10, -6], "rotation": [55, 0, 0],
      "components": [ { "type": "Camera" } ] },
    { "name": "Board", "components": [
        { "type": "Board", "isAutomaticGeneration": true, "width": 5, "height": 5,
          "dots": ["Red", "Green", "Blue", "Yellow"] },
        { "type": "FindMatches" } ] },
    { "name": "Fort", "children": [
        { "name": "Wall", "position": [2, 0, 12], "tag": "wall", "components": [ { "type": "WallHealth",
          "healthText": "Canvas/Wall Text", "healthText_TM": "Canvas/Wall Number", "wallHealthSlider": "Canvas/Wall Bar" } ],
          "children": [ { "name": "Rubble" } ] },
        { "name": "Tower A" }, { "name": "Tower B" }, { "name": "Gate" } ] },
    { "name": "Wall Points", "children": [ { "name": "P0", "position": [0, 0, 11] }, { "name": "P1", "position": [4, 0, 11] } ] },
    { "name": "Spawner", "position": [2, 0, 30], "components": [ { "type": "ZombieSpawner", "zombies_1": "Zombie",
        "randomTargets": ["Wall Points/P0", "Wall Points/P1"], "noOfTRoops": 2, "randomAimCircle": 2 } ] },
    { "name": "Scenery", "position": [0, 0, 30] },
    { "name": "Finish Line", "position": [2, 0, 30] },
    { "name": "Finish Mark", "position": [2, 0, 20] },
    { "name": "Canvas", "children": [
        { "name": "Wall Text", "components": [ { "type": "TextLabel" } ] },
        { "name": "Wall Number", "components": [ { "type": "TextLabel" } ] },
        { "name": "Wall Bar", "components": [ { "type": "Slider", "maxValue": 100 } ] },
        { "name": "Wave Bar", "components": [ { "type": "Slider" } ] },
        { "name": "Wave Label", "components": [ { "type": "TextLabel" } ] },
        { "name": "Countdown", "active": false },
        { "name": "Hand", "active": false },
        { "name": "Glow 1", "components": [ { "type": "Animator", "states": ["Dim"], "bools": ["default"] } ] },
        { "name": "Glow 2", "components": [ { "type": "Animator", "states": ["Dim"], "bools": ["default"] } ] },
        { "name": "Tick 1", "active": false },
        { "name": "Tick 2", "active": false },
        { "name": "Win" }, { "name": "Lose" } ] },
    { "name": "Controller", "components": [ {
        "type": "GameManager", "wallHealth": "Fort/Wall", "MaxWave_Iterations": 2,
        "Lose_UI": "Canvas/Lose", "Win_UI": "Canvas/Win", "TutorialHand": "Canvas/Hand",
        "Countdown": "Canvas/Countdown", "BG_Buildings": "Scenery", "finishLine": "Finish Line",
        "finishLineTarget": "Finish Mark", "Camera": "Main Camera", "offset": [0, 2, -2], "smoothSpeed": 3,
        "waveSlider": "Canvas/Wave Bar", "waveTime": 2, "waveCount": 0,
        "tickIcons": ["Canvas/Tick 1", "Canvas/Tick 2"], "glowIcons": ["Canvas/Glow 1", "Canvas/Glow 2"],
        "healthText_TM": "Canvas/Wave Label" } ] }
  ]
})";

class WaveRoad : public HordeScene {
 protected:
  void SetUp() override {
    Load(kRoadLevel);
    spawner = engine.FindOne<ZombieSpawner>();
    ASSERT_NE(spawner, nullptr);
    // Controller() dereferences the result of GameManager::In without a test of its own, so this
    // check has to come before any test body uses it.
    ASSERT_TRUE(GameManager::In(engine));
  }
  GameManager& Controller() { return *GameManager::In(engine); }
  // Inside this class the plain name Zombies means this method, so the component type must be
  // written bc::Zombies.
  std::size_t Zombies() const { return engine.CountAll<bc::Zombies>(); }
  template <class F>
  bool RunUntil(F done, double seconds) {
    // The limit is counted in engine time, so a slow machine gets as many frames as a fast one.
    // The condition is tested before each frame: if it already holds, no frame runs at all.
    const double end = engine.Now() + seconds;
    while (!done() && engine.Now() < end) engine.Frame(kFrame60);
    // Asked once more after the loop, so a condition that came true in the very last frame still
    // counts.
    return done();
  }
  void KillAll() {
    // Only the hit flag is set here; the frame below lets the zombies handle it. Each zombie must
    // carry a RagdollChecking, as this level's template does, because the pointer is used
    // unchecked.
    for (bc::Zombies* z : engine.FindAll<bc::Zombies>()) z->Object()->GetComponent<RagdollChecking>()->ragdoll = true;
    engine.Frame(kFrame60);
  }

  ZombieSpawner* spawner = nullptr;
};

TEST_F(WaveRoad, TheControllerStartsFirstSoTheFirstWaveIsWaveOne) {
  engine.Frame(kFrame60);
  // The spawner can hold this value only if the controller's step came first. The two counts below
  // show that wave 1 was begun after that step and reported back to the controller.
  EXPECT_EQ(spawner->MaxWave, 2);
  EXPECT_EQ(spawner->Wave, 1);
  EXPECT_EQ(Controller().current_Wave_Iterations_Starting, 1);
}

TEST_F(WaveRoad, TheSecondWaveComesThroughTheControllersRelease) {
  // nextWave turns true once all the zombies of a wave have been sent, so both must be there, and
  // the controller must have counted one wave as sent.
  ASSERT_TRUE(RunUntil([&] { return spawner->nextWave; }, 5.0));
  EXPECT_EQ(Zombies(), 2u);
  EXPECT_EQ(Controller().current_Wave_Iterations, 1);
  // The controller settles wave 1 after the countdown; a wave 2 begun before that is never staged.
  ASSERT_TRUE(RunUntil([&] { return Controller().i == 2; }, 5.0));
  KillAll();
  // Wave moves to 2 when wave 1 closes, not when new zombies come. That is why the first tick
  // already shows here while the field is still empty.
  ASSERT_TRUE(RunUntil([&] { return spawner->Wave == 2; }, 5.0)) << "the board settles and the wave closes";
  EXPECT_TRUE(engine.FindObject("Canvas/Tick 1")->ActiveSelf());

  // The test never raises spawnReady itself, so zombies can appear only if the controller stages
  // the wave and raises it. The long limit leaves room for that staging on top of the spawner's
  // own wait between waves.
  ASSERT_TRUE(RunUntil([&] { return Zombies() > 0; }, 20.0)) << "the controller releases wave 2";
  // spawning is true only while the wave waits for its release; it has dropped by the end of the
  // frame that sends the first zombie.
  EXPECT_FALSE(spawner->spawning);
  // With zombies 0.2 s apart, the second comes 0.2 s after the first and its own wait ends 0.2 s
  // later, so one second is ample.
  ASSERT_TRUE(RunUntil([&] { return spawner->nextWave; }, 1.0));
  EXPECT_EQ(Zombies(), 2u);
  // The spawner takes the release back during the wave, so a later wave would need a new one.
  EXPECT_FALSE(Controller().spawnReady);
  EXPECT_EQ(Controller().current_Wave_Iterations, 2);

  KillAll();
  ASSERT_TRUE(RunUntil([&] { return Controller().gameEnd; }, 2.0)) << "the last wave beaten decides the level";
  // gameEnd is reached through the closing of wave 2, which clears nextWave and shows the second
  // tick.
  EXPECT_FALSE(spawner->nextWave);
  EXPECT_TRUE(engine.FindObject("Canvas/Tick 2")->ActiveSelf());
}

}  // namespace
}  // namespace bc::test
