// The level controller: countdown, hand, waves, badges, loss, win, camera and end screens.
#include <gmock/gmock.h>

#include "LevelFixture.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;

// Runs a loaded level scene frame by frame and checks what its controller does to the board, the
// screens, the camera and the recorded service calls. Instead of playing, the tests write the
// controller's public fields (wave counters, kill count) or the wall's health, let the engine run,
// then read the scene back. Time limits are checked from both sides: one run stops just short of
// the moment, a second short run carries past it. Tests that need an open board call PassCountdown
// first.
ServiceCall Analytics(const std::string& status, const std::string& name) {
  return {"analytics", "progression", {status, name}};
}
// The middle argument is "100" for both outcomes. The level is passed as text because the expected
// value is a number such as "0" when a level is decided in play, but "none" when a button reports
// it.
ServiceCall Finished(bool completed, const std::string& level) {
  return {"publisher", "gameFinished", {completed ? "completed" : "not completed", "100", level}};
}

TEST_F(LevelFlow, FirstFrameReportsTheStartAndTheCountdownHoldsTheBoardForFourSeconds) {
  RunFrames(engine, 1);
  // ElementsAre compares the whole list in order, so an additional call in the first frame fails
  // here as surely as a missing one.
  EXPECT_THAT(Calls(), ElementsAre(ServiceCall{"analytics", "initialize", {}}, Analytics("start", "Flow"),
                                   ServiceCall{"publisher", "gameStarted", {"0"}}));
  EXPECT_TRUE(Shown("Canvas/Countdown"));
  EXPECT_FALSE(Shown("Canvas/Lose"));
  EXPECT_FALSE(Shown("Canvas/Win"));
  EXPECT_FALSE(Shown("Fort/Wall/Rubble"));
  EXPECT_EQ(Text("Canvas/Wave Label"), "0/3");
  EXPECT_TRUE(Find("Canvas/Glow 1")->GetComponent<Animator>()->Enabled());
  EXPECT_FALSE(Find("Canvas/Glow 2")->GetComponent<Animator>()->Enabled());
  EXPECT_FLOAT_EQ(Find("Canvas/Wave Bar")->GetComponent<Slider>()->MaxValue(), 4.0f);  // 2 s × (3 − 1) waves

  // The first frame plus 3.85 s stays under the 4 s countdown; the further 0.2 s brings the total
  // to about 4.05 s and past it.
  RunFor(engine, 3.85);
  EXPECT_EQ(TheBoard().currentSate, GameState::wait);
  EXPECT_FALSE(Controller().gameStart);
  RunFor(engine, 0.2);
  EXPECT_EQ(TheBoard().currentSate, GameState::move);
  EXPECT_TRUE(Controller().gameStart);
  EXPECT_FALSE(Shown("Canvas/Countdown"));
  EXPECT_TRUE(Shown("Canvas/Hand"));
  // The timer reads its full 4 s again once the countdown is over, not the remainder it ran down
  // to.
  EXPECT_FLOAT_EQ(Controller().CountdownTimer, 4.0f);
}

TEST_F(LevelFlow, TheHandShowsItsDirectionAndHidesWhileThePointerIsDown) {
  engine.SetPointer({Vec2(5, 5), true, false});  // held from the first frame
  PassCountdown();
  EXPECT_FALSE(Shown("Canvas/Hand")) << "shown when the countdown ends and hidden in that same frame";
  engine.SetPointer({Vec2(5, 5), false, false});
  // The test turns the hand on itself, so the direction check does not depend on the release of
  // the pointer bringing it back.
  Find("Canvas/Hand")->SetActive(true);
  RunFrames(engine, 2);
  EXPECT_EQ(Find("Canvas/Hand")->GetComponent<Animator>()->CurrentState(), "Hand_left");
}

struct BadgeCase {
  int kills;
  const char* badge;  // nullptr: none
};

