// What a frame draws: shapes grouped by unit mesh, placed by their objects, sized, offset and
// posed by the animators above them.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Animator.h"
#include "platform/Shape.h"
#include "render/ShapeCollector.h"

namespace bc::test {
namespace {

// The tests lean on this layout: Walker comes last, so its head is the last sphere collected, and
// at z 10 it is the one sphere beyond z 9. The capsule adds a cylinder and two spheres to the
// counts.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Crate", "position": [2, 0, 3], "components": [
      { "type": "Shape", "kind": "box", "size": [1, 2, 3], "offset": [0, 1, 0], "color": [0.1, 0.2, 0.3] } ] },
  { "name": "Pill", "position": [-1, 0, 0], "components": [
      { "type": "Shape", "kind": "capsule", "size": [0.5, 2, 0.5] } ] },
  { "name": "Ball", "components": [ { "type": "Shape", "kind": "sphere" } ] },
  { "name": "Hidden", "active": false, "components": [ { "type": "Shape", "kind": "cone" } ] },
  { "name": "Ground", "components": [ { "type": "Shape", "kind": "plane", "size": [10, 5, 20] } ] },
  { "name": "Walker", "position": [0, 0, 10], "children": [ { "name": "Model",
      "components": [ { "type": "Animator", "states": ["Walk"] } ],
      "children": [ { "name": "Head", "position": [0, 2, 0], "components": [ { "type": "Shape", "kind": "sphere" } ] } ] } ] }
] })";

class ShapeCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = LoadLevel(engine, kScene);
    ASSERT_TRUE(scene);
  }
  Vec3 Centre(const ShapeInstance& i) const { return Vec3(i.model[3]); }
  // Declared before the engine and so destroyed after it.
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
  ShapeCollector shapes;
};

TEST_F(ShapeCollectorTest, GroupsShapesByUnitMeshAndLeavesOutHiddenOnes) {
  shapes.Collect(engine);
  EXPECT_EQ(shapes.Instances(MeshKind::box).size(), 1u);
  EXPECT_EQ(shapes.Instances(MeshKind::sphere).size(), 4u);  // the ball, the head, the capsule's ends
  EXPECT_EQ(shapes.Instances(MeshKind::cylinder).size(), 1u);
  EXPECT_EQ(shapes.Instances(MeshKind::cone).size(), 0u);
  EXPECT_EQ(shapes.Instances(MeshKind::plane).size(), 1u);
  // Two separate switches are tried: an object's active flag brings its cone in, a component's
  // enabled flag takes the ball out.
  engine.FindObject("Hidden")->SetActive(true);
  engine.FindObject("Ball")->GetComponent<Shape>()->SetEnabled(false);
  shapes.Collect(engine);
  EXPECT_EQ(shapes.Instances(MeshKind::cone).size(), 1u);
  EXPECT_EQ(shapes.Instances(MeshKind::sphere).size(), 3u);
  // One box, three spheres, one cylinder, one cone and one plane; shapes left over from the first
  // Collect would make it more.
  EXPECT_EQ(shapes.Total(), 7u);
}

// The direction has to be of unit length, since the tip check expects a dot product of 1 with it.
struct ArrowCase {
  const char* state;
  Vec3 direction;
};

class SwipeArrow : public ::testing::TestWithParam<ArrowCase> {};

// The tutorial hand's arrow: a shaft and a head, lying where the hand rests (not following its
// slide), the head further along the swipe than the shaft.
TEST_P(SwipeArrow, LiesUnderTheHandAndPointsTheWayItSwipes) {
  Engine engine;
  auto scene = LoadLevel(engine, R"({ "objects": [ { "name": "Hand", "position": [2, 1.3, 3], "components": [
      { "type": "Animator", "states": ["Idle", "Hand_up", "Hand_down", "Hand_left", "Hand_right"] } ] } ] })");
  ASSERT_TRUE(scene);
  ShapeCollector shapes;
  shapes.Collect(engine);
  EXPECT_EQ(shapes.Total(), 0u) << "no arrow while the hand idles";
  engine.FindObject("Hand")->GetComponent<Animator>()->Play(GetParam().state);
  engine.Frame(0.3);
  shapes.Collect(engine);
  ASSERT_EQ(shapes.Instances(MeshKind::box).size(), 1u);
  ASSERT_EQ(shapes.Instances(MeshKind::cone).size(), 1u);
  // The hand's position as authored in the scene above; shaft and head are measured from it, so
  // their dot products with the direction are distances along the swipe.
  const Vec3 rest(2.0f, 1.3f, 3.0f);
  const Vec3 shaft = Vec3(shapes.Instances(MeshKind::box)[0].model[3]) - rest;
  const Vec3 head = Vec3(shapes.Instances(MeshKind::cone)[0].model[3]) - rest;
  const Vec3 d = GetParam().direction;
  EXPECT_GT(glm::dot(shaft, d), 0.0f);
  EXPECT_GT(glm::dot(head, d), glm::dot(shaft, d));
  EXPECT_LT(shaft.y, 0.0f) << "below the hand";
  // The cone's tip (+y of its mesh) points along the swipe.
  const Vec3 tip = glm::normalize(Vec3(shapes.Instances(MeshKind::cone)[0].model * glm::vec4(0, 1, 0, 0)));
  // Both vectors are of unit length, so 1 means the same way; a cone turned backwards would give
  // -1.
  EXPECT_NEAR(glm::dot(tip, d), 1.0f, 1e-4f);
}

