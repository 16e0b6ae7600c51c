// The "physics" section of level files: layers, which of them meet, gravity, and the checks that
// refuse a bad section or a collider on a layer the level does not name.
#include "PhysicsTestSupport.h"

namespace bc::test {
namespace {

// Builds small levels as JSON text and checks what their physics section does once loaded, or
// which errors it gives. The level text holds a wall and a zombie trigger that overlap: the wall
// starts at z = 9.5 and the capsule reaches 9.3 + 0.4 = 9.7, so only their layers decide whether
// contacts are reported. An empty physics text leaves the section out altogether. One table of
// cases runs loaded levels and reads the contact recorders, another feeds bad text to the error
// check alone, and a few scene tests set layers from code.
std::string Level(const std::string& physics, const std::string& wallLayer = "Default",
                  const std::string& zombieLayer = "Default") {
  return std::string("{ ") + (physics.empty() ? "" : "\"physics\": " + physics + ",") + R"(
    "objects": [
      { "name": "Wall", "tag": "wall", "position": [0, 1, 10],
        "components": [ { "type": "Collider", "size": [10, 2, 1], "layer": ")" + wallLayer + R"(" },
                        { "type": "ContactRecorder" } ] },
      { "name": "Zombie", "tag": "zombie", "position": [0, 0.9, 9.3],
        "components": [ { "type": "Collider", "shape": "capsule", "radius": 0.4, "height": 1.8,
                          "isTrigger": true, "layer": ")" + zombieLayer + R"(" },
                        { "type": "ContactRecorder" } ] }
    ] })";
}

// One row: a physics section, the layers of the two colliders, and whether their overlap must be
// reported.
struct MeetCase {
  const char* name;
  const char* physics;
  const char* wallLayer;
  const char* zombieLayer;
  bool reported;
};

// PhysicsScene is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LayerMatrix : public PhysicsScene, public ::testing::WithParamInterface<MeetCase> {};

TEST_P(LayerMatrix, OnlyLayersThatMeetReportContacts) {
  const MeetCase& c = GetParam();
  const auto scene = LoadLevel(engine, Level(c.physics, c.wallLayer, c.zombieLayer), "level.json", RegisterForTests);
  ASSERT_NE(scene, nullptr);
  // RunSteps counts on this recorder, so it is replaced by one created after the level was loaded.
  clock = engine.CreateObject("Clock")->AddComponent<ContactRecorder>();
  RunSteps(3);
  auto* onWall = engine.FindObject("Wall")->GetComponent<ContactRecorder>();
  auto* onZombie = engine.FindObject("Zombie")->GetComponent<ContactRecorder>();
  // Enter is read on the zombie and stay on the wall, so each case covers both sides of the pair.
  // Enter comes once however long they touch.
  EXPECT_EQ(onZombie->Count("enter"), c.reported ? 1 : 0);
  EXPECT_EQ(onWall->Count("stay"), c.reported ? 3 : 0);
}

// Leaving "meets" out lets all layers meet, while an empty "meets" lets none. Naming a pair under
// either of its layers is enough. "Default" can be used without being listed.
const MeetCase kMeetCases[] = {
    {"NoSection", "", "Default", "Default", true},
    {"LayersWithoutMatrixAllMeet", R"({"layers": ["Wall", "Zombie"]})", "Wall", "Zombie", true},
    {"PairListed", R"({"layers": ["Wall", "Zombie"], "meets": {"Zombie": ["Wall"]}})", "Wall", "Zombie", true},
    {"PairListedTheOtherWay", R"({"layers": ["Wall", "Zombie"], "meets": {"Wall": ["Zombie"]}})", "Wall", "Zombie", true},
    {"PairNotListed", R"({"layers": ["Wall", "Zombie"], "meets": {"Zombie": ["Zombie", "Default"], "Wall": ["Default"]}})",
     "Wall", "Zombie", false},
    {"EmptyMatrix", R"({"layers": ["Wall", "Zombie"], "meets": {}})", "Wall", "Zombie", false},
};
// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Physics, LayerMatrix, ::testing::ValuesIn(kMeetCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsScene, LayersThatDoNotMeetLetABodyFallThrough) {
  std::vector<std::string> problems;
  // Only Default meets Default here, so Ghost meets nothing, not even itself.
  world->Apply(PhysicsSettings::FromSection(R"({"layers": ["Ghost"], "meets": {"Default": ["Default"]}})", problems));
  ASSERT_TRUE(problems.empty());
  SceneObject* ground = Box("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(10.0f, 1.0f, 10.0f));
  SceneObject* ghost = Box("Ghost", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f));
  ghost->GetComponent<Collider>()->SetLayer("Ghost");
  Body(ghost);
  ContactRecorder* onGround = Recorder(ground);
  RunSteps(60);
  EXPECT_EQ(onGround->Count("collision"), 0);
  // The ground fills y from -1 to 0. A box resting on it would have its centre at 0.5; below -1
  // the centre has passed right through.
  EXPECT_LT(ghost->GetTransform().Position().y, -1.0f);
}

TEST_F(PhysicsScene, ColliderOnALayerTheLevelLacksWarnsAndTakesPartOnDefault) {
  SceneObject* wall = Box("Wall", Vec3(0.0f), Vec3(1.0f));
  // The stray covers x from 0 to 1 and the wall -0.5 to 0.5, so they overlap and an enter is due
  // if the stray counts as Default.
  SceneObject* stray = Box("Stray", Vec3(0.5f, 0.0f, 0.0f), Vec3(1.0f), true);
  stray->GetComponent<Collider>()->SetLayer("Nowhere");
  ContactRecorder* onWall = Recorder(wall);
  RunSteps(2);
  EXPECT_EQ(onWall->Count("enter"), 1);
  ASSERT_FALSE(engine.GetLog().Lines().empty());
  // Looks at the last log line only, so nothing may be logged after the warning.
  EXPECT_NE(engine.GetLog().Lines().back().find("names the layer \"Nowhere\""), std::string::npos);
}