class KillBadges : public LevelFlow, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(KillBadges, AWindowOfKillsEarnsItsBadgeAtTheUiRootForHalfASecond) {
  RunFrames(engine, 1);
  // Counted after the first frame as the baseline. A badge is expected as the last child of the
  // canvas, so its index equals this count.
  const int uiChildren = Find("Canvas")->GetTransform().ChildCount();
  Controller().killStart = true;
  Controller().killCount = GetParam().kills;
  RunFor(engine, 0.78);
  EXPECT_EQ(Find("Canvas")->GetTransform().ChildCount(), uiChildren) << "no badge while the window is open";
  // The window closes between 0.78 s and about 0.83 s. The count and the flag must be cleared even
  // for zero kills, which earn no badge.
  RunFor(engine, 0.05);
  EXPECT_EQ(Controller().killCount, 0);
  EXPECT_FALSE(Controller().killStart);
  SceneObject* canvas = Find("Canvas");
  if (!GetParam().badge) {
    EXPECT_EQ(canvas->GetTransform().ChildCount(), uiChildren);
    return;
  }
  ASSERT_EQ(canvas->GetTransform().ChildCount(), uiChildren + 1);
  SceneObject* badge = canvas->GetTransform().Child(uiChildren);
  EXPECT_EQ(badge->Name(), GetParam().badge);
  // The badge is about to be destroyed, so it is watched through a Ref, which turns false when the
  // object goes; the raw pointer could not be tested after that.
  Ref<SceneObject> ref(badge);
  // The badge appeared at most about 0.05 s ago, so it is now up to 0.5 s old and still there.
  // After the next 0.1 s it is at least 0.55 s old and must be gone.
  RunFor(engine, 0.45);
  EXPECT_TRUE(ref);
  RunFor(engine, 0.1);
  EXPECT_FALSE(ref);
}

// The counts sit on both sides of each boundary: 1 to 4 give Cool, 5 to 8 give Multi, and 9 or
// more give Combo.
INSTANTIATE_TEST_SUITE_P(Counts, KillBadges,
                         ::testing::Values(BadgeCase{0, nullptr}, BadgeCase{1, "Cool"}, BadgeCase{4, "Cool"},
                                           BadgeCase{5, "Multi"}, BadgeCase{8, "Multi"}, BadgeCase{9, "Combo"},
                                           BadgeCase{30, "Combo"}),
                         [](const auto& p) { return std::to_string(p.param.kills) + "_kills"; });

TEST_F(LevelFlow, TwoBlastsHalfASecondApartShareOneWindow) {
  RunFrames(engine, 1);
  const int uiChildren = Find("Canvas")->GetTransform().ChildCount();
  Controller().killStart = true;
  Controller().killCount += 3;
  RunFor(engine, 0.5);
  Controller().killStart = true;  // a second blast while the window is open changes nothing
  Controller().killCount += 3;
  // This ends 0.85 s after the first blast. Had the second blast restarted the window, it would
  // still be open and there would be no badge. The 3 + 3 = 6 kills fall in Multi's range, whereas
  // two separate windows would each have given Cool.
  RunFor(engine, 0.35);
  ASSERT_EQ(Find("Canvas")->GetTransform().ChildCount(), uiChildren + 1);
  EXPECT_EQ(Find("Canvas")->GetTransform().Child(uiChildren)->Name(), "Multi");
}

TEST_F(LevelFlow, TheWallFallingDecidesTheLossOnceAndFreezesTheZombiesLater) {
  PassCountdown();
  std::vector<std::string> errors;
  SceneObject* zombie =
      engine.Clone(*engine.Loader().LoadFile(kScene, errors)->FindTemplate("Walker"), Vec3(0, 0, 8), kIdentity);
  RunFrames(engine, 1);
  Find("Fort/Wall")->GetComponent<WallHealth>()->Health = 0.0f;
  // Marks the end of the calls made so far, so that the start-up reports stay out of the
  // comparison below.
  const std::size_t before = Calls().size();
  RunFrames(engine, 1);
  EXPECT_TRUE(Controller().gameEnd);
  EXPECT_EQ(TheBoard().currentSate, GameState::wait);
  EXPECT_TRUE(Shown("Fort/Wall/Rubble"));
  EXPECT_FALSE(Shown("Fort/Wall"));
  EXPECT_FALSE(Shown("Fort/Tower A"));
  EXPECT_FALSE(Shown("Fort/Tower B"));
  EXPECT_TRUE(Shown("Fort/Gate"));
  // The loss condition still holds in these frames. Comparing everything recorded since the mark
  // shows that the loss is reported once and not again on each frame.
  RunFrames(engine, 30);
  EXPECT_THAT(std::vector<ServiceCall>(Calls().begin() + static_cast<long>(before), Calls().end()),
              ElementsAre(Analytics("fail", "Flow"), Finished(false, "0")));
  EXPECT_FALSE(Shown("Canvas/Lose"));
  RunFor(engine, 0.55);
  EXPECT_TRUE(Shown("Canvas/Lose"));
  // The lose screen and the freeze have separate delays: the zombies are still running when the
  // screen appears and are stopped within the next 1.5 s.
  EXPECT_TRUE(zombie->GetComponent<Zombies>()->Enabled());
  RunFor(engine, 1.5);
  EXPECT_FALSE(zombie->GetComponent<Zombies>()->Enabled());
  EXPECT_FALSE(zombie->GetTransform().Child(0)->GetComponent<Animator>()->Enabled());
  EXPECT_FALSE(Controller().endCameraMove) << "a lost level is never won";
}

