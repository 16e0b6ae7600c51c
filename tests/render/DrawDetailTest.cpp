// What the scene leaves out and how coarsely it draws small round shapes: a ball that reaches
// into the view is never dropped, and the mesh steps down only as a shape shrinks on the screen.
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "render/DrawDetail.h"

namespace bc::test {
namespace {

struct BallCase {
  std::string name;
  Vec3 centre;
  float radius;
  bool seen;
};

void PrintTo(const BallCase& c, std::ostream* os) { *os << c.name; }

class ViewVolumeOfCamera : public ::testing::TestWithParam<BallCase> {};

// The camera at the origin looking along +z, 60 degrees high: at 10 ahead the view's top edge is
// 5.77 up, and a ball centred 6.5 up lies 0.63 outside the top plane.
TEST_P(ViewVolumeOfCamera, DropsOnlyBallsWhollyOutside) {
  Engine engine;
  SceneObject* eye = engine.CreateObject("Camera");
  Camera* camera = eye->AddComponent<Camera>();
  camera->fieldOfView = 60.0f;
  const ViewVolume volume(camera->ProjectionMatrix() * camera->ViewMatrix());
  EXPECT_EQ(volume.Sees(GetParam().centre, GetParam().radius), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Balls, ViewVolumeOfCamera,
    ::testing::Values(BallCase{"ahead", Vec3(0, 0, 10), 0.5f, true},
                      BallCase{"behind_the_eye", Vec3(0, 0, -10), 0.5f, false},
                      BallCase{"far_to_the_side", Vec3(100, 0, 10), 0.5f, false},
                      BallCase{"reaching_over_the_top_edge", Vec3(0, 6.5f, 10), 1.0f, true},
                      BallCase{"just_above_the_top_edge", Vec3(0, 6.5f, 10), 0.3f, false},
                      BallCase{"around_the_eye", Vec3(0, 0, 0), 2.0f, true},
                      BallCase{"beyond_the_far_clip", Vec3(0, 0, 5000), 1.0f, false}),
    [](const ::testing::TestParamInfo<BallCase>& c) { return c.param.name; });

TEST(DetailFor, StepsDownAsTheShapeShrinksOnTheScreen) {
  struct Case {
    float pixels;
    Detail detail;
  };
  const Case cases[] = {{400.0f, Detail::full},  {kFullPixels, Detail::full},     {kFullPixels - 0.1f, Detail::medium},
                        {kMediumPixels, Detail::medium}, {kMediumPixels - 0.1f, Detail::low}, {kLowPixels, Detail::low},
                        {kLowPixels - 0.1f, Detail::least}, {0.0f, Detail::least}};
  for (const Case& c : cases) EXPECT_EQ(DetailFor(c.pixels), c.detail) << c.pixels << " pixels";
}

TEST(ExtentOf, HoldsTheScaledTurnedAndMovedUnitCube) {
  const Mat4 model = glm::scale(glm::rotate(glm::translate(Mat4(1.0f), Vec3(5, 1, 2)), 0.7f, Vec3(0, 1, 0)),
                                Vec3(2.0f, 0.5f, 1.0f));
  const ModelExtent extent = ExtentOf(model);
  EXPECT_FLOAT_EQ(extent.width, 2.0f);
  // Every corner of the unit cube lies within the radius of the model's origin, one exactly on it.
  float farthest = 0.0f;
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
    farthest = std::max(farthest, glm::length(Vec3(model * glm::vec4(local, 1.0f)) - Vec3(model[3])));
  }
  EXPECT_NEAR(extent.radius, farthest, 1e-5f);
}

}  // namespace
}  // namespace bc::test