TEST_F(PhysicsScene, SectionSetsGravity) {
  const auto scene = LoadLevel(engine, R"({ "physics": {"gravity": [0, 0, 0]},
    "objects": [ { "name": "Ball", "position": [0, 5, 0],
                   "components": [ { "type": "Collider", "shape": "sphere" }, { "type": "RigidBody" } ] } ] })",
                                "level.json", RegisterForTests);
  ASSERT_NE(scene, nullptr);
  clock = engine.CreateObject("Clock")->AddComponent<ContactRecorder>();
  RunSteps(20);
  // Without gravity the ball has no reason to move, so the height is compared to float precision
  // rather than within a tolerance.
  EXPECT_FLOAT_EQ(engine.FindObject("Ball")->GetTransform().Position().y, 5.0f);
}

// The text is a std::string because most rows build it with Level() at start-up; the other members
// point to literals.
struct BadCase {
  const char* name;
  std::string text;
  const char* expected;  // part of the one error line
};

class BadSection : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSection, IsRefusedWithAClearError) {
  const std::vector<std::string> errors = LevelErrors(GetParam().text, "level.json", RegisterForTests);
  // The message is built only when the count is not one: either the list is empty or a second
  // error exists, so errors[1] is in range.
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[1]);
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
  // Searching backwards from position 0 can match only at the start, which makes this a "begins
  // with" check.
  EXPECT_EQ(errors[0].rfind("level.json: ", 0), 0u) << errors[0];
}

// Each text holds exactly one mistake, since the test demands a single error. Indexes in the paths
// count from 0. In the row with too many layers, Default takes one of the 16 places, so "O" at
// index 14 is the sixteenth layer and "P" at index 15 is the first refused. A collider gets an
// index in its path where its object has several, as in the template row.
const BadCase kBadCases[] = {
    {"ColliderOnUnknownLayer", Level(R"({"layers": ["Wall"]})", "Wall", "Zombi"),
     R"(/objects/Zombie/Collider.layer: no layer named "Zombi"; the level's layers are "Default", "Wall")"},
    {"ColliderLayerWithoutSection", Level("", "Wall"), R"(/objects/Wall/Collider.layer: no layer named "Wall")"},
    {"UnknownLayerAsMatrixKey", Level(R"({"layers": ["Wall"], "meets": {"Wal": ["Wall"]}})"),
     R"(/physics/meets/Wal: no layer named "Wal"; the layers are "Default", "Wall")"},
    {"UnknownLayerInMatrixList", Level(R"({"layers": ["Wall"], "meets": {"Wall": ["Default", "Zombie"]}})"),
     R"(/physics/meets/Wall[1]: no layer named "Zombie")"},
    {"LayerNamedTwice", Level(R"({"layers": ["Wall", "Wall"]})"), R"(/physics/layers[1]: the layer "Wall" is named twice)"},
    {"LayerNotAText", Level(R"({"layers": ["Wall", 3]})"), "/physics/layers[1]: expected a layer name"},
    {"MatrixNotAList", Level(R"({"meets": {"Default": "Default"}})"), "/physics/meets/Default: expected a list of layer names"},
    {"UnknownKey", Level(R"({"layer": ["Wall"]})"), R"(/physics/layer: unknown key; the physics section has "gravity", "layers" and "meets")"},
    {"SectionNotAnObject", Level(R"(["Wall"])"), "/physics: expected an object"},
    {"GravityNotAVector", Level(R"({"gravity": -9.81})"), "/physics/gravity: expected three numbers [x, y, z], got -9.81"},
    {"TooManyLayers",
     Level(R"({"layers": ["A","B","C","D","E","F","G","H","I","J","K","L","M","N","O","P"]})"),
     "/physics/layers[15]: too many layers: at most 16"},
    {"TemplateColliderOnUnknownLayer",
     R"({ "templates": { "Zombie": { "children": [ { "name": "Body",
          "components": [ { "type": "Collider" }, { "type": "Collider", "layer": "Zombie" } ] } ] } },
        "objects": [] })",
     R"(/templates/Zombie/Body/Collider[1].layer: no layer named "Zombie")"},
};
INSTANTIATE_TEST_SUITE_P(Physics, BadSection, ::testing::ValuesIn(kBadCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The four are the second "Wall", the unknown key "X", the unknown "Y" in its list and the unknown
// key "spin". The list under a bad key must therefore still be read.
TEST(PhysicsSection, EveryProblemIsListed) {
  const auto errors = LevelErrors(Level(R"({"layers": ["Wall", "Wall"], "meets": {"X": ["Y"]}, "spin": 1})"), "level.json",
                                  RegisterForTests);
  EXPECT_EQ(errors.size(), 4u);
}

// Naming "Default" in the list is allowed and does not count as naming it twice.
TEST(PhysicsSection, GoodSectionLoads) {
  const auto errors = LevelErrors(Level(
      R"({"gravity": [0, -20, 0], "layers": ["Default", "Wall", "Zombie"], "meets": {"Zombie": ["Wall", "Default"]}})",
      "Wall", "Zombie"), "level.json", RegisterForTests);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace bc::test
