// The level checks beyond the loader's: each on a small level that breaks exactly one rule, and
// the same level mended, which passes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestSupport.h"
#include "tools/LevelChecks.h"
#include "platform/SceneList.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A field of walkable ground from z = 0 to z = 30 with a wall of rock across it at z = 15, which a
// gap at the east end lets the horde pass; the spawner stands at the far end.
constexpr const char* kSmallLevel = R"({
  "templates": {
    "A": { "tag": "bomb",   "components": [ { "type": "Dot" } ] },
    "B": { "tag": "bullet", "components": [ { "type": "Dot" } ] },
    "C": { "tag": "rock",   "components": [ { "type": "Dot" } ] },
    "Gun": { "components": [ { "type": "Bullet", "speed": 10 } ] },
    "Boom": { "components": [ { "type": "Bomb" } ] },
    "Flash": { "components": [ { "type": "Demo" } ] },
    "Z": { "tag": "zombie", "components": [ { "type": "Zombies" } ] }
  },
  "objects": [
    { "name": "Field", "position": [0, 0, 15], "components": [ { "type": "NavSurface", "size": [20, 0.2, 30], "center": [0, -0.1, 0] } ] },
    { "name": "Ridge", "position": [-2, 0, 15], "components": [ { "type": "NavObstacle", "size": [RIDGE, 2, 1], "center": [0, 1, 0] } ] },
    { "name": "Board", "components": [ { "type": "Board", "width": 5, "height": 5, "dots": DOTS,
        "Bomb": "Boom", "destroyEffect_Bomb": BOMB_EFFECT, "bullet": BULLET, "destroyEffect_Bullet": "Flash" } ] },
    { "name": "Points", "children": [ { "name": "P1", "position": [-3, 0, 2] }, { "name": "P2", "position": [3, 0, 2] } ] },
    { "name": "Spawner", "position": [0, 0, 27], "components": [ { "type": "ZombieSpawner", "zombies_1": "Z",
        "randomTargets": ["Points/P1", "Points/P2"], "randomAimCircle": CIRCLE } ] },
    { "name": "Menu", "components": [ { "type": "Button", "target": "Charge", "operation": "OPERATION" } ] },
    { "name": "Charge", "components": [ { "type": "Explosion" } ] }
  ]
})";

// The values put into kSmallLevel. The defaults make a level that passes, so a test changes only
// what its rule is about and can expect the lines of that rule and no others.
struct Variant {
  std::string ridge = "14";  // leaves a gap of 3 m at the east end
  // Three entries with three different tags, the fewest kinds a board may have. Kinds are told
  // apart by the template's tag, not by its name.
  std::string dots = R"(["A", "B", "C"])";
  // The quotation marks are part of the value, here and in bullet, so that a test can put a bare
  // null in place of a template's name.
  std::string bombEffect = R"("Flash")";
  std::string bullet = R"("Gun")";
  // With the spawner at z = 27 a disc of radius 2 reaches z = 29, still short of the field's end
  // at 30.
  std::string circle = "2";
  // Without quotation marks of its own, unlike the members above, because kSmallLevel already has
  // them around the placeholder.
  std::string operation = "Detonate";
};

// Builds the level, loads it and returns the lines of the level checks, empty when it passes. The
// placeholders are in capitals so that they do not match keys and names such as "dots", "bullet"
// or "Ridge" in the same text.
std::vector<std::string> Check(const Variant& v) {
  std::string text = kSmallLevel;
  ReplaceAll(text, "RIDGE", v.ridge);
  ReplaceAll(text, "DOTS", v.dots);
  ReplaceAll(text, "BOMB_EFFECT", v.bombEffect);
  ReplaceAll(text, "BULLET", v.bullet);
  ReplaceAll(text, "CIRCLE", v.circle);
  ReplaceAll(text, "OPERATION", v.operation);
  auto scene = ParseLevel(text, "small.json");
  // A level that fails to load must not look like one that passes, so it gives a line of its own.
  // That line fails the tests that expect an empty list as well as those that look for a certain
  // message.
  if (!scene) return {"the level did not load"};
  return CheckLevel(*scene);
}

