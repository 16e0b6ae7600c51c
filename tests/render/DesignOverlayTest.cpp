// The designer overlay: radii read by field name from whatever objects carry them.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "render/DesignOverlay.h"
#include "platform/navigation/NavigationClasses.h"

namespace bc::test {
namespace {

/// A component with design radii of both numeric kinds, and one that is not a radius.
class Lantern : public Behaviour {
 public:
  // The level text overrides this on the two active lanterns (4 and 0); only the inactive one
  // keeps 2.5.
  float glow = 2.5f;
  // No object in the level sets this, so 3 is the radius expected on every active lantern.
  int reach = 3;
  std::string label = "x";
  // The names given here are the keys the level text uses and the part after the dot in an overlay
  // request such as "Lantern.glow".
  static void Describe(ClassBuilder<Lantern>& c) {
    c.Field("glow", &Lantern::glow);
    c.Field("reach", &Lantern::reach);
    c.Field("label", &Lantern::label);
  }
};

// Three carriers, one for each case: a root object, a child with a zero radius, and an inactive
// object that must give no sphere.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Post", "position": [1, 2, 3], "components": [ { "type": "Lantern", "glow": 4 } ] },
  { "name": "Shed", "position": [0, 0, 0], "children": [
      { "name": "Hook", "position": [5, 0, 0], "components": [ { "type": "Lantern", "glow": 0 } ] } ] },
  { "name": "Stored", "active": false, "components": [ { "type": "Lantern" } ] }
] })";

class DesignOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before LoadLevel, which has to resolve the type name "Lantern" in the level text.
    Registry::Get().Add<Lantern>("Lantern");
    scene = LoadLevel(engine, kScene);
    ASSERT_TRUE(scene);
  }
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
};

TEST_F(DesignOverlayTest, DrawsASphereOfTheFieldsRadiusAroundEachActiveCarrier) {
  // Results come in request order, so the glow sphere is at index 0 and the two reach spheres
  // follow, the post's before the hook's.
  const auto spheres = DesignOverlay::Collect(engine, {{"Lantern.glow", Vec3(1, 0, 0)}, {"Lantern.reach", Vec3(0, 1, 0)}});
  // glow: the post's 4 (the hook's 0 draws nothing); reach: 3 on both active lanterns.
  ASSERT_EQ(spheres.size(), 3u);
  EXPECT_EQ(spheres[0].centre, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(spheres[0].radius, 4.0f);
  EXPECT_EQ(spheres[0].color, Vec3(1, 0, 0));
  EXPECT_EQ(spheres[0].field, "Lantern.glow");
  EXPECT_FLOAT_EQ(spheres[1].radius, 3.0f);
  // The hook's parent stands at the origin, so its local and world positions are the same here.
  EXPECT_EQ(spheres[2].centre, Vec3(5, 0, 0));
}

// One request for each reason to skip: an unknown class, an unknown field of a known class, and a
// text field.
TEST_F(DesignOverlayTest, LeavesOutClassesAndFieldsThatDoNotExistAndFieldsThatAreNotNumbers) {
  EXPECT_TRUE(DesignOverlay::Collect(engine, {{"Lamppost.glow", Vec3(1)}, {"Lantern.shine", Vec3(1)},
                                              {"Lantern.label", Vec3(1)}})
                  .empty());
}

TEST_F(DesignOverlayTest, EachSphereIsThreeCirclesOnItsSurface) {
  const auto spheres = DesignOverlay::Collect(engine, {{"Lantern.glow", Vec3(1)}});
  const auto lines = DesignOverlay::Lines(spheres, 12);
  // Three circles of 12 segments with two ends each: 72 vertices. The hook's zero glow adds none,
  // so every vertex below belongs to the post's sphere.
  ASSERT_EQ(lines.size(), 3u * 12u * 2u);
  for (const LineVertex& v : lines) EXPECT_NEAR(Distance(v.position, Vec3(1, 2, 3)), 4.0f, 1e-4f);
}

// The overlay finds the game's radii by name: a renamed field would silently vanish from it.
TEST(DesignOverlayFields, EveryRadiusOfARegisteredClassIsANumber) {
  // With an empty registry each lookup would give null, and the loop would skip every name and
  // pass without checking anything.
  RegisterAllClasses();
  for (const auto& f : DesignOverlay::RadiusFields()) {
    const auto dot = f.name.find('.');
    // Stops the test here, since the substr calls below need a real dot position.
    ASSERT_NE(dot, std::string_view::npos) << f.name;
    const ClassInfo* cls = Registry::Get().Find(f.name.substr(0, dot));
    if (!cls) continue;  // that part of the game is not built
    const FieldInfo* field = cls->FindField(f.name.substr(dot + 1));
    ASSERT_NE(field, nullptr) << f.name << " is no longer a field of its class";
    EXPECT_TRUE(field->kind == FieldKind::real || field->kind == FieldKind::integer) << f.name;
  }
}

TEST(DesignOverlayFields, TheRadiiAreRedWireSpheres) {
  for (const auto& f : DesignOverlay::RadiusFields()) {
    EXPECT_GT(f.color.r, 0.9f) << f.name;
    EXPECT_LT(f.color.g, 0.4f) << f.name;
    EXPECT_LT(f.color.b, 0.4f) << f.name;
  }
}

TEST(DesignOverlayMesh, OutlinesTheWalkableGroundAndNothingWithoutAMesh) {
  RegisterAllClasses();
  Engine engine;
  // Has to run before InstallNavigation, while the engine still lacks the service.
  EXPECT_TRUE(DesignOverlay::NavMeshLines(engine).empty()) << "no navigation service";
  InstallNavigation(engine);
  // The box is 0.2 high about y = -0.1, so its top lies at y = 0; it spans 5 either way in x and 3
  // in z, which the bounds below allow 1 cm beyond.
  auto scene = LoadLevel(engine, R"({ "objects": [
    { "name": "Field", "components": [ { "type": "NavSurface", "size": [10, 0.2, 6], "center": [0, -0.1, 0] } ] } ] })");
  ASSERT_TRUE(scene);
  const auto lines = DesignOverlay::NavMeshLines(engine);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.size() % 2, 0u) << "segments come in pairs of ends";
  for (const LineVertex& v : lines) {
    EXPECT_LE(std::abs(v.position.x), 5.01f);
    EXPECT_LE(std::abs(v.position.z), 3.01f);
    EXPECT_NEAR(v.position.y, 0.03f, 0.1f);
  }
}

}  // namespace
}  // namespace bc::test
