// The end screens and the scene navigation their buttons call.
#include "horde/Zombies.h"
#include "level/GameManager.h"
#include "level/GameManagerParts.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/navigation/NavAgent.h"

namespace bc {

using namespace level_parts;

// ---- End screens and scene navigation ------------------------------------------------------

Routine GameManager::Failed_UI_EnablingCO() {
  // DecideLoss starts this once, since it returns early when gameEnd is already set.
  co_await Wait(kEndScreenDelay);
  Show(Lose_UI, true);
  co_await Wait(kHordeStopDelay);
  // The horde stops 1.0 + 1.5 = 2.5 s after the loss. The list is read only now, so zombies that
  // joined the census during the waits are stopped too.
  for (const Ref<Zombies>& z : zombieScript) {
    if (!z) continue;
    z->SetEnabled(false);
    SceneObject* zombie = z->Object();
    if (auto* agent = zombie->GetComponent<NavAgent>()) agent->SetEnabled(false);
    if (SceneObject* model = zombie->GetTransform().Child(0))
      if (auto* anim = model->GetComponent<Animator>()) anim->SetEnabled(false);
  }
}

// ApproachFinishLine starts this on arrival and clears endCameraMove in the same step, which keeps
// it from being started again in the next frame.
Routine GameManager::Win_UI_EnablingCO() {
  co_await Wait(kEndScreenDelay);
  Show(Win_UI, true);
}

void GameManager::RestartScene() {
  Engine& e = GetEngine();
  Services::Of(e).PublisherGameFinished(false, kReportedScore, std::nullopt);
  e.LoadScene(e.ActiveSceneIndex());
  Services::Of(e).AnalyticsProgression(ProgressionStatus::fail, e.ActiveSceneName());
}

void GameManager::NextScene() {
  Engine& e = GetEngine();
  // Reported before the load is asked for, so that the name is that of the level just finished.
  Services::Of(e).AnalyticsProgression(ProgressionStatus::complete, e.ActiveSceneName());
  Services::Of(e).PublisherGameFinished(true, kReportedScore, std::nullopt);
  // After the last level the game starts again from the first.
  const int next = e.ActiveSceneIndex() + 1;
  // With 5 scenes, index 4 gives next = 5, which is not below the count, so scene 0 loads.
  e.LoadScene(next < e.GetSceneList().Count() ? next : 0);
}

void GameManager::RestartFromFirst() {
  Engine& e = GetEngine();
  Services::Of(e).AnalyticsProgression(ProgressionStatus::complete, e.ActiveSceneName());
  Services::Of(e).PublisherGameFinished(true, kReportedScore, std::nullopt);
  e.LoadScene(0);
}

}  // namespace bc
