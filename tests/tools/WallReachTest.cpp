// How far ahead a zombie template reaches for the wall: which of its colliders count, and how
// their shape, their place and the scale of the template and of the spawner stretch them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestSupport.h"
#include "tools/WallReach.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"

namespace bc::test {
namespace {

// Builds a level with one zombie template and one wall for each row, then compares what ReachOf
// works out with a distance computed by hand. A row's components are spliced into the level text
// and loaded with physics installed. ReachOf gets the template itself, never a spawned zombie,
// together with the spawner's scale, the wall's collider and the layer settings. Some rows stretch
// the reach along z by shape, place or scale; the others must give no reach at all.
struct ReachCase {
  const char* name;
  std::string zombie;  // the template's root, inside { "tag": "zombie", ... }
  Vec3 spawnerScale;
  bool wallIsTrigger;
  std::optional<float> ahead;  // none: the template has nothing that reaches the wall
};
void PrintTo(const ReachCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kAgent = R"({ "type": "NavAgent", "stoppingDistance": 0.25 })";

class TemplateReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(TemplateReach, IsTheFarEndOfItsTriggersThatMeetTheWall) {
  const ReachCase& c = GetParam();
  const std::string text = R"({
    "physics": { "layers": ["Default", "Wall", "Zombie", "Reach"], "meets": { "Wall": ["Zombie", "Reach"] } },
    "templates": { "Zombie": { "tag": "zombie", )" + c.zombie + R"( } },
    "objects": [ { "name": "Wall", "tag": "wall", "components": [ { "type": "Collider", "layer": "Wall",
                   "isTrigger": )" + (c.wallIsTrigger ? std::string("true") : std::string("false")) + " } ] } ] }";
  Engine engine;
  const PhysicsWorld* physics = InstallPhysics(engine);
  auto scene = LoadLevel(engine, text);
  ASSERT_NE(scene, nullptr);
  const PhysicsSettings& layers = physics->Settings();
  const Collider& wall = *engine.FindObject("Wall")->GetComponent<Collider>();
  const std::optional<ZombieReach> reach = ReachOf(*scene->FindTemplate("Zombie"), c.spawnerScale, wall, layers);
  // Both sides must agree on whether there is a reach before either optional is read; a row that
  // expects none ends at the return below.
  ASSERT_EQ(reach.has_value(), c.ahead.has_value());
  if (!reach) return;
  EXPECT_NEAR(reach->ahead, *c.ahead, 1e-5f);
  // The agent's 0.25 comes back unscaled, also in the rows that scale the template or the spawner.
  EXPECT_FLOAT_EQ(reach->stoppingDistance, 0.25f);
}

// extra goes in front of the components key, so it must end in a comma of its own. The agent is
// always added here, which is why NoAgent writes its components out by hand.
std::string Root(const std::string& colliders, const std::string& extra = "") {
  return extra + R"("components": [ { "type": "Zombies" }, )" + kAgent + ", " + colliders + " ]";
}

// Its far face lies at z 0.8 + 1.2 / 2 = 1.4. A z scale of 2 makes that 2.8, and one of 0.5 makes
// it 0.7.
constexpr const char* kBox =
    R"({ "type": "Collider", "size": [0.6, 1.2, 1.2], "center": [0, 0.9, 0.8], "isTrigger": true, "layer": "Reach" })";
// Solid and centred on the root, so where it counts at all it reaches just its radius.
constexpr const char* kBody = R"({ "type": "Collider", "shape": "capsule", "radius": 0.35, "layer": "Zombie" })";

// The sphere ends at 1 + 0.5 = 1.5. The second box of TheLongerOfTwo ends at 2 + 0.5 = 2.5 and
// beats the 1.4 of the first. The capsule stands upright, so its height of 3 adds nothing forward.
INSTANTIATE_TEST_SUITE_P(
    Rows, TemplateReach,
    ::testing::Values(
        ReachCase{"ABox", Root(kBox), Vec3(1), false, 1.4f},
        ReachCase{"ASphere", Root(R"({ "type": "Collider", "shape": "sphere", "radius": 0.5, "center": [0, 1, 1],
                                       "isTrigger": true, "layer": "Reach" })"), Vec3(1), false, 1.5f},
        ReachCase{"ACapsuleByItsRadius", Root(R"({ "type": "Collider", "shape": "capsule", "radius": 0.4, "height": 3,
                                                   "isTrigger": true, "layer": "Reach" })"), Vec3(1), false, 0.4f},
        ReachCase{"TheLongerOfTwo", Root(std::string(kBox) + R"(, { "type": "Collider", "size": [1, 1, 1], "center": [0, 0, 2],
                                         "isTrigger": true, "layer": "Reach" })"), Vec3(1), false, 2.5f},
        ReachCase{"ScaledTemplate", Root(kBox, R"("scale": [1, 1, 2], )"), Vec3(1), false, 2.8f},
        ReachCase{"ScaledSpawner", Root(kBox), Vec3(1, 1, 0.5f), false, 0.7f},
        ReachCase{"TheSolidBodyOnlyTouches", Root(kBody), Vec3(1), false, std::nullopt},
        ReachCase{"TheSolidBodyAgainstATriggerWall", Root(kBody), Vec3(1), true, 0.35f},
        ReachCase{"ATriggerOnALayerThatMeetsNotTheWall", Root(R"({ "type": "Collider", "isTrigger": true })"), Vec3(1),
                  false, std::nullopt},
        ReachCase{"ASwitchedOffTrigger", Root(R"({ "type": "Collider", "enabled": false, "size": [1, 1, 1],
                                                 "isTrigger": true, "layer": "Reach" })"), Vec3(1), false, std::nullopt},
        // Contacts are told to the behaviours of the collider's own object, not its parent's.
        ReachCase{"ATriggerOnAChild", Root(kBody, R"("children": [ { "name": "Arm", "components": [ )" + std::string(kBox) +
                                                      " ] } ], "), Vec3(1), false, std::nullopt},
        ReachCase{"NoAgent", R"("components": [ { "type": "Zombies" }, )" + std::string(kBox) + " ]", Vec3(1), false,
                  std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace bc::test