TEST_F(LevelFlow, AfterTheLastWaveTheFinishLineComesInAndTheWinScreenFollows) {
  PassCountdown();
  Controller().current_Wave_Iterations = 3;  // every wave sent; no zombie is left
  RunFrames(engine, 1);
  EXPECT_TRUE(Controller().gameEnd);
  EXPECT_TRUE(Controller().endCameraMove);
  const Vec3 sceneryBefore = Find("Scenery")->GetTransform().Position();
  // 10 units at 4 units per second: the win is declared once more than 9.5 units are covered.
  RunFor(engine, 2.3);
  EXPECT_TRUE(Controller().endCameraMove);
  // At 4 units per second, 2.3 s cover about 9.2 units, short of 9.5; this brings it to about 9.6
  // and declares the win.
  RunFor(engine, 0.1);
  EXPECT_FALSE(Controller().endCameraMove);
  EXPECT_FLOAT_EQ(Controller().finishLineSpeed, 0.0f);
  EXPECT_LT(Find("Scenery")->GetTransform().Position().z, sceneryBefore.z) << "scrolls against the controller's facing";
  EXPECT_EQ(Calls().back(), Finished(true, "0"));
  EXPECT_FALSE(Shown("Canvas/Win"));
  RunFor(engine, 1.05);
  EXPECT_TRUE(Shown("Canvas/Win"));
  EXPECT_EQ(TheBoard().currentSate, GameState::wait);
  EXPECT_FALSE(TheBoard().Enabled()) << "the board stays disabled after the win";
  // The camera eases back to where it stood at the first frame.
  RunFor(engine, 3.0);
  const Vec3 cam = Find("Main Camera")->GetTransform().Position();
  EXPECT_NEAR(cam.y, 10.0f, 0.01f);
  EXPECT_NEAR(cam.z, -6.0f, 0.01f);
}

TEST_F(LevelFlow, WavesAreStagedWithASettleAScrollAndASliderFill) {
  PassCountdown();
  Controller().current_Wave_Iterations_Starting = 1;  // the spawners' first wave has begun
  RunFor(engine, 1.9);
  EXPECT_EQ(Controller().i, 1);
  // The settle takes 2 s of open board: at 1.9 s the stage is still 1, at 2.1 s it has moved on to
  // 2.
  RunFor(engine, 0.2);
  EXPECT_EQ(Controller().i, 2);
  EXPECT_FALSE(Controller().move) << "the first wave is never staged with a scroll";

  Controller().current_Wave_Iterations_Starting = 2;
  RunFor(engine, 2.05);
  EXPECT_EQ(Controller().i, 3);
  EXPECT_TRUE(Controller().move);
  EXPECT_TRUE(Controller().cameraBounce);
  EXPECT_TRUE(Controller().sliderOn);
  RunFrames(engine, 1);
  EXPECT_EQ(TheBoard().currentSate, GameState::wait) << "the camera glide holds the board";
  EXPECT_FALSE(TheBoard().Enabled());
  RunFor(engine, 2.0);  // scroll and slider delay end together
  EXPECT_FALSE(Controller().move);
  EXPECT_TRUE(Controller().sliderStarted);
  EXPECT_TRUE(Find("Canvas/Glow 2")->GetComponent<Animator>()->Enabled()) << "the icon of the wave being filled";
  // About halfway through the 2 s fill, the label already names the new wave while the spawners
  // are still held back.
  RunFor(engine, 1.0);
  EXPECT_EQ(Text("Canvas/Wave Label"), "2/3");
  EXPECT_TRUE(Controller().CountdownStart);
  EXPECT_FALSE(Controller().spawnReady);
  RunFor(engine, 1.1);  // the fill of 2 s ends: the wave is released
  EXPECT_TRUE(Controller().spawnReady);
  EXPECT_FALSE(Controller().sliderStarted);
  EXPECT_TRUE(TheBoard().Enabled());
  EXPECT_FLOAT_EQ(Controller().waveTime, 4.0f);
}

