// The level controller's home: how it is found and its designer fields. What it does lives in
// GameManagerFlow.cpp (the level flow), GameManagerCamera.cpp (camera and finish line) and
// GameManagerEndScreens.cpp (end screens and scene navigation).
#include "level/GameManager.h"

#include <algorithm>

#include "board/Board.h"
#include "board/Dot.h"
#include "horde/WallHealth.h"
#include "horde/ZombieSpawner.h"
#include "horde/Zombies.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"

namespace bc {

// Looks up the role that OnCreate takes. OnCreate calls this first, and a second controller that
// finds the role held destroys its own object instead of taking over.
GameManager* GameManager::In(const Engine& engine) { return engine.FindRole<GameManager>(); }

namespace {
// With no wave to wait for, the win is decided in the first frame, before the first zombie comes.
constexpr const char* kNoWavesReason = "a level without waves would be won at its first frame, without a fight";
}  // namespace

// Several values set through these names last only until OnFirstFrame, which overwrites gameEnd,
// gameStart, CountdownStart, both wave counters, totalWaveTime, tempWaveTime, board_Script and
// zombieSpawnersScript.
void GameManager::Describe(ClassBuilder<GameManager>& c) {
  c.Field("wallHealth", &GameManager::wallHealth).Required();
  c.Field("dotScript", &GameManager::dotScript);
  c.Field("zombieScript", &GameManager::zombieScript);
  c.Field("zombieSpawnersScript", &GameManager::zombieSpawnersScript);
  c.Field("board_Script", &GameManager::board_Script);
  c.Field("gameEnd", &GameManager::gameEnd);
  c.Field("Lose_UI", &GameManager::Lose_UI).Required();
  c.Field("Win_UI", &GameManager::Win_UI).Required();
  c.Field("TutorialHand", &GameManager::TutorialHand);
  c.Field("gameStart", &GameManager::gameStart);
  c.Field("Countdown", &GameManager::Countdown);
  c.Field("CountdownStart", &GameManager::CountdownStart);
  // A value set here times the opening countdown only; RunCountdown then resets the timer to
  // kCountdownSeconds for later ones.
  c.Field("CountdownTimer", &GameManager::CountdownTimer).Min(0).Because("a time left cannot be below 0");
  c.Field("MaxWave_Iterations", &GameManager::MaxWave_Iterations).Min(1).Because(kNoWavesReason);
  c.Field("current_Wave_Iterations", &GameManager::current_Wave_Iterations);
  c.Field("current_Wave_Iterations_Starting", &GameManager::current_Wave_Iterations_Starting);
  c.Field("BG_Buildings", &GameManager::BG_Buildings);
  c.Field("finishLine", &GameManager::finishLine).Required();
  // Once wave 2 has settled, StageWaves raises i from 2 to 3, and RunSliderDelay then wakes
  // glowIcons[i - 2], that is glowIcons[1], the second wave's icon. OnFirstFrame uses i - 1
  // instead, since i has not been raised by then.
  c.Field("i", &GameManager::i).Min(1).Max(2).Because(
      "the staging waits first for wave 1 (or 2, skipping wave 1's settle, which stages nothing); waiting for a "
      "later wave, it would never release the second");
  // A speed, not a flag: ScrollScenery moves the buildings by -isMoving times the frame time along
  // the controller's forward axis, so a negative value reverses the scroll.
  c.Field("isMoving", &GameManager::isMoving);
  c.Field("move", &GameManager::move);
  c.Field("timer", &GameManager::timer).Min(0).Because("a time left cannot be below 0");
  c.Field("spawnReady", &GameManager::spawnReady);
  c.Field("Camera", &GameManager::Camera).Required();
  c.Field("cameraBounce", &GameManager::cameraBounce);
  c.Field("offset", &GameManager::offset);
  c.Field("offsetCamera", &GameManager::offsetCamera);
  // GlideCamera takes smoothSpeed times the frame time as the share of the remaining gap to close:
  // 5 at a frame of 0.02 s closes a tenth of it.
  c.Field("smoothSpeed", &GameManager::smoothSpeed).Min(0)
      .Because("below 0 the camera would not glide at all, as at 0");
  c.Field("endCameraMove", &GameManager::endCameraMove);
  c.Field("finishLineSpeed", &GameManager::finishLineSpeed);
  c.Field("finishLineTarget", &GameManager::finishLineTarget).Required();
  c.Field("waveSlider", &GameManager::waveSlider).Required();
  c.Field("totalWaveTime", &GameManager::totalWaveTime);
  // A running threshold as well as a length, because each finished fill adds tempWaveTime to it.
  // With 5 s and 3 waves the bar's maximum is 5 * (3 - 1) = 10: the first fill ends past 5, the
  // threshold becomes 10, and the second fill ends past that.
  c.Field("waveTime", &GameManager::waveTime).Min(0).Because("a fill of the wave bar cannot take less than no time");
  c.Field("tempWaveTime", &GameManager::tempWaveTime);
  c.Field("waveCount", &GameManager::waveCount);
  c.Field("tickIcons", &GameManager::tickIcons).Required();
  c.Field("glowIcons", &GameManager::glowIcons).Required();
  c.Field("healthText_TM", &GameManager::healthText_TM).Required();
  c.Field("sliderOn", &GameManager::sliderOn);
  c.Field("sliderStarted", &GameManager::sliderStarted);
  c.Field("sliderTiming", &GameManager::sliderTiming).Min(0).Because("a time left cannot be below 0");
  c.Field("killStart", &GameManager::killStart);
  // CountKill adds kills even while no window is open, and ShowKillFeedback clears the count only
  // when a window shuts, so a starting value counts towards the first badge.
  c.Field("killCount", &GameManager::killCount).Min(0).Because("kills are counted up from 0");
  c.Field("killCountTime", &GameManager::killCountTime).Min(0).Because("a time left cannot be below 0");
  c.Field("Cool", &GameManager::Cool);
  c.Field("Multi", &GameManager::Multi);
  c.Field("Combo", &GameManager::Combo);
  c.Field("killAll", &GameManager::killAll);
  c.Operation("RestartScene", &GameManager::RestartScene);
  c.Operation("NextScene", &GameManager::NextScene);
  c.Operation("RestartFromFirst", &GameManager::RestartFromFirst);
  c.Operation("WaveCompleted", &GameManager::WaveCompleted);
  // An icon of each kind for every wave (more are never shown), and at least one wave, also when
  // the file leaves the count out.
  c.Validate([](const GameManager& g, const ComponentDesc& self, const ObjectDesc&, std::vector<std::string>& problems) {
    if (g.MaxWave_Iterations < 1)
      problems.push_back("MaxWave_Iterations: expected an integer \u2265 1, got " + std::to_string(g.MaxWave_Iterations) +
                         "; " + kNoWavesReason);
    const std::size_t ticks = EffectiveValue(self, "tickIcons").list.size();
    const std::size_t glows = EffectiveValue(self, "glowIcons").list.size();
    // The icon loops walk tickIcons and use the same index into glowIcons, so a shorter glow list
    // would leave later waves without a glow.
    if (glows < ticks)
      problems.push_back("glowIcons: needs at least as many icons as tickIcons (" + std::to_string(ticks) + "), has " +
                         std::to_string(glows));
    // A negative count is held at 0 before the cast, which would otherwise wrap it to a huge
    // number and add a second, misleading complaint about icons.
    if (ticks < static_cast<std::size_t>(std::max(0, g.MaxWave_Iterations)))
      problems.push_back("tickIcons: needs one icon per wave (" + std::to_string(g.MaxWave_Iterations) + "), has " +
                         std::to_string(ticks));
  });
}

}  // namespace bc