// The base of the tests below: if the defaults gave a line themselves, the counts expected there
// would be wrong too.
TEST(LevelPlayChecks, AMendedLevelPasses) { EXPECT_THAT(Check(Variant{}), IsEmpty()); }

TEST(LevelPlayChecks, AWallPointBehindAClosedRidgeCannotBeReached) {
  Variant v;
  // Centred at x = -2, the ridge runs from -14 to 10 and covers the field, which runs from -10 to
  // 10. Its east end only just meets the field's edge, so a smaller width would leave a strip of
  // ground open there.
  v.ridge = "24";  // the ridge now spans the whole field
  const auto lines = Check(v);
  // Two lines, as each wall point is reported by itself with its index in randomTargets. ASSERT
  // stops the test here, because reading lines[0] and lines[1] from a shorter list would be
  // undefined.
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_THAT(lines[0], HasSubstr("small.json: /objects/Spawner/ZombieSpawner.randomTargets[0]: wall point /Points/P1"));
  EXPECT_THAT(lines[0], HasSubstr("cannot be reached from the spawn disc"));
  EXPECT_THAT(lines[1], HasSubstr("/objects/Spawner/ZombieSpawner.randomTargets[1]: wall point /Points/P2"));
}

TEST(LevelPlayChecks, ASpawnDiscReachingOffTheGroundIsReported) {
  Variant v;
  v.circle = "6";  // from z = 27 the disc reaches z = 33, past the field's end at 30
  const auto lines = Check(v);
  ASSERT_THAT(lines, SizeIs(1));
  // The point named lies slightly inside the rim, at 27 + 5.9 and not at 27 + 6, so the expected
  // number is 32.9 and not 33.
  EXPECT_THAT(lines[0], HasSubstr("/objects/Spawner/ZombieSpawner.randomAimCircle: the spawn disc reaches a point not on "
                                  "walkable ground: (0.0, 32.9)"));
}

// A radius of 12 from (0, 27) passes x = 10 and x = -10 at the sides and z = 30 at the end, so
// three probes miss the ground. They are gathered in one line with their count and places, while a
// single miss, as in the test above, is worded without a count.
TEST(LevelPlayChecks, ASpawnDiscOffTheGroundInSeveralPlacesIsOneLine) {
  Variant v;
  v.circle = "12";  // past the field's end and both of its sides, not past the wall side
  EXPECT_THAT(Check(v), ElementsAre(HasSubstr("/objects/Spawner/ZombieSpawner.randomAimCircle: the spawn disc reaches "
                                              "3 of its 5 probe points not on walkable ground: (11.8, 27.0), "
                                              "(-11.8, 27.0), (0.0, 38.8)")));
}

TEST(LevelPlayChecks, ABoardOfTwoKindsIsRefused) {
  Variant v;
  // Three entries but two tags: repeating B makes bullets more frequent and adds no kind, so
  // counting the entries would let this level through.
  v.dots = R"(["A", "B", "B"])";
  EXPECT_THAT(Check(v), ElementsAre(HasSubstr("small.json: /objects/Board/Board.dots: the pieces are of 2 kinds "
                                              "(\"bomb\", \"bullet\"); a board needs at least three kinds")));
}

// One level covers both halves of the rule: the bomb keeps its weapon and loses its effect, the
// bullet keeps its effect and loses its weapon. ElementsAre also fixes the order, the bomb's line
// before the bullet's.
TEST(LevelPlayChecks, AWeaponKindNeedsItsWeaponAndItsEffect) {
  Variant v;
  v.bombEffect = "null";
  v.bullet = "null";
  EXPECT_THAT(Check(v),
              ElementsAre(HasSubstr("/objects/Board/Board.destroyEffect_Bomb: the board has bomb pieces but no clearing effect"),
                          HasSubstr("/objects/Board/Board.bullet: the board has bullet pieces but no weapon template")));
}

