/*
 * Checks the camera that circles behind the title, first as plain geometry through the static
 * EyeAt, then on a real level. The second test registers the classes and reads the scene list
 * before it builds the backdrop, which loads the scene; Turn then moves that scene's camera.
 */
#include "shell/view/TitleBackdrop.h"

#include <gtest/gtest.h>

#include "GameClasses.h"
#include "platform/Camera.h"
#include "platform/SceneList.h"

namespace bc {
namespace {

TEST(TitleBackdrop, CirclesTheBoardOnceInItsTurnAtOneDistance) {
  const Vec3 centre(2.5f, 0.0f, 6.0f);
  const Vec3 start = TitleBackdrop::EyeAt(0.0, centre);
  for (double t : {0.0, 10.0, 33.0, 60.0}) {
    const Vec3 eye = TitleBackdrop::EyeAt(t, centre);
    EXPECT_NEAR(glm::length(Vec3(eye.x - centre.x, 0.0f, eye.z - centre.z)),
                glm::length(Vec3(start.x - centre.x, 0.0f, start.z - centre.z)), 1e-3f);
    EXPECT_GT(eye.y, centre.y) << "it looks down on the scene";
  }
  // Half a turn puts the eye on the far side of the circle, so a camera that stands still or
  // barely moves fails here.
  EXPECT_GT(glm::length(TitleBackdrop::EyeAt(TitleBackdrop::kTurnSeconds / 2, centre) - start), 10.0f);
  EXPECT_LT(glm::length(TitleBackdrop::EyeAt(TitleBackdrop::kTurnSeconds, centre) - start), 1e-3f) << "once round";
}

TEST(TitleBackdrop, ShowsALevelInAnEngineOfItsOwnWithItsCameraTurning) {
  RegisterAllClasses();
  SceneList list;
  std::string error;
  ASSERT_TRUE(SceneList::Read(BARRICADE_SOURCE_DIR "/levels/scenes.json", list, error)) << error;
  TitleBackdrop backdrop(list, 0, 1);
  const Camera* camera = Camera::Main(backdrop.Scene());
  ASSERT_NE(camera, nullptr) << "the level's scene is loaded";
  backdrop.Turn(0.0, 720, 1280);
  const Vec3 a = camera->GetTransform().Position();
  // The size is the same as before, so time alone accounts for the move.
  backdrop.Turn(20.0, 720, 1280);
  const Vec3 b = camera->GetTransform().Position();
  EXPECT_GT(glm::length(a - b), 1.0f) << "the view turns";
  EXPECT_EQ(backdrop.Scene().FrameCount(), 1) << "one frame to lay the board out, and no more however long it turns";
}

}  // namespace
}  // namespace bc
