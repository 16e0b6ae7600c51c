// The level flow: creation and the first frame, then each frame's steps in order (countdown,
// outcome, wave staging, the wave slider, kill badges), and what the spawners report.
#include "board/Board.h"
#include "horde/WallHealth.h"
#include "horde/ZombieSpawner.h"
#include "horde/Zombies.h"
#include "level/GameManager.h"
#include "level/GameManagerParts.h"
#include "platform/Animator.h"
#include "platform/Contract.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"

namespace bc {

using namespace level_parts;

namespace {

bool AtOrBelowZero(float health) { return health <= 0.0f; }  // NaN counts as above

}  // namespace

// ---- Creation and first frame ------------------------------------------------------------

void GameManager::OnCreate() {
  if (In(GetEngine())) {
    GetEngine().Destroy(Object());
    return;
  }
  GetEngine().TakeRole<GameManager>(*this, *this);
  LevelProgress::SetRunning(*this, *this);
}

void GameManager::OnFirstFrame() {
  Engine& e = GetEngine();
  Services& reports = Services::Of(e);
  reports.AnalyticsProgression(ProgressionStatus::start, e.ActiveSceneName());
  reports.PublisherGameStarted(LevelNumber());
  CountdownStart = true;
  gameStart = false;
  board_Script = Ref<Board>(e.FindOne<Board>());
  SetBoardGate(true);
  for (const Ref<SceneObject>& icon : glowIcons)
    if (Animator* a = AnimatorOf(icon)) {
      a->SetBool("default", false);
      a->SetEnabled(false);
    }
  gameEnd = false;
  Show(Lose_UI, false);
  Show(Win_UI, false);
  zombieSpawnersScript.clear();
  for (ZombieSpawner* s : e.FindAll<ZombieSpawner>()) zombieSpawnersScript.emplace_back(s);
  if (wallHealth) Show(Ref<SceneObject>(wallHealth->GetTransform().Child(0)), false);
  for (const auto& s : zombieSpawnersScript) s->MaxWave = MaxWave_Iterations;
  totalWaveTime = waveTime * static_cast<float>(MaxWave_Iterations - 1);
  SetMax_Wave(totalWaveTime);
  if (waveSlider) waveSlider->SetValue(waveCount);
  tempWaveTime = waveTime;
  if (Camera) offsetCamera = Camera->GetTransform().Position();
  for (std::size_t k = 0; k < tickIcons.size(); ++k)
    if (static_cast<int>(k) == i - 1) {
      SetWaveLabel(current_Wave_Iterations_Starting);
      if (k < glowIcons.size())
        if (Animator* a = AnimatorOf(glowIcons[k])) a->SetEnabled(true);
    }
  current_Wave_Iterations = 0;
  current_Wave_Iterations_Starting = 0;
}

// ---- Per frame ---------------------------------------------------------------------------

void GameManager::OnFrame() {
  const float dt = GetEngine().DeltaTime();
  TakeZombieCensus();
  RunCountdown(dt);
  HideHandWhilePressed();
  DecideOutcome();
  RunFinishApproachIfCalm();
  StageWaves(dt);
  RunSliderDelay(dt);
  RunSliderFill(dt);
  ClearAllIfAsked();
  ShowKillFeedback(dt);
}

void GameManager::TakeZombieCensus() { zombieCensus_.Take(GetEngine(), zombieScript); }

void GameManager::RunCountdown(float dt) {
  if (!CountdownStart) return;
  SetBoardGate(false);
  Show(Countdown, true);
  CountdownTimer -= dt;
  if (CountdownTimer > 0.0f) return;
  Show(Countdown, false);
  CountdownStart = false;
  // A level decided during the countdown (its first wave beaten within it) stays shut: the
  // board is not reopened and the hand is not shown over the end screen.
  if (!gameEnd) SetBoardGate(true);
  CountdownTimer = kCountdownSeconds;
  if (!gameStart) {
    gameStart = true;
    if (!gameEnd) Show(TutorialHand, true);
  }
}

void GameManager::HideHandWhilePressed() {
  if (GetEngine().Pointer().primary && gameStart) Show(TutorialHand, false);
}

void GameManager::DecideOutcome() {
  if (wallHealth && AtOrBelowZero(wallHealth->Health)) {
    DecideLoss();
    return;
  }
  if (current_Wave_Iterations >= MaxWave_Iterations && zombieScript.empty() && !gameEnd) {
    endCameraMove = true;
    gameEnd = true;
    SetBoardGate(false);
  }
}

void GameManager::DecideLoss() {
  for (const auto& s : zombieSpawnersScript)
    if (s) s->SetEnabled(false);
  SetBoardGate(false);
  if (gameEnd) return;
  SceneObject* wall = wallHealth->Object();
  Show(Ref<SceneObject>(wall->GetTransform().Child(0)), true);
  if (SceneObject* parent = wall->GetTransform().Parent())
    for (int k = 0; k < kFortPartsLostAtLoss; ++k) Show(Ref<SceneObject>(parent->GetTransform().Child(k)), false);
  gameEnd = true;
  SetBoardGate(false);
  Engine& e = GetEngine();
  Services::Of(e).AnalyticsProgression(ProgressionStatus::fail, e.ActiveSceneName());
  Services::Of(e).PublisherGameFinished(false, kReportedScore, LevelNumber());
  StartRoutine(Failed_UI_EnablingCO());
}

void GameManager::RunFinishApproachIfCalm() {
  if (!board_Script || !board_Script->IsCalm() || board_Script->currentSate != GameState::wait || !endCameraMove) return;
  ApproachFinishLine(GetEngine().DeltaTime());
}

void GameManager::StageWaves(float dt) {
  // The first wave is sent without a release, so it can be beaten (and the second begun) before
  // its settle has run; waiting for the first wave's number then would wait for ever. Its settle
  // stages nothing, so catching up to the wave that has begun loses nothing.
  // The wave caught up to gets its own full settle, not what was left of the first one's.
  if (current_Wave_Iterations_Starting > i) {
    i = current_Wave_Iterations_Starting;
    timer = kWaveStageSeconds;
  }
  const bool boardIdleAndOpen = board_Script && board_Script->IsCalm() && board_Script->currentSate != GameState::wait;
  if (current_Wave_Iterations_Starting == i && !move && boardIdleAndOpen) {
    timer -= dt;
    if (timer <= 0.0f) {
      cameraBounce = false;
      move = false;
      timer = kWaveStageSeconds;
      ++i;
      if (current_Wave_Iterations_Starting != 1) {
        cameraBounce = true;
        move = true;
        sliderOn = true;
      }
    }
  }
  if (move) {
    timer -= dt;
    if (timer <= 0.0f) {
      cameraBounce = false;
      move = false;
      timer = kWaveStageSeconds;
    }
    ScrollScenery(dt);
  }
}

void GameManager::RunSliderDelay(float dt) {
  if (!sliderOn) return;
  sliderTiming -= dt;
  if (sliderTiming > 0.0f) return;
  sliderTiming = kSliderDelaySeconds;
  sliderOn = false;
  sliderStarted = true;
  for (std::size_t k = 0; k < tickIcons.size(); ++k)
    if (static_cast<int>(k) == i - 2 && k < glowIcons.size())
      if (Animator* a = AnimatorOf(glowIcons[k])) a->SetEnabled(true);
}

void GameManager::RunSliderFill(float dt) {
  if (!sliderStarted) return;
  if (waveCount <= waveTime) {
    waveCount += dt;
    if (waveSlider) waveSlider->SetValue(waveCount);
    SetWaveLabel(current_Wave_Iterations_Starting);
    CountdownStart = true;
    return;
  }
  sliderStarted = false;
  spawnReady = true;
  waveTime += tempWaveTime;
  if (board_Script) board_Script->SetEnabled(true);
  SetBoardGate(true);
}

void GameManager::ClearAllIfAsked() {
  if (!killAll) return;
  for (const Ref<Zombies>& z : zombieScript)
    if (z) GetEngine().Destroy(z->Object());
  killAll = false;
}

void GameManager::ShowKillFeedback(float dt) {
  if (!killStart) return;
  killCountTime -= dt;
  if (killCountTime > 0.0f) return;
  killCountTime = kKillWindowSeconds;
  killStart = false;
  const int n = killCount;
  if (TemplateRef badge = BadgeFor(n)) {
    SceneObject* root = Win_UI ? Win_UI->GetTransform().Parent() : nullptr;
    if (root) {
      Engine& e = GetEngine();
      SceneObject* clone = e.Clone(*badge, root->GetTransform().Position(), kIdentity, root);
      e.Destroy(clone, kBadgeLifetime);
    }
  }
  killCount = 0;
}

TemplateRef GameManager::BadgeFor(int kills) const {
  if (kills >= kComboKills) return Combo;
  if (kills >= kMultiKills) return Multi;
  if (kills >= kCoolKills) return Cool;
  return nullptr;
}

// ---- Small helpers -------------------------------------------------------------------------

void GameManager::WaveStarting(std::int32_t wave) {
  ExpectWaveOfThisLevel(wave, "began");
  current_Wave_Iterations_Starting = wave;
}

void GameManager::WaveOut(std::int32_t wave) {
  ExpectWaveOfThisLevel(wave, "sent out");
  current_Wave_Iterations = wave;
}

// The spawners count their waves from 1 to the MaxWave this controller gives them at its start;
// a wave past the last would never end the level, whose win waits for the last wave out.
void GameManager::ExpectWaveOfThisLevel(std::int32_t wave, const char* what) const {
  BC_EXPECT(wave >= 1 && wave <= MaxWave_Iterations,
            "a spawner " + std::string(what) + " wave " + std::to_string(wave) + " of a level of " +
                std::to_string(MaxWave_Iterations) +
                " waves: spawners count waves from 1 up to the MaxWave the level's controller sets");
}

void GameManager::WaveCompleted() {
  for (std::size_t k = 0; k < tickIcons.size(); ++k)
    if (static_cast<int>(k) == current_Wave_Iterations - 1) {
      if (k < glowIcons.size())
        if (Animator* a = AnimatorOf(glowIcons[k])) a->SetBool("default", true);
      Show(tickIcons[k], true);
    }
}

void GameManager::SetMax_Wave(float maxPower) {
  if (!waveSlider) return;
  waveSlider->SetMaxValue(maxPower);
  waveSlider->SetValue(maxPower);
}

void GameManager::SetRemainingWall_Wave(float power) {
  if (waveSlider) waveSlider->SetValue(power);
}


void GameManager::SetBoardGate(bool open) const {
  if (!board_Script) return;
  // A settle cycle still under way opens the gate itself when its last work ends.
  if (open && board_Script->Settling()) return;
  board_Script->currentSate = open ? GameState::move : GameState::wait;
}

void GameManager::SetWaveLabel(int wave) const {
  if (healthText_TM) healthText_TM->text = std::to_string(wave) + "/" + std::to_string(MaxWave_Iterations);
}

std::string GameManager::LevelNumber() const { return std::to_string(GetEngine().ActiveSceneIndex()); }

}  // namespace bc
