#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "horde/LevelProgress.h"
#include "platform/Behaviour.h"
#include "platform/Census.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace bc {

class Board;
class Dot;
class Slider;
class TextLabel;
class WallHealth;
class ZombieSpawner;
class Zombies;

/// The level controller: the opening countdown, wave staging with the scenery scroll and the wave
/// slider, kill badges, the camera glide, and the decision of the loss and the win.
class GameManager : public Behaviour, public LevelProgress {
 public:
  /// The controller of the level running in `engine`; nullptr before it is made and once it is
  /// removed.
  static GameManager* In(const Engine& engine);
  /// Runs its first-frame step before the spawners', whose first wave it would otherwise reset.
  static constexpr int kExecutionOrder = -100;
  /// The opening countdown, and the one after each wave's slider has filled.
  static constexpr float kCountdownSeconds = 4.0f;
  /// One timer paces the wave staging: the board stays calm this long before the next wave is
  /// staged, and the scenery then scrolls this long.
  static constexpr float kWaveStageSeconds = 2.0f;
  /// From the scroll's start until the wave slider begins to fill.
  static constexpr float kSliderDelaySeconds = 2.0f;
  /// A kill window: kills counted from the first blast that reaches a zombie until it shuts.
  static constexpr float kKillWindowSeconds = 0.8f;
  /// Kills in one window that earn each badge.
  static constexpr int kComboKills = 9;
  static constexpr int kMultiKills = 5;
  static constexpr int kCoolKills = 1;
  static constexpr double kBadgeLifetime = 0.5;
  /// The finish line has arrived once it is this close to its mark.
  static constexpr float kFinishReachedDistance = 0.5f;
  /// The end screen shows this long after the level is decided; on a loss the horde stops this
  /// much later again.
  static constexpr double kEndScreenDelay = 1.0;
  static constexpr double kHordeStopDelay = 1.5;
  /// The fort (the wall's parent) loses this many of its first children at the loss.
  static constexpr int kFortPartsLostAtLoss = 3;
  /// The score reported to the publisher's SDK at every finish.
  static constexpr float kReportedScore = 100.0f;

  Ref<WallHealth> wallHealth;
  std::vector<Ref<Zombies>> zombieScript;
  std::vector<Ref<ZombieSpawner>> zombieSpawnersScript;
  Ref<Board> board_Script;
  bool gameEnd = false;
  Ref<SceneObject> Lose_UI;
  Ref<SceneObject> Win_UI;
  Ref<SceneObject> TutorialHand;
  bool gameStart = false;
  Ref<SceneObject> Countdown;
  bool CountdownStart = false;
  float CountdownTimer = kCountdownSeconds;
  std::int32_t MaxWave_Iterations = 0;
  std::int32_t current_Wave_Iterations = 0;
  std::int32_t current_Wave_Iterations_Starting = 0;
  Ref<SceneObject> BG_Buildings;
  Ref<SceneObject> finishLine;
  std::int32_t i = 1;
  float isMoving = 1.0f;
  bool move = false;
  float timer = kWaveStageSeconds;
  bool spawnReady = false;
  Ref<SceneObject> Camera;
  bool cameraBounce = false;
  Vec3 offset{0.0f};
  Vec3 offsetCamera{0.0f};
  float smoothSpeed = 0.0f;
  bool endCameraMove = false;
  float finishLineSpeed = 4.0f;
  Ref<SceneObject> finishLineTarget;
  Ref<Slider> waveSlider;
  float totalWaveTime = 0.0f;
  float waveTime = 0.0f;
  float tempWaveTime = 0.0f;
  float waveCount = 0.0f;
  std::vector<Ref<SceneObject>> tickIcons;
  std::vector<Ref<SceneObject>> glowIcons;
  Ref<TextLabel> healthText_TM;
  bool sliderOn = false;
  bool sliderStarted = false;
  float sliderTiming = kSliderDelaySeconds;
  bool killStart = false;
  std::int32_t killCount = 0;
  float killCountTime = kKillWindowSeconds;
  TemplateRef Cool = nullptr;
  TemplateRef Multi = nullptr;
  TemplateRef Combo = nullptr;
  bool killAll = false;

  // ---- Designer fields that no behaviour reads ----
  // Level files may set them and the trace may watch them; nothing in play changes with them.
  std::vector<Ref<Dot>> dotScript;

  int ExecutionOrder() const override { return kExecutionOrder; }
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnAfterFrame() override;

  // What the spawners, the zombies and the blasts report (LevelProgress).
  void WaveStarting(std::int32_t wave) override;
  void WaveOut(std::int32_t wave) override;
  void WaveCompleted() override;
  bool WaveReleased() const override { return spawnReady; }
  void TakeRelease() override { spawnReady = false; }
  void CountKill() override { killCount += 1; }
  void OpenKillWindow() override { killStart = true; }

  void SetMax_Wave(float maxPower);
  void SetRemainingWall_Wave(float power);
  void RestartScene();
  void NextScene();
  void RestartFromFirst();

  Routine Failed_UI_EnablingCO();
  Routine Win_UI_EnablingCO();

  /// The badge that n kills in one window earn, or nullptr for none.
  TemplateRef BadgeFor(int kills) const;

  static void Describe(ClassBuilder<GameManager>& c);
  /// A field was set by name (zombieScript among them): the census is taken again.
  void OnFieldSet() { zombieCensus_.Forget(); }

 private:
  /// A broken contract when a spawner reports a wave this level does not have.
  void ExpectWaveOfThisLevel(std::int32_t wave, const char* what) const;
  // Per-frame steps, in order.
  void TakeZombieCensus();
  Census<Zombies> zombieCensus_;  // fills zombieScript
  void RunCountdown(float dt);
  void HideHandWhilePressed();
  void DecideOutcome();
  void DecideLoss();
  void RunFinishApproachIfCalm();
  void StageWaves(float dt);
  void RunSliderDelay(float dt);
  void RunSliderFill(float dt);
  void ClearAllIfAsked();
  void ShowKillFeedback(float dt);
  // Camera and finish line.
  void ScrollScenery(float dt);
  void ApproachFinishLine(float dt);
  void GlideCamera(float dt);

  void SetBoardGate(bool open) const;
  void SetWaveLabel(int wave) const;
  std::string LevelNumber() const;
};

}  // namespace bc
