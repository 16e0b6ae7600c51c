/*
 * Loads one scene into a private engine and runs a single frame of it, then, on each Turn, places
 * its main camera on a circle around a centre fixed at construction.
 */
#include "shell/view/TitleBackdrop.h"

#include <cmath>

#include "GameClasses.h"
#include "board/Board.h"
#include "platform/Camera.h"

namespace bc {

namespace {

constexpr float kDistance = 13.0f;  // metres from the board's middle
constexpr float kHeight = 7.5f;

}  // namespace

TitleBackdrop::TitleBackdrop(const SceneList& scenes, int index, std::uint64_t seed) : engine_(std::make_unique<Engine>(seed)) {
  InstallServices(*engine_);
  engine_->SetSceneList(scenes);
  std::vector<std::string> errors;
  // After a failed load the centre stays at the origin and Turn may find no camera.
  if (!engine_->LoadSceneNow(index, errors)) return;
  engine_->Frame(1.0 / 60.0);  // its first frame lays out the board's pieces
  if (const Board* board = engine_->FindOne<Board>())
    centre_ = (board->CellPosition(0, 0) + board->CellPosition(board->width - 1, board->height - 1)) * 0.5f +
              Vec3(0.0f, 0.0f, 4.0f);  // between the board and the wall, so both show
}

Vec3 TitleBackdrop::EyeAt(double seconds, Vec3 centre) {
  // At 0 seconds the eye is 13 metres from the centre towards -z; a quarter turn later, at 22.5,
  // it is towards +x.
  const double angle = 2.0 * 3.14159265358979 * seconds / kTurnSeconds;
  return centre + Vec3(static_cast<float>(std::sin(angle)) * kDistance, kHeight, -static_cast<float>(std::cos(angle)) * kDistance);
}

void TitleBackdrop::Turn(double seconds, int screenWidth, int screenHeight) {
  engine_->SetScreenSize(screenWidth, screenHeight);
  Camera* camera = Camera::Main(*engine_);
  if (!camera) return;
  const Vec3 eye = EyeAt(seconds, centre_);
  camera->GetTransform().SetPositionAndRotation(eye, LookRotation(centre_ - eye));
}

}  // namespace bc