// The state's name becomes the test's suffix, as in Hand_up; gtest needs these names unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tutorial, SwipeArrow,
                         ::testing::Values(ArrowCase{"Hand_up", kForward}, ArrowCase{"Hand_down", -kForward},
                                           ArrowCase{"Hand_left", -kRight}, ArrowCase{"Hand_right", kRight}),
                         [](const ::testing::TestParamInfo<ArrowCase>& p) { return std::string(p.param.state); });

TEST_F(ShapeCollectorTest, APickedUpObjectIsDrawnRaisedAndLargerWithItsChildrenAndNothingElse) {
  const SceneObject* walker = engine.FindObject("Walker");
  ASSERT_TRUE(walker);
  shapes.Collect(engine);
  const Vec3 crate = Centre(shapes.Instances(MeshKind::box)[0]);
  // Kept as a copy, because the next Collect fills the same collector again and a reference would
  // not hold the old placement.
  const ShapeInstance headBefore = shapes.Instances(MeshKind::sphere).back();
  shapes.Collect(engine, walker);
  const ShapeInstance& head = shapes.Instances(MeshKind::sphere).back();
  const Vec3 rise = Centre(head) - Centre(headBefore);
  // The head stands straight above the walker, 2 up with no sideways offset, so growing about the
  // walker's origin moves it up and not aside.
  EXPECT_NEAR(rise.x, 0.0f, 1e-4f);
  EXPECT_GT(rise.y, ShapeCollector::kPickUpLift);  // lifted, and its height above the walker grown
  // The length of the model's first column is its scale along x, whichever way the shape is
  // turned.
  EXPECT_NEAR(glm::length(Vec3(head.model[0])), glm::length(Vec3(headBefore.model[0])) * ShapeCollector::kPickUpScale,
              1e-4f);
  // The crate is not below the walker, so it must stay exactly where it was.
  EXPECT_EQ(Centre(shapes.Instances(MeshKind::box)[0]), crate);
  shapes.Collect(engine);
  EXPECT_EQ(Centre(shapes.Instances(MeshKind::sphere).back()), Centre(headBefore)) << "put down again";
}

TEST_F(ShapeCollectorTest, PlacesAShapeAtItsObjectMovedByItsOffsetAndScaledByItsSize) {
  shapes.Collect(engine);
  const ShapeInstance& crate = shapes.Instances(MeshKind::box)[0];
  // The object's (2, 0, 3) plus the shape's offset (0, 1, 0).
  EXPECT_EQ(Centre(crate), Vec3(2, 1, 3));
  // A corner of the unit box lies half a unit from its centre, so size (1, 2, 3) puts it at (2 +
  // 0.5, 1 + 1, 3 + 1.5).
  EXPECT_EQ(Vec3(crate.model * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)), Vec3(2.5f, 2.0f, 4.5f));
  EXPECT_EQ(crate.color, Vec3(0.1f, 0.2f, 0.3f));
}

TEST_F(ShapeCollectorTest, APlaneIsFlatWhateverItsHeight) {
  shapes.Collect(engine);
  const Mat4& m = shapes.Instances(MeshKind::plane)[0].model;
  // The unit plane's corner at half a unit is scaled by 10 and 20 along x and z, giving 5 and 10.
  EXPECT_EQ(Vec3(m * glm::vec4(0.5f, 0.0f, 0.5f, 1.0f)), Vec3(5, 0, 10));
}

TEST_F(ShapeCollectorTest, ACapsuleIsACylinderBetweenTwoRoundEndsAsWideAsItIs) {
  shapes.Collect(engine);
  const ShapeInstance& middle = shapes.Instances(MeshKind::cylinder)[0];
  EXPECT_EQ(Centre(middle), Vec3(-1, 0, 0));
  // The ends are 0.5 high and centred on the cylinder's rims at 0.75 up and down, so each reaches
  // 0.25 further and the whole is 2 tall again.
  EXPECT_FLOAT_EQ(middle.model[1][1], 1.5f);  // 2 tall minus one end's height
  std::vector<Vec3> ends;
  // The ends are told from the ball and the head by their width; 0.5 is exact in binary, so
  // comparing with == works.
  for (const auto& s : shapes.Instances(MeshKind::sphere))
    if (s.model[0][0] == 0.5f) ends.push_back(Centre(s));
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0], Vec3(-1, 0.75f, 0));
  EXPECT_EQ(ends[1], Vec3(-1, -0.75f, 0));
}

TEST_F(ShapeCollectorTest, AnAnimatorPosesEverythingBelowItByItsState) {
  // Collects anew on each call, so it reads the pose of the moment, and finds the head by its
  // place rather than by its index.
  auto headY = [&] {
    shapes.Collect(engine);
    for (const auto& s : shapes.Instances(MeshKind::sphere))
      if (Centre(s).z > 9.0f) return Centre(s).y;
    ADD_FAILURE() << "no head";
    return 0.0f;
  };
  const float atRest = headY();  // no time in the walk yet: no bob
  EXPECT_FLOAT_EQ(atRest, 2.0f);
  // One bob takes 1 / 1.6 = 0.625 s, a quarter of it about 0.156 s.
  RunFor(engine, 0.15);  // a quarter of the 1.6 Hz bob
  EXPECT_GT(headY(), atRest + 0.05f);
  // No time passes between the two readings, so a pose dropped or restarted by the unknown name
  // would show as the head back at 2.
  engine.FindObject("Walker/Model")->GetComponent<Animator>()->Play("Standing");  // unknown: stays walking
  EXPECT_GT(headY(), atRest + 0.05f);
}

}  // namespace
}  // namespace bc::test
