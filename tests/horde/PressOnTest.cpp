// A zombie that has come to rest without touching the wall presses on until it does: the walls it
// may press on to, and zombies left beside their point facing sideways, stopped short of the
// wall, or touching it from their point (who never need to).
#include <gtest/gtest.h>

#include "HordeScene.h"
#include "horde/WallColliders.h"
#include "horde/WallHealth.h"
#include "horde/Zombies.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"

namespace bc::test {
namespace {

// Ground up to the wall's middle; the wall's face is at z = 9.7 and the walkable ground the mesh
// keeps off it ends at z = 9.0. The zombie's reach box ends 1.4 m ahead of it and is 0.6 m wide:
// facing the wall from the ground's edge it touches, facing along it it cannot.
constexpr const char* kFieldLevel = R"({
  "templates": {
    "Zombie": { "tag": "zombie", "components": [
        { "type": "Zombies", "totalNoAnimations": 0 },
        { "type": "NavAgent", "speed": 1.1, "acceleration": 6, "angularSpeed": 360, "radius": 0.4,
          "stoppingDistance": 0.1 },
        { "type": "Collider", "size": [0.6, 1.2, 1.2], "center": [0, 0.9, 0.8], "isTrigger": true } ] }
  },
  "objects": [
    { "name": "Field", "components": [ { "type": "NavSurface", "size": [30, 0.2, 20], "center": [0, -0.1, 0] } ] },
    { "name": "Wall", "tag": "wall", "position": [0, 0, 10], "components": [
        { "type": "Collider", "size": [20, 2, 0.6], "center": [0, 1, 0] },
        { "type": "NavObstacle", "size": [20, 2, 0.6], "center": [0, 1, 0] },
        { "type": "WallHealth", "healthText": "Text", "healthText_TM": "Text", "wallHealthSlider": "Bar" } ] },
    { "name": "Tower", "tag": "wall", "position": [12, 0, 10], "components": [
        { "type": "Collider", "size": [2, 2, 2], "center": [0, 1, 0] } ] },
    { "name": "Gate", "tag": "wall", "position": [-12, 0, 10], "components": [
        { "type": "Collider", "enabled": false, "size": [2, 2, 2], "center": [0, 1, 0] }, { "type": "WallHealth", "healthText": "Text", "healthText_TM": "Text", "wallHealthSlider": "Bar" } ] },
    { "name": "Ruin", "tag": "wall", "active": false, "position": [0, 0, 20], "components": [
        { "type": "Collider", "size": [2, 2, 2] }, { "type": "WallHealth", "healthText": "Text", "healthText_TM": "Text", "wallHealthSlider": "Bar" } ] },
    { "name": "Post", "position": [-10, 0, 0], "components": [ { "type": "Collider" },
        { "type": "WallHealth", "healthText": "Text", "healthText_TM": "Text", "wallHealthSlider": "Bar" } ] },
    { "name": "Text", "components": [ { "type": "TextLabel" } ] },
    { "name": "Bar", "components": [ { "type": "Slider", "maxValue": 100 } ] }
  ]
})";

class FieldWithWall : public HordeScene {
 protected:
  void SetUp() override {
    Load(kFieldLevel);
    wall = Find("Wall")->GetComponent<WallHealth>();
  }
  /// A zombie sent to a wall point at `point`, as a spawner sends it, facing `facing`.
  Zombies* Spawn(const Vec3& at, const Vec3& facing, const Vec3& point) {
    SceneObject* o = engine.Clone(TemplateNamed("Zombie"), at, LookRotation(facing));
    SceneObject* target = engine.CreateObject("Wall Point");
    target->GetTransform().SetPosition(point);
    Zombies* z = o->GetComponent<Zombies>();
    z->target = target;
    return z;
  }

  WallHealth* wall = nullptr;
};

// Only the tagged object's own enabled colliders on an active object with WallHealth are wall.
TEST_F(FieldWithWall, TheWallIsTheTaggedColliderThatCarriesTheHealth) {
  const std::vector<const Collider*> walls = WallColliders(engine);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0]->Object()->Name(), "Wall");
  const Collider* tower = Find("Tower")->GetComponent<Collider>();
  EXPECT_EQ(NearestWall({walls[0], tower}, Vec3(12.0f, 0.0f, 5.0f)), tower);
  EXPECT_EQ(NearestWall({walls[0], tower}, Vec3(5.0f, 0.0f, 5.0f)), walls[0]);
  EXPECT_EQ(NearestWall({}, Vec3(0.0f)), nullptr);
  Vec3 onWall;
  EXPECT_FLOAT_EQ(GroundDistance(*walls[0], Vec3(3.0f, 0.0f, 7.0f), &onWall), 2.7f);
  EXPECT_EQ(onWall, Vec3(3.0f, 0.0f, 9.7f)) << "at the height of the point measured from";
}

struct StallCase {
  const char* name;
  Vec3 start, facing, point;
  bool pressesOn;
};
void PrintTo(const StallCase& c, std::ostream* out) { *out << c.name; }

class ComesToRest : public FieldWithWall, public ::testing::WithParamInterface<StallCase> {};

TEST_P(ComesToRest, AndTouchesTheWallInTheEnd) {
  const StallCase& c = GetParam();
  Zombies* z = Spawn(c.start, c.facing, c.point);
  double pressedAt = -1.0;
  float healthWhenPressed = 0.0f;
  while (engine.Now() < 12.0 && !(z->attack && (pressedAt >= 0.0 || !c.pressesOn))) {
    engine.Frame(kFrame60);
    if (z->PressingOn() && pressedAt < 0.0) {
      pressedAt = engine.Now();
      healthWhenPressed = wall->Health;
    }
  }
  ASSERT_TRUE(z->attack) << "still not beating on the wall after 12 s";
  EXPECT_EQ(z->PressingOn(), c.pressesOn);
  if (c.pressesOn) {
    EXPECT_EQ(healthWhenPressed, WallHealth::kStartHealth) << "it pressed on only after resting out of reach";
    RunFor(engine, 0.5);
    EXPECT_LT(wall->Health, WallHealth::kStartHealth);
    EXPECT_TRUE(z->attack) << "facing the wall, it keeps beating on it";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ComesToRest,
    ::testing::Values(
        // Beside its point on the ground's edge, it turns to face the point: along the wall.
        StallCase{"BesideItsPointFacingSideways", Vec3(0.1f, 0, 9), Vec3(-1, 0, 0), Vec3(0, 0, 9), true},
        // Its point stands 2.2 m out from the wall: resting there, its reach ends 0.7 m short.
        StallCase{"StoppedShortOfTheWall", Vec3(3, 0, 3), Vec3(0, 0, 1), Vec3(3, 0, 7.5f), true},
        StallCase{"TouchingFromItsPoint", Vec3(-3, 0, 3), Vec3(0, 0, 1), Vec3(-3, 0, 9), false}),
    RowName());

}  // namespace
}  // namespace bc::test