TEST(LevelPlayChecks, ARockNeedsNoWeapon) {
  Variant v;
  // The rock is listed twice and the level names no weapon or effect for it, yet nothing is
  // reported. The repeated entry does no harm, as three kinds remain.
  v.dots = R"(["A", "C", "C", "B"])";
  EXPECT_THAT(Check(v), IsEmpty());
}

// The name of an operation is not checked while loading: the level loads and CheckLevel then
// refuses it. The message lists what the target does offer, so the right name can be read from it.
TEST(LevelPlayChecks, AButtonMustNameAnOperationOfItsTarget) {
  Variant v;
  v.operation = "NextScene";  // an operation of the level controller, not of the charge
  EXPECT_THAT(Check(v), ElementsAre(HasSubstr("small.json: /objects/Menu/Button.operation: /Charge has no component "
                                              "with the operation \"NextScene\" (its components offer: Detonate)")));
}

// The controller's icons, on a level of two waves without a horde: at least one of each per
// wave, at least as many glow icons as ticks, glow icons with "default". The loader counts them;
// the level checks look at each.
std::vector<std::string> IconErrors(const std::string& ticks, const std::string& glows) {
  // Has no spawner, weapons or buttons, so the rules on the horde, the weapons and the operations
  // have nothing to report. G1 and G2 have the bool "default"; G3 has an Animator too, but only
  // with "lit", so it counts as an icon and still fails the check on each one.
  std::string text = R"({
  "templates": {
    "Red":   { "tag": "red",   "components": [ { "type": "Dot" } ] },
    "Green": { "tag": "green", "components": [ { "type": "Dot" } ] },
    "Blue":  { "tag": "blue",  "components": [ { "type": "Dot" } ] }
  },
  "objects": [
    { "name": "Board", "components": [ { "type": "Board", "width": 4, "height": 4, "dots": ["Red", "Green", "Blue"] } ] },
    { "name": "Cam", "components": [ { "type": "Camera" } ] },
    { "name": "Wall", "components": [ { "type": "WallHealth", "healthText": "Label", "healthText_TM": "Label",
                                         "wallHealthSlider": "Bar" } ] },
    { "name": "Bar", "components": [ { "type": "Slider" } ] },
    { "name": "Label", "components": [ { "type": "TextLabel" } ] },
    { "name": "Line" }, { "name": "Mark" }, { "name": "Lose" }, { "name": "Win" },
    { "name": "T1" }, { "name": "T2" }, { "name": "T3" },
    { "name": "G1", "components": [ { "type": "Animator", "states": ["Dim"], "bools": ["default"] } ] },
    { "name": "G2", "components": [ { "type": "Animator", "states": ["Dim"], "bools": ["default"] } ] },
    { "name": "G3", "components": [ { "type": "Animator", "states": ["Dim"], "bools": ["lit"] } ] },
    { "name": "Controller", "components": [ { "type": "GameManager", "MaxWave_Iterations": 2,
      "wallHealth": "Wall", "Camera": "Cam", "waveSlider": "Bar", "healthText_TM": "Label", "finishLine": "Line",
      "finishLineTarget": "Mark", "Lose_UI": "Lose", "Win_UI": "Win", "tickIcons": TICKS, "glowIcons": GLOWS } ] }
  ] })";
  ReplaceAll(text, "TICKS", ticks);
  ReplaceAll(text, "GLOWS", glows);
  // The loader goes first, and its errors are returned at once: a list of icons that is too short
  // ends here. Only a level that loads without errors goes on to CheckLevel, which is where a glow
  // icon such as G3 is found.
  std::vector<std::string> errors = LevelErrors(text, "icons.json");
  if (!errors.empty()) return errors;
  auto scene = ParseLevel(text, "icons.json");
  // As in Check, a failed load gives a line, so it cannot be taken for a pass.
  return scene ? CheckLevel(*scene) : std::vector<std::string>{"the level did not load"};
}

struct IconCase {
  const char* name;
  const char* ticks;
  const char* glows;
  const char* error;  // "" when the level passes
};

class ControllerIcons : public ::testing::TestWithParam<IconCase> {};