TEST_F(LevelFlow, ASecondWaveBegunBeforeTheFirstSettleEndedIsStillStagedAndReleased) {
  PassCountdown();
  Controller().current_Wave_Iterations_Starting = 1;
  TheBoard().currentSate = GameState::wait;  // the player's move keeps the settle from counting
  RunFor(engine, 1.0);
  Controller().current_Wave_Iterations_Starting = 2;  // wave 1 beaten, wave 2 begun
  TheBoard().currentSate = GameState::move;
  // The second spent in the wait state counted nothing. Settling both waves in turn would take 4
  // s, so a scroll after 2.05 s shows that the controller skipped ahead to wave 2.
  RunFor(engine, 2.05);
  EXPECT_TRUE(Controller().move) << "wave 2 is staged with its scroll";
  // Covers the 2 s scroll and the 2 s fill, with 0.2 s to spare.
  RunFor(engine, 4.2);
  EXPECT_TRUE(Controller().spawnReady) << "and released";
}

TEST_F(LevelFlow, CatchingUpToABegunWaveCountsItsSettleFromTheStart) {
  PassCountdown();
  Controller().current_Wave_Iterations_Starting = 1;
  RunFor(engine, 1.5);  // 1.5 s of the first wave's 2 s settle counted
  Controller().current_Wave_Iterations_Starting = 2;  // wave 1 beaten, wave 2 begun
  // Had the 1.5 s already counted carried over, wave 2 would have scrolled after another 0.5 s. It
  // must still be waiting at 1.9 s and move by 2.1 s.
  RunFor(engine, 1.9);
  EXPECT_FALSE(Controller().move) << "the caught-up wave waits its own 2 s of idle board";
  RunFor(engine, 0.2);
  EXPECT_TRUE(Controller().move);
}

TEST_F(LevelFlow, ALevelDecidedDuringTheCountdownStaysShutWhenTheCountdownEnds) {
  RunFrames(engine, 1);
  Controller().current_Wave_Iterations = Controller().MaxWave_Iterations;  // every wave out, none left
  RunFrames(engine, 1);
  ASSERT_TRUE(Controller().gameEnd);
  // Runs past the point where the 4 s countdown would normally open the board and show the hand.
  RunFor(engine, 4.1);
  EXPECT_FALSE(Controller().CountdownStart);
  EXPECT_EQ(TheBoard().currentSate, GameState::wait);
  EXPECT_FALSE(Shown("Canvas/Hand"));
}

TEST_F(LevelFlow, ACompletedWaveTicksItsIcon) {
  RunFrames(engine, 1);
  // Set before the call, because WaveCompleted picks the icon from this counter: 1 ticks the
  // first.
  Controller().current_Wave_Iterations = 1;
  Controller().WaveCompleted();
  EXPECT_TRUE(Shown("Canvas/Tick 1"));
  EXPECT_FALSE(Shown("Canvas/Tick 2"));
  EXPECT_TRUE(Find("Canvas/Glow 1")->GetComponent<Animator>()->GetBool("default"));
}

// A screen made for a longer level may serve a shorter one: three icons of each for two waves.
class TwoWavesOfThreeIcons : public LevelFlow {
 protected:
  // The fixture hands this to the loader before the scene is read, so the controller has two waves
  // from its first frame.
  std::vector<std::string> Overrides() const override { return {"GameManager.MaxWave_Iterations=2"}; }
  bool Glowing(const std::string& icon) { return Find("Canvas/" + icon)->GetComponent<Animator>()->Enabled(); }
};

TEST_F(TwoWavesOfThreeIcons, LoadsLightsTheIconsOfItsWavesOnlyAndIsWonAfterTheSecond) {
  PassCountdown();
  Controller().current_Wave_Iterations_Starting = 1;
  RunFor(engine, 2.1);  // wave 1's settle
  Controller().current_Wave_Iterations = 1;
  Controller().WaveCompleted();
  Controller().current_Wave_Iterations_Starting = 2;
  RunFor(engine, 2.05 + 2.0 + 2.2);  // wave 2's settle, its scroll and slider delay, its fill
  ASSERT_TRUE(Controller().spawnReady) << "wave 2 is released";
  Controller().current_Wave_Iterations = 2;
  Controller().WaveCompleted();
  RunFrames(engine, 1);
  EXPECT_TRUE(Controller().gameEnd) << "two waves beaten win the level";
  EXPECT_TRUE(Shown("Canvas/Tick 1"));
  EXPECT_TRUE(Shown("Canvas/Tick 2"));
  EXPECT_FALSE(Shown("Canvas/Tick 3"));
  EXPECT_TRUE(Glowing("Glow 1"));
  EXPECT_TRUE(Glowing("Glow 2"));
  EXPECT_FALSE(Glowing("Glow 3"));
  EXPECT_FALSE(Find("Canvas/Glow 3")->GetComponent<Animator>()->GetBool("default"));
  EXPECT_EQ(Text("Canvas/Wave Label"), "2/2");
}

