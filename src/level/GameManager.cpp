#include "level/GameManager.h"

#include "board/Board.h"
#include "board/Dot.h"
#include "horde/WallHealth.h"
#include "horde/ZombieSpawner.h"
#include "horde/Zombies.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/TextLabel.h"
#include "platform/navigation/NavAgent.h"

namespace bc {

Ref<GameManager> GameManager::Instance;

namespace {

void Show(const Ref<SceneObject>& o, bool shown) {
  if (SceneObject* obj = o.Get()) obj->SetActive(shown);
}

Animator* AnimatorOf(const Ref<SceneObject>& o) { return o ? o->GetComponent<Animator>() : nullptr; }

bool AtOrBelowZero(float health) { return health <= 0.0f; }  // NaN counts as above

}  // namespace

// ---- Creation and first frame ------------------------------------------------------------

void GameManager::OnCreate() {
  if (Instance) {
    GetEngine().Destroy(Object());
    return;
  }
  Instance = Ref<GameManager>(this);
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

void GameManager::TakeZombieCensus() {
  zombieScript.clear();
  GetEngine().VisitClass<Zombies>(false, [&](Zombies& z) {
    zombieScript.emplace_back(&z);
    return true;
  });
}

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
  CountdownTimer = 4.0f;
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
    for (int k = 0; k < 3; ++k) Show(Ref<SceneObject>(parent->GetTransform().Child(k)), false);
  gameEnd = true;
  SetBoardGate(false);
  Engine& e = GetEngine();
  Services::Of(e).AnalyticsProgression(ProgressionStatus::fail, e.ActiveSceneName());
  Services::Of(e).PublisherGameFinished(false, 100.0f, LevelNumber());
  StartRoutine(Failed_UI_EnablingCO());
}

void GameManager::RunFinishApproachIfCalm() {
  if (!board_Script || !BoardIsCalm() || board_Script->currentSate != GameState::wait || !endCameraMove) return;
  ApproachFinishLine(GetEngine().DeltaTime());
}

void GameManager::StageWaves(float dt) {
  // The first wave is sent without a release, so it can be beaten (and the second begun) before
  // its settle has run; waiting for the first wave's number then would wait for ever. Its settle
  // stages nothing, so catching up to the wave that has begun loses nothing.
  // The wave caught up to gets its own full settle, not what was left of the first one's.
  if (current_Wave_Iterations_Starting > i) {
    i = current_Wave_Iterations_Starting;
    timer = 2.0f;
  }
  const bool boardIdleAndOpen = board_Script && BoardIsCalm() && board_Script->currentSate != GameState::wait;
  if (current_Wave_Iterations_Starting == i && !move && boardIdleAndOpen) {
    timer -= dt;
    if (timer <= 0.0f) {
      cameraBounce = false;
      move = false;
      timer = 2.0f;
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
      timer = 2.0f;
    }
    ScrollScenery(dt);
  }
}

void GameManager::RunSliderDelay(float dt) {
  if (!sliderOn) return;
  sliderTiming -= dt;
  if (sliderTiming > 0.0f) return;
  sliderTiming = 2.0f;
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
  killCountTime = 0.8f;
  killStart = false;
  const int n = killCount;
  if (TemplateRef badge = BadgeFor(n)) {
    SceneObject* root = Win_UI ? Win_UI->GetTransform().Parent() : nullptr;
    if (root) {
      Engine& e = GetEngine();
      SceneObject* clone = e.Clone(*badge, root->GetTransform().Position(), kIdentity, root);
      e.Destroy(clone, 0.5);
    }
  }
  killCount = 0;
}

TemplateRef GameManager::BadgeFor(int kills) const {
  if (kills >= 9) return Combo;
  if (kills >= 5) return Multi;
  if (kills >= 1) return Cool;
  return nullptr;
}

// ---- Camera and finish line ----------------------------------------------------------------

void GameManager::ScrollScenery(float dt) {
  if (!BG_Buildings) return;
  Transform& t = BG_Buildings->GetTransform();
  t.SetPosition(t.Position() + GetTransform().Forward() * (-isMoving) * dt);
}

void GameManager::ApproachFinishLine(float dt) {
  cameraBounce = true;
  ScrollScenery(dt);
  if (!finishLine || !finishLineTarget) return;
  Transform& line = finishLine->GetTransform();
  const Vec3 mark = finishLineTarget->GetTransform().Position();
  line.SetPosition(MoveTowards(line.Position(), mark, finishLineSpeed * dt));
  if (Distance(line.Position(), mark) >= 0.5f) return;
  endCameraMove = false;
  finishLineSpeed = 0.0f;
  cameraBounce = false;
  Services::Of(GetEngine()).PublisherGameFinished(true, 100.0f, LevelNumber());
  StartRoutine(Win_UI_EnablingCO());
}

void GameManager::OnAfterFrame() { GlideCamera(GetEngine().DeltaTime()); }

void GameManager::GlideCamera(float dt) {
  Vec3 target = offsetCamera;
  if (cameraBounce) {
    SetBoardGate(false);
    if (board_Script) board_Script->SetEnabled(false);
    target = offsetCamera + offset;
  }
  if (!Camera) return;
  Transform& cam = Camera->GetTransform();
  cam.SetPosition(Lerp(cam.Position(), target, smoothSpeed * dt));
}

// ---- End screens and scene navigation ------------------------------------------------------

Routine GameManager::Failed_UI_EnablingCO() {
  co_await Wait(1.0);
  Show(Lose_UI, true);
  co_await Wait(1.5);
  for (const Ref<Zombies>& z : zombieScript) {
    if (!z) continue;
    z->SetEnabled(false);
    SceneObject* zombie = z->Object();
    if (auto* agent = zombie->GetComponent<NavAgent>()) agent->SetEnabled(false);
    if (SceneObject* model = zombie->GetTransform().Child(0))
      if (auto* anim = model->GetComponent<Animator>()) anim->SetEnabled(false);
  }
}

Routine GameManager::Win_UI_EnablingCO() {
  co_await Wait(1.0);
  Show(Win_UI, true);
}

void GameManager::RestartScene() {
  Engine& e = GetEngine();
  Services::Of(e).PublisherGameFinished(false, 100.0f, std::nullopt);
  e.LoadScene(e.ActiveSceneIndex());
  Services::Of(e).AnalyticsProgression(ProgressionStatus::fail, e.ActiveSceneName());
}

void GameManager::NextScene() {
  Engine& e = GetEngine();
  Services::Of(e).AnalyticsProgression(ProgressionStatus::complete, e.ActiveSceneName());
  Services::Of(e).PublisherGameFinished(true, 100.0f, std::nullopt);
  // After the last level the game starts again from the first.
  const int next = e.ActiveSceneIndex() + 1;
  e.LoadScene(next < e.GetSceneList().Count() ? next : 0);
}

void GameManager::RestartFromFirst() {
  Engine& e = GetEngine();
  Services::Of(e).AnalyticsProgression(ProgressionStatus::complete, e.ActiveSceneName());
  Services::Of(e).PublisherGameFinished(true, 100.0f, std::nullopt);
  e.LoadScene(0);
}

// ---- Small helpers -------------------------------------------------------------------------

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

bool GameManager::BoardIsCalm() const { return !board_Script->MatchesOnBoard() && !board_Script->IsDeadLocked(); }

void GameManager::SetBoardGate(bool open) const {
  if (board_Script) board_Script->currentSate = open ? GameState::move : GameState::wait;
}

void GameManager::SetWaveLabel(int wave) const {
  if (healthText_TM) healthText_TM->text = std::to_string(wave) + "/" + std::to_string(MaxWave_Iterations);
}

std::string GameManager::LevelNumber() const { return std::to_string(GetEngine().ActiveSceneIndex()); }

}  // namespace bc

