// The camera and the finish line: the scenery scroll between waves, the finish line's approach
// once the last wave is beaten, and the camera's glide after every frame.
#include "board/Board.h"
#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/Services.h"

namespace bc {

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
  if (Distance(line.Position(), mark) >= kFinishReachedDistance) return;
  endCameraMove = false;
  finishLineSpeed = 0.0f;
  cameraBounce = false;
  Services::Of(GetEngine()).PublisherGameFinished(true, kReportedScore, LevelNumber());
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

}  // namespace bc