TEST_F(LevelFlow, ButtonsReportAndLoadTheirScenes) {
  RunFrames(engine, 1);
  const std::size_t before = Calls().size();
  Controller().NextScene();
  EXPECT_EQ(engine.ActiveSceneName(), "Flow") << "the load comes at the end of the frame";
  RunFrames(engine, 1);
  EXPECT_EQ(engine.ActiveSceneIndex(), 1);
  RunFrames(engine, 1);  // the new scene's controller starts
  EXPECT_THAT(std::vector<ServiceCall>(Calls().begin() + static_cast<long>(before), Calls().end()),
              ElementsAre(Analytics("complete", "Flow"), Finished(true, "none"), Analytics("start", "Flow Again"),
                          ServiceCall{"publisher", "gameStarted", {"1"}}))
      << "the reporter of the new scene is a duplicate and initialises nothing";
  const std::size_t mid = Calls().size();
  // Controller() looks the controller up on each call, so this reaches the one in the newly loaded
  // scene. A reference kept from before the load would point to the old one.
  Controller().RestartScene();
  RunFrames(engine, 1);
  EXPECT_EQ(engine.ActiveSceneIndex(), 1);
  // Only the first two calls are compared, since the reloaded scene may add its own start reports
  // after them. A restart reports to the publisher first, the reverse of NextScene.
  EXPECT_THAT(std::vector<ServiceCall>(Calls().begin() + static_cast<long>(mid), Calls().begin() + static_cast<long>(mid) + 2),
              ElementsAre(Finished(false, "none"), Analytics("fail", "Flow Again")));
  Controller().RestartFromFirst();
  RunFrames(engine, 2);  // the load, then the new scene's duplicate reporter removes itself
  EXPECT_EQ(engine.ActiveSceneIndex(), 0);
  EXPECT_EQ(engine.CountAll<SdkEvents>(), 1u);
}

TEST_F(LevelFlow, NextSceneAfterTheLastLevelGoesBackToTheFirst) {
  engine.LoadScene(1);
  // The load happens at the end of the first frame, and the new scene's controller starts in the
  // second.
  RunFrames(engine, 2);
  ASSERT_EQ(engine.ActiveSceneIndex(), 1);
  const std::size_t before = Calls().size();
  Controller().NextScene();
  RunFrames(engine, 1);
  EXPECT_EQ(engine.ActiveSceneIndex(), 0);
  EXPECT_THAT(std::vector<ServiceCall>(Calls().begin() + static_cast<long>(before), Calls().begin() + static_cast<long>(before) + 2),
              ElementsAre(Analytics("complete", "Flow Again"), Finished(true, "none")));
}

TEST_F(LevelFlow, TheWaveLabelCountsOutOfTheLevelsWaves) {
  Controller().MaxWave_Iterations = 5;
  // The label follows the count of waves begun, not the count of waves sent out, which is left
  // untouched here.
  Controller().current_Wave_Iterations_Starting = 2;
  RunFrames(engine, 1);
  EXPECT_EQ(Text("Canvas/Wave Label"), "2/5");
}

TEST_F(LevelFlow, CameraGlideJumpsWhenTheRateCoversTheGap) {
  RunFrames(engine, 1);
  // At this rate a single step would carry the camera beyond its target, so it must land exactly
  // there: from y 10, z -6 to y 12, z -8 in one frame, without overshooting.
  Controller().smoothSpeed = 100.0f;
  Controller().cameraBounce = true;
  RunFrames(engine, 1);
  const Vec3 cam = Find("Main Camera")->GetTransform().Position();
  EXPECT_NEAR(cam.y, 12.0f, 1e-4f);
  EXPECT_NEAR(cam.z, -8.0f, 1e-4f);
}

}  // namespace
}  // namespace bc::test