namespace bc {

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
  c.Field("CountdownTimer", &GameManager::CountdownTimer);
  c.Field("MaxWave_Iterations", &GameManager::MaxWave_Iterations).Min(1);
  c.Field("current_Wave_Iterations", &GameManager::current_Wave_Iterations);
  c.Field("current_Wave_Iterations_Starting", &GameManager::current_Wave_Iterations_Starting);
  c.Field("BG_Buildings", &GameManager::BG_Buildings);
  c.Field("finishLine", &GameManager::finishLine).Required();
  c.Field("i", &GameManager::i);
  c.Field("isMoving", &GameManager::isMoving);
  c.Field("move", &GameManager::move);
  c.Field("timer", &GameManager::timer);
  c.Field("spawnReady", &GameManager::spawnReady);
  c.Field("Camera", &GameManager::Camera).Required();
  c.Field("cameraBounce", &GameManager::cameraBounce);
  c.Field("offset", &GameManager::offset);
  c.Field("offsetCamera", &GameManager::offsetCamera);
  c.Field("smoothSpeed", &GameManager::smoothSpeed);
  c.Field("endCameraMove", &GameManager::endCameraMove);
  c.Field("finishLineSpeed", &GameManager::finishLineSpeed);
  c.Field("finishLineTarget", &GameManager::finishLineTarget).Required();
  c.Field("waveSlider", &GameManager::waveSlider).Required();
  c.Field("totalWaveTime", &GameManager::totalWaveTime);
  c.Field("waveTime", &GameManager::waveTime);
  c.Field("tempWaveTime", &GameManager::tempWaveTime);
  c.Field("waveCount", &GameManager::waveCount);
  c.Field("tickIcons", &GameManager::tickIcons).Required();
  c.Field("glowIcons", &GameManager::glowIcons).Required();
  c.Field("healthText_TM", &GameManager::healthText_TM).Required();
  c.Field("sliderOn", &GameManager::sliderOn);
  c.Field("sliderStarted", &GameManager::sliderStarted);
  c.Field("sliderTiming", &GameManager::sliderTiming);
  c.Field("killStart", &GameManager::killStart);
  c.Field("killCount", &GameManager::killCount);
  c.Field("killCountTime", &GameManager::killCountTime);
  c.Field("Cool", &GameManager::Cool);
  c.Field("Multi", &GameManager::Multi);
  c.Field("Combo", &GameManager::Combo);
  c.Field("killAll", &GameManager::killAll);
  c.Operation("RestartScene", &GameManager::RestartScene);
  c.Operation("NextScene", &GameManager::NextScene);
  c.Operation("RestartFromFirst", &GameManager::RestartFromFirst);
  c.Operation("WaveCompleted", &GameManager::WaveCompleted);
  // One icon of each kind per wave, and at least one wave: a level without waves is never won.
  c.Validate([](const GameManager& g, const ComponentDesc& self, const ObjectDesc&, std::vector<std::string>& problems) {
    if (g.MaxWave_Iterations < 1)
      problems.push_back("MaxWave_Iterations: expected an integer \u2265 1, got " + std::to_string(g.MaxWave_Iterations) +
                         "; a level without waves can never be won");
    const std::size_t ticks = EffectiveValue(self, "tickIcons").list.size();
    const std::size_t glows = EffectiveValue(self, "glowIcons").list.size();
    if (glows < ticks)
      problems.push_back("glowIcons: needs at least as many icons as tickIcons (" + std::to_string(ticks) + "), has " +
                         std::to_string(glows));
    if (ticks < static_cast<std::size_t>(std::max(0, g.MaxWave_Iterations)))
      problems.push_back("tickIcons: needs one icon per wave (" + std::to_string(g.MaxWave_Iterations) + "), has " +
                         std::to_string(ticks));
  });
}

}  // namespace bc
