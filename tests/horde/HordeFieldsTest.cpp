// Every designer field of the horde's classes, by name and in declaration order, so that level
// files may set each of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HordeScene.h"
#include "horde/RagdollChecking.h"
#include "horde/ZombieSpawner.h"
#include "horde/Zombies.h"

namespace bc::test {
namespace {

// Compares the field names registered for the horde's classes with written lists, then loads a
// level that sets such fields and reads them back from the components. Registration comes first in
// both tests, because classes are looked up by name. It also runs again through LoadLevel, so it
// must stand being repeated.
struct FieldsCase {
  const char* name;
  std::vector<std::string> fields;
};

class HordeFields : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(HordeFields, ListedInDeclarationOrder) {
  RegisterHordeTestClasses();
  const ClassInfo* cls = Registry::Get().Find(GetParam().name);
  ASSERT_NE(cls, nullptr);
  std::vector<std::string> names;
  for (const FieldInfo& f : cls->fields) names.push_back(f.name);
  // Comparing whole vectors makes a missing, extra, renamed or moved field fail alike.
  EXPECT_EQ(names, GetParam().fields);
}

// These names are the keys level files use, so their spelling and capitals must match the
// registered ones to the letter. A field added to one of these classes needs its place in the list
// here.
INSTANTIATE_TEST_SUITE_P(
    Classes, HordeFields,
    ::testing::Values(
        FieldsCase{"Zombies",
                   {"lookRadious", "target", "agent", "ragdoll", "attack", "reachedTarget", "totalNoAnimations", "anim"}},
        FieldsCase{"RagdollChecking",
                   {"Root", "rigidbodies", "colliders", "ragdoll", "ragdollVFX_ON", "ragdollEffect", "killCounted"}},
        FieldsCase{"ZombieSpawner",
                   {"board_Script", "zombieScript", "zombies_1", "nextWave", "target", "randomTargets", "totaltargets",
                    "initRange", "finalRange", "WaitTime", "no", "Wave", "MaxWave", "spawning", "noOfTRoops", "temp",
                    "targetXZPos", "randomAimCircle"}},
        FieldsCase{"WallHealth", {"Health", "healthDecreaseSpeed", "healthText", "healthText_TM", "wallHealthSlider"}}),
    RowName());

TEST(HordeDefaults, DeclaredButUnreadFieldsCanBeSetFromALevel) {
  RegisterHordeTestClasses();
  Engine engine;
  // No frame runs after loading, so the checks see what the loader stored, before a component
  // could change it.
  auto scene = LoadLevel(engine, R"({ "templates": { "Splat": {} }, "objects": [
      { "name": "P0" }, { "name": "P1" },
      { "name": "S", "components": [ { "type": "ZombieSpawner", "randomTargets": ["P0", "P1"], "target": "P0",
          "initRange": 1.5, "finalRange": 2.5, "WaitTime": 3, "noOfTRoops": 4 } ] },
      { "name": "Z", "components": [ { "type": "Zombies", "lookRadious": 6, "totalNoAnimations": 2 },
                                     { "type": "RagdollChecking", "killCounted": true, "Root": "Z", "ragdollEffect": "Splat" } ] } ] })",
    "test.json", RegisterHordeTestClasses);
  ASSERT_NE(scene, nullptr);
  const ZombieSpawner& s = *engine.FindOne<ZombieSpawner>();
  // The level gives the name "P0"; the field must hold the object itself.
  EXPECT_EQ(s.target.Get(), engine.FindObject("P0"));
  EXPECT_EQ(s.initRange, 1.5f);
  EXPECT_EQ(s.finalRange, 2.5f);
  EXPECT_EQ(s.WaitTime, 3.0f);
  EXPECT_EQ(s.noOfTRoops, 4);
  // The level leaves this one out, so 10 is the field's default.
  EXPECT_EQ(s.randomAimCircle, 10.0f);
  EXPECT_EQ(engine.FindOne<Zombies>()->lookRadious, 6.0f);
  EXPECT_EQ(engine.FindOne<Zombies>()->totalNoAnimations, 2);
  EXPECT_TRUE(engine.FindOne<RagdollChecking>()->killCounted);
}

}  // namespace
}  // namespace bc::test
