// Where the sun's depth map looks: it holds what the camera sees near it, and its texels stay put
// in the world while the camera moves, so shadows do not crawl.
#include "render/SunShadow.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Camera.h"
#include "platform/Engine.h"

namespace bc {
namespace {

constexpr float kReach = 32.0f;
constexpr int kSide = 1024;
const Vec3 kTowardSun = Normalize(Vec3(0.35f, 0.85f, -0.4f));

/// The level's camera: over the board, looking steeply down along +z.
Mat4 CameraAt(Vec3 position, float pitch = 62.0f) {
  Engine engine;
  SceneObject* eye = engine.CreateObject("Camera");
  eye->GetTransform().SetPositionAndRotation(position, glm::angleAxis(glm::radians(pitch), Vec3(1.0f, 0.0f, 0.0f)));
  Camera* camera = eye->AddComponent<Camera>();
  camera->fieldOfView = 106.0f;
  return camera->ProjectionMatrix() * camera->ViewMatrix();
}

bool Inside(const Mat4& sun, Vec3 p) {
  const glm::vec4 c = sun * glm::vec4(p, 1.0f);
  return std::fabs(c.x) <= 1.0f && std::fabs(c.y) <= 1.0f && std::fabs(c.z) <= 1.0f;
}

TEST(SunShadow, HoldsWhatTheCameraSeesNearItAndWhatStandsTowardTheSun) {
  const Vec3 eye(2.5f, 6.8f, 2.4f);
  const Mat4 sun = SunViewProjection(CameraAt(eye), kTowardSun, kReach, kSide);
  const struct {
    const char* what;
    Vec3 at;
    bool inside;
  } cases[] = {
      {"the board under the camera", Vec3(2.5f, 0.0f, 5.0f), true},
      {"a piece's top on the board", Vec3(0.5f, 0.9f, 7.0f), true},
      {"the wall", Vec3(2.5f, 1.0f, 11.0f), true},
      {"a zombie's head at the wall", Vec3(4.0f, 1.8f, 12.0f), true},
      {"the field beyond", Vec3(2.5f, 0.0f, 20.0f), true},
      {"a caster a few metres toward the sun from the field", Vec3(2.5f, 0.0f, 20.0f) + kTowardSun * 6.0f, true},
      {"the far end of the field, past the reach", Vec3(2.5f, 0.0f, 80.0f), false},
  };
  for (const auto& c : cases) EXPECT_EQ(Inside(sun, c.at), c.inside) << c.what;
  const Mat4 lookup = ShadowLookup(sun);
  const glm::vec4 board = lookup * glm::vec4(2.5f, 0.0f, 5.0f, 1.0f);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GE(board[axis], 0.0f);
    EXPECT_LE(board[axis], 1.0f);
  }
}

TEST(SunShadow, ItsTexelsStayPutWhileTheCameraMoves) {
  const Mat4 a = SunViewProjection(CameraAt(Vec3(2.5f, 6.8f, 2.4f)), kTowardSun, kReach, kSide);
  const Mat4 b = SunViewProjection(CameraAt(Vec3(2.53f, 6.81f, 2.37f)), kTowardSun, kReach, kSide);  // a shake
  ASSERT_NEAR(a[0][0], b[0][0], 1e-6f) << "the same size of box";
  // A point of the world falls on the same place within a texel under both: the box moved by whole texels.
  for (const Vec3 p : {Vec3(0.3f, 0.0f, 4.2f), Vec3(3.7f, 1.2f, 9.9f)}) {
    const Vec3 pa(a * glm::vec4(p, 1.0f)), pb(b * glm::vec4(p, 1.0f));
    for (int axis = 0; axis < 2; ++axis) {
      const float texels = (pa[axis] - pb[axis]) * 0.5f * static_cast<float>(kSide);
      EXPECT_NEAR(texels, std::round(texels), 0.02f) << "axis " << axis;
    }
  }
}

}  // namespace
}  // namespace bc