// Runs both ways: a row with an empty error must give no lines at all, and a row with a message
// must give exactly that one.
TEST_P(ControllerIcons, AreAtLeastOnePerWaveAndGlowIconsCanLight) {
  const IconCase& c = GetParam();
  const auto errors = IconErrors(c.ticks, c.glows);
  // Looks at the first character because error is a plain pointer; comparing it with "" would
  // compare addresses and not text.
  if (*c.error == '\0') {
    EXPECT_THAT(errors, IsEmpty());
  } else {
    EXPECT_THAT(errors, ElementsAre(HasSubstr(c.error)));
  }
}

// The level has two waves, so two of each is the least that passes. Glow icons are measured
// against the ticks as well: two would do for the waves but not beside three ticks. G1 may appear
// twice, as the entries are counted and not the different objects. In the last row the index [1]
// points at G3, the second entry.
INSTANTIATE_TEST_SUITE_P(
    Table, ControllerIcons,
    ::testing::Values(
        IconCase{"one_of_each_per_wave", R"(["T1", "T2"])", R"(["G1", "G2"])", ""},
        IconCase{"more_of_each_than_waves", R"(["T1", "T2", "T3"])", R"(["G1", "G2", "G1"])", ""},
        IconCase{"more_glows_than_ticks", R"(["T1", "T2"])", R"(["G1", "G2", "G1"])", ""},
        IconCase{"fewer_ticks_than_waves", R"(["T1"])", R"(["G1", "G2"])",
                 "icons.json: /objects/Controller/GameManager.tickIcons: needs one icon per wave (2), has 1"},
        IconCase{"fewer_glows_than_ticks", R"(["T1", "T2", "T3"])", R"(["G1", "G2"])",
                 "icons.json: /objects/Controller/GameManager.glowIcons: needs at least as many icons as tickIcons (3), has 2"},
        IconCase{"glow_without_default", R"(["T1", "T2"])", R"(["G1", "G3"])",
                 "icons.json: /objects/Controller/GameManager.glowIcons[1]: /G3 has no Animator with the bool \"default\""}),
    [](const auto& p) { return std::string(p.param.name); });

// run and play check every level they load, not only the first: a later scene that fails the
// checks does not start, and the scene before it plays on.
TEST(EveryLoadChecked, ALaterSceneThatFailsTheChecksIsRefusedAndWarningsArePrinted) {
  RegisterAllClasses();
  const std::string dir = std::string(BARRICADE_SOURCE_DIR) + "/tests/";
  Engine engine;
  std::ostringstream warnings;
  // Set up before the first load so that scene 0 is checked too. Warnings go to this stream and
  // errors to the list given to LoadSceneNow, which lets the test tell the two apart.
  CheckEveryLoad(engine, warnings);
  // The order matters, as the scenes are loaded below by their index: 0 passes, 1 breaks a rule, 2
  // only earns a warning.
  engine.SetSceneList(SceneList(std::vector<SceneEntry>{{"Small", dir + "scenes/small.json"},
                                                        {"Two kinds", dir + "levels_bad/board_two_kinds.json"},
                                                        {"No troops", dir + "levels_bad/warn_no_troops.json"}}));
  std::vector<std::string> errors;
  // An ASSERT, because the refusal below is judged by whether this scene stays the active one.
  ASSERT_TRUE(engine.LoadSceneNow(0, errors)) << ::testing::PrintToString(errors);
  EXPECT_FALSE(engine.LoadSceneNow(1, errors));
  EXPECT_THAT(errors, ElementsAre(HasSubstr("/objects/Board/Board.dots: the pieces are of 2 kinds")));
  EXPECT_EQ(engine.ActiveSceneIndex(), 0);
  // The list still holds the refusal of scene 1. Emptied, it shows only the errors of scene 2 if
  // that load should fail.
  errors.clear();
  // A warning does not stop a scene: it loads, and the text is found in the stream afterwards.
  EXPECT_TRUE(engine.LoadSceneNow(2, errors)) << ::testing::PrintToString(errors);
  EXPECT_THAT(warnings.str(), HasSubstr("warning: 0 zombies per wave"));
}

}  // namespace
}  // namespace bc::test
