// Weapon classes in level files: every designer field by name, and launch values the arc refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CaseName.h"
#include "TestSupport.h"
#include "WeaponScene.h"
#include "weapons/Bomb.h"
#include "weapons/ThrowSimulation.h"
#include "weapons/WeaponClasses.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks how weapon components meet level files: which field names the registry exposes, which
// values reach a loaded component and which ones stop a level from loading. The field tests read
// names from the registry through this helper, which registers the classes first because it
// dereferences the lookup at once. The refusal tests put one faulty component into a template and
// match the single error that loading returns, and a last test loads angles just inside the
// limits.
std::vector<std::string> FieldNames(const char* cls) {
  RegisterWeaponClasses();
  std::vector<std::string> names;
  for (const FieldInfo& f : Registry::Get().Find(cls)->fields) names.push_back(f.name);
  return names;
}

TEST(WeaponFields, BombListsEveryFieldInDeclarationOrder) {
  // ElementsAre compares count and order as well as names, so adding, renaming or moving a
  // registered field means editing this list.
  EXPECT_THAT(FieldNames("Bomb"),
              ElementsAre("target", "LaunchAngle", "speed", "tempLocation", "temp", "targetXZPos", "randomAimCircle",
                          "TimeDelay_Tail", "rigid", "initialPosition", "initialRotation", "grounded", "hitForce",
                          "blastRadius", "hitEffect", "effectLength", "missile", "newLOgic", "firingAngle", "gravity",
                          "duration", "myTransform", "YSpeed", "rotateSpeed", "timer", "calculate",
                          "targetDirection", "targetRotation"));
}

TEST(WeaponFields, ThrowSimulationListsEveryFieldInDeclarationOrder) {
  EXPECT_THAT(FieldNames("ThrowSimulation"), ElementsAre("Target", "firingAngle", "gravity", "myTransform", "YSpeed"));
}

TEST(WeaponFields, DeclaredButUnreadFieldsCanBeSetFromALevel) {
  RegisterWeaponClasses();
  Engine engine;
  // No frame is run after loading, so the values checked below are those the loader set, before
  // any update could change them.
  auto scene = LoadLevel(engine, R"({ "objects": [ { "name": "W", "components": [ { "type": "Bomb",
      "LaunchAngle": 30, "speed": 4, "randomAimCircle": 3, "TimeDelay_Tail": 0.5, "hitForce": 250,
      "blastRadius": 2.5, "initialRotation": [0, 90, 0], "targetXZPos": [1, 0, 2] } ] } ] })",
                          "test.json", RegisterWeaponTestClasses);
  ASSERT_NE(scene, nullptr);
  const Bomb* bomb = engine.FindOne<Bomb>();
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->TimeDelay_Tail, 0.5f);
  EXPECT_EQ(bomb->hitForce, 250.0f);
  EXPECT_EQ(bomb->targetXZPos, Vec3(1.0f, 0.0f, 2.0f));
  // The level text leaves this field out, so it shows that an unnamed field keeps its default.
  EXPECT_EQ(bomb->firingAngle, 45.0f);
}

struct RefusedCase {
  // Becomes the test's name suffix through CaseName, so it must be unique in the table and hold
  // only letters, digits or underscores.
  const char* name;
  const char* component;  // the component's JSON
  const char* place;      // where the error points
  const char* what;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedCase; without it a failure would print the struct's raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedAtLoad : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAtLoad, NamesThePlaceAndTheRange) {
  RegisterWeaponClasses();
  const RefusedCase c = GetParam();
  // The component sits in a template that nothing clones, so the error has to come from checking
  // the level and not from running the weapon.
  const auto errors = RefusalErrors(std::string(R"({ "objects": [ { "name": "Goal" } ], "templates": { "W": {
      "components": [ )") + c.component + " ] } } }", "level.json", RegisterWeaponTestClasses);
  // Exactly one error shows that nothing else in the level is at fault, and the assertion guards
  // the errors[0] reads below.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr(std::string("level.json: /templates/W/") + c.place));
  EXPECT_THAT(errors[0], HasSubstr(c.what));
}

// Each row breaks one rule only: the throwers with a bad angle are given "." as their Target so
// that a missing target adds no second error. Both ends of the angle range are refused, so 0 and
// 90 themselves fail.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedAtLoad,
    ::testing::Values(
        RefusedCase{"BombAtZero", R"({ "type": "Bomb", "newLOgic": true, "firingAngle": 0 })", "Bomb.firingAngle",
                    "above 0 and below 90, got 0"},
        RefusedCase{"BombAtNinety", R"({ "type": "Bomb", "newLOgic": true, "firingAngle": 90 })", "Bomb.firingAngle",
                    "above 0 and below 90, got 90"},
        RefusedCase{"BombWithoutGravity", R"({ "type": "Bomb", "gravity": 0 })", "Bomb.gravity", "above 0"},
        RefusedCase{"ThrowerAtZero", R"({ "type": "ThrowSimulation", "Target": ".", "firingAngle": 0 })",
                    "ThrowSimulation.firingAngle", "above 0 and below 90, got 0"},
        RefusedCase{"ThrowerAtNinety", R"({ "type": "ThrowSimulation", "Target": ".", "firingAngle": 90 })",
                    "ThrowSimulation.firingAngle", "above 0 and below 90, got 90"},
        RefusedCase{"ThrowerWithoutTarget", R"({ "type": "ThrowSimulation" })", "ThrowSimulation.Target",
                    "needs the path of the object it flies to"}),
    CaseName());

TEST(AcceptedAtLoad, AnglesInsideTheRange) {
  RegisterWeaponClasses();
  // Parses without an engine, so only the level's checks are exercised; 1 and 89 lie just inside
  // the open range from 0 to 90.
  auto scene = ParseLevel(R"({ "objects": [ { "name": "Goal" },
      { "name": "A", "components": [ { "type": "Bomb", "firingAngle": 1 } ] },
      { "name": "B", "components": [ { "type": "Bomb", "firingAngle": 89 } ] },
      { "name": "C", "components": [ { "type": "ThrowSimulation", "Target": "Goal", "firingAngle": 60 } ] } ] })",
                          "test.json", RegisterWeaponTestClasses);
  EXPECT_NE(scene, nullptr);
}

}  // namespace
}  // namespace bc::test
