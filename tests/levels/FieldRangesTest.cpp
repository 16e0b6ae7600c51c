// The ranges of the designer numbers: a value just beyond a field's range is refused with the
// file, the place and why, in one line, and the value at its edge loads. Each row puts one
// component on a small level that loads as it stands and gives one field the two values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The name the level texts are loaded under. The loader's messages begin with it, so the loading
// and the expected text both take it from here and cannot drift apart.
constexpr const char* kFile = "ranges.json";

// What the components with references need; "Holder" carries the component of the row.
constexpr const char* kLevel = R"({
  "objects": [
    { "name": "Label", "components": [ { "type": "TextLabel" } ] },
    { "name": "Bar", "components": [ { "type": "Slider" } ] },
    { "name": "Wall", "components": [ { "type": "WallHealth", "healthText": "Label", "healthText_TM": "Label",
                                         "wallHealthSlider": "Bar" } ] },
    { "name": "Spot" },
    { "name": "Holder", "components": [ { "type": "CLASS", OTHERS "FIELD": VALUE } ] }
  ] })";

// The references a WallHealth row hands over through OTHERS, naming the Label and Bar objects of
// kLevel. The closing comma is needed because the field under test follows straight after it in
// the same JSON object.
constexpr const char* kWallDisplays = R"("healthText": "Label", "healthText_TM": "Label", "wallHealthSlider": "Bar",)";
// The controller's references without MaxWave_Iterations, for the row that tests that field: with
// the field in here too, the component would hold the same key twice. One tick and one glow icon
// are enough for the single wave of that row's edge value, since the loader wants one icon of each
// per wave.
constexpr const char* kControllerObjects =
    R"("wallHealth": "Wall", "Camera": "Spot", "waveSlider": "Bar", "healthText_TM": "Label", "finishLine": "Spot",
       "finishLineTarget": "Spot", "Lose_UI": "Spot", "Win_UI": "Spot", "tickIcons": ["Spot"], "glowIcons": ["Spot"],)";
// The same references with the number of waves fixed at 1, for the rows that test another field of
// the controller. The single icon of each sort then satisfies the loader, and the field under test
// stays the one reason for a refusal.
constexpr const char* kOneWaveController =
    R"("wallHealth": "Wall", "Camera": "Spot", "waveSlider": "Bar", "healthText_TM": "Label", "finishLine": "Spot",
       "finishLineTarget": "Spot", "Lose_UI": "Spot", "Win_UI": "Spot", "tickIcons": ["Spot"], "glowIcons": ["Spot"],
       "MaxWave_Iterations": 1,)";

// One row of the tables below. The values are kept as JSON text and pasted into the level
// unchanged, so one struct serves plain numbers such as -0.5 and vectors such as [1, -1, 1].
struct RangeCase {
  // Becomes the end of the test's name through the lambda of each table, so it must be unique
  // within its table and keep to letters, digits and underscores.
  const char* name;
  // Used twice: as the component's type in the level and as the class in the place the error must
  // name.
  const char* cls;
  // Empty when the component loads with the tested field alone. It must not hold that field
  // itself.
  const char* others;  // the component's other fields, each followed by a comma
  const char* field;
  const char* beyond;  // a value just beyond the range, as the file writes it
  const char* edge;    // the value at the range's edge
  // Leaves out the file and the place, which the test puts together from the other members. It is
  // matched as a substring, so text that follows it in the line does not fail the row.
  const char* error;   // what follows "<file>: /objects/Holder/<class>.<field>: "
};

// Fills the four placeholders of kLevel one after the other. Each pass also runs over what the
// earlier ones put in, so no class, field or reference may contain a later placeholder in
// capitals. For the row bomb_effect_length the last component ends up as type "Bomb" with
// "effectLength": -0.5, and the empty OTHERS leaves nothing but a space.
std::string LevelWith(const RangeCase& c, const char* value) {
  std::string text = kLevel;
  ReplaceAll(text, "CLASS", c.cls);
  ReplaceAll(text, "OTHERS", c.others);
  ReplaceAll(text, "FIELD", c.field);
  ReplaceAll(text, "VALUE", value);
  return text;
}

// Has no state of its own; it ties the one test body to the four tables Weapons, Horde, Controller
// and Platform.
class FieldRange : public ::testing::TestWithParam<RangeCase> {};

// Loads the same level twice, with nothing changed but the value. The second load is what gives
// the first its meaning: as the level is accepted at the edge, the refusal can only come from the
// value beyond it.
TEST_P(FieldRange, RefusesAValueBeyondItWithTheReasonAndTakesItsEdge) {
  const RangeCase& c = GetParam();
  // For the first row this gives "ranges.json: /objects/Holder/Bomb.effectLength: ", the object's
  // path followed by class and field.
  const std::string place = std::string(kFile) + ": /objects/Holder/" + c.cls + "." + c.field + ": ";
  // ElementsAre with one matcher asks for exactly one error. A second line about the same value,
  // or about something the row forgot to supply, fails the test.
  EXPECT_THAT(LevelErrors(LevelWith(c, c.beyond), kFile), ElementsAre(HasSubstr(place + c.error)));
  // Shows that the bound belongs to the range: a check that refused the edge as well would pass
  // the line above and fail here.
  EXPECT_THAT(LevelErrors(LevelWith(c, c.edge), kFile), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, FieldRange,
    ::testing::Values(
        RangeCase{"bomb_effect_length", "Bomb", "", "effectLength", "-0.5", "0",
                  "expected a number \u2265 0, got -0.5; a hit effect cannot live less than no time"},
        RangeCase{"bomb_arc_height", "Bomb", "", "YSpeed", "-1", "0",
                  "expected a number \u2265 0, got -1; below 0 the arc would dip under the ground instead of rising"},
        RangeCase{"thrower_arc_height", "ThrowSimulation", R"("Target": "Spot",)", "YSpeed", "-2", "0",
                  "expected a number \u2265 0, got -2; below 0 the arc would dip under the ground instead of rising"},
        RangeCase{"bullet_speed", "Bullet", "", "speed", "-16", "0",
                  "expected a number \u2265 0, got -16; below 0 the bullet would fly backwards, away from the horde"},
        RangeCase{
            "blast_force", "Explosion", "", "hitForce", "-5", "0",
            "expected a number \u2265 0, got -5; below 0 the blast would pull bodies in instead of pushing them away"},
        RangeCase{"blast_radius", "Explosion", "", "blastRadius", "-1", "0",
                  "expected a number \u2265 0, got -1; a blast of a radius below 0 would reach nothing"}),
    [](const auto& p) { return std::string(p.param.name); });

// The spawner and the wall need references before they load, so their rows fill OTHERS, while
// Zombies loads with its radius alone. Here too 0 is accepted: a disc of radius 0 is a single
// point, and a wall that loses no health is allowed.
INSTANTIATE_TEST_SUITE_P(
    Horde, FieldRange,
    ::testing::Values(RangeCase{"zombie_look_radius", "Zombies", "", "lookRadious", "-4", "0",
                                "expected a number \u2265 0, got -4; a sphere has no radius below 0"},
                      RangeCase{"spawn_disc", "ZombieSpawner", R"("randomTargets": ["Spot"],)", "randomAimCircle", "-2",
                                "0", "expected a number \u2265 0, got -2; a disc has no radius below 0"},
                      RangeCase{"wall_damage", "WallHealth", kWallDisplays, "healthDecreaseSpeed", "-1", "0",
                                "expected a number \u2265 0, got -1; below 0 the zombies at the wall would heal it"}),
    [](const auto& p) { return std::string(p.param.name); });

// The field i is bounded on both sides and so has two rows: 0 is refused and 1 loads, then 3 is
// refused and 2 loads. The last row takes kControllerObjects because it sets MaxWave_Iterations
// itself; the others take the set that fixes it at 1. Whole-number fields answer with "expected an
// integer", the rest with "expected a number", and the rows hold the loader to that difference.
INSTANTIATE_TEST_SUITE_P(
    Controller, FieldRange,
    ::testing::Values(
        RangeCase{"countdown", "GameManager", kOneWaveController, "CountdownTimer", "-1", "0",
                  "expected a number \u2265 0, got -1; a time left cannot be below 0"},
        RangeCase{"settle", "GameManager", kOneWaveController, "timer", "-0.1", "0",
                  "expected a number \u2265 0, got -0.1; a time left cannot be below 0"},
        RangeCase{"slider_delay", "GameManager", kOneWaveController, "sliderTiming", "-2", "0",
                  "expected a number \u2265 0, got -2; a time left cannot be below 0"},
        RangeCase{"kill_window", "GameManager", kOneWaveController, "killCountTime", "-0.8", "0",
                  "expected a number \u2265 0, got -0.8; a time left cannot be below 0"},
        RangeCase{"kills", "GameManager", kOneWaveController, "killCount", "-1", "0",
                  "expected an integer \u2265 0, got -1; kills are counted up from 0"},
        RangeCase{"first_wave_awaited_low", "GameManager", kOneWaveController, "i", "0", "1",
                  "expected an integer \u2265 1 and \u2264 2, got 0; the staging waits first for wave 1"},
        RangeCase{"first_wave_awaited_high", "GameManager", kOneWaveController, "i", "3", "2",
                  "expected an integer \u2265 1 and \u2264 2, got 3; the staging waits first for wave 1 (or 2, "
                  "skipping wave 1's settle, which stages nothing); waiting for a later wave, it would never "
                  "release the second"},
        RangeCase{"camera_glide", "GameManager", kOneWaveController, "smoothSpeed", "-2.5", "0",
                  "expected a number \u2265 0, got -2.5; below 0 the camera would not glide at all, as at 0"},
        RangeCase{"wave_fill", "GameManager", kOneWaveController, "waveTime", "-2", "0",
                  "expected a number \u2265 0, got -2; a fill of the wave bar cannot take less than no time"},
        RangeCase{"waves", "GameManager", kControllerObjects, "MaxWave_Iterations", "0", "1",
                  "expected an integer \u2265 1, got 0; a level without waves would be won at its first frame, "
                  "without a fight"}),
    [](const auto& p) { return std::string(p.param.name); });

// In clip_planes the bound is another field, not a constant: with farClip at 200 a nearClip of 200
// is refused and 199.9 loads, so the two planes may not even coincide. For vectors one bad part
// refuses the whole, and the message repeats all three numbers without spaces: [0.2, 1.5, 0] comes
// back as [0.2,1.5,0]. Some lower bounds lie above 0, such as 0.01 for an agent's radius and
// height, so there 0 itself is refused.
INSTANTIATE_TEST_SUITE_P(
    Platform, FieldRange,
    ::testing::Values(
        RangeCase{"clip_planes", "Camera", R"("farClip": 200,)", "nearClip", "200", "199.9",
                  "the near clip plane at 200 is not nearer than the far one at 200 (farClip); the camera would "
                  "show nothing"},
        RangeCase{"near_clip", "Camera", "", "nearClip", "0.0005", "0.001",
                  "expected a number \u2265 0.001, got 0.0005; the near clip plane lies in front of the camera"},
        RangeCase{"field_of_view", "Camera", "", "fieldOfView", "180", "179",
                  "expected a number \u2265 1 and \u2264 179, got 180; a perspective view is wider than 0\u00b0 and "
                  "narrower than 180\u00b0"},
        RangeCase{"background", "Camera", "", "backgroundColor", "[0.2, 1.5, 0]", "[1, 1, 1]",
                  "expected three numbers [x, y, z] within \u00b11e+06, each \u2265 0 and \u2264 1, got [0.2,1.5,0]; "
                  "a colour's red, green and blue run from 0 to 1"},
        RangeCase{"shape_size", "Shape", "", "size", "[1, -1, 1]", "[0, 0, 0]",
                  "expected three numbers [x, y, z] within \u00b11e+06, each \u2265 0, got [1,-1,1]; a shape has no "
                  "size below 0"},
        RangeCase{"shape_colour", "Shape", "", "color", "[-0.1, 0, 0]", "[0, 0, 0]",
                  "expected three numbers [x, y, z] within \u00b11e+06, each \u2265 0 and \u2264 1, got [-0.1,0,0]; "
                  "a colour's red, green and blue run from 0 to 1"},
        RangeCase{"label_colour", "TextLabel", "", "color", "[2, 0, 0]", "[1, 1, 1]",
                  "expected three numbers [x, y, z] within \u00b11e+06, each \u2265 0 and \u2264 1, got [2,0,0]; a "
                  "colour's red, green and blue run from 0 to 1"},
        RangeCase{"font_size", "TextLabel", "", "fontSize", "0.5", "1",
                  "expected a number \u2265 1, got 0.5; a text is drawn at least a pixel high"},
        RangeCase{"anchor", "CanvasRect", "", "anchorX", "1.5", "1",
                  "expected a number \u2265 0 and \u2264 1, got 1.5; an anchor is a share of the parent's rectangle"},
        RangeCase{"rectangle", "CanvasRect", "", "width", "-1", "0",
                  "expected a number \u2265 0, got -1; a rectangle has no size below 0"},
        RangeCase{
            "walkable_ground", "NavSurface", "", "size", "[10, -0.2, 10]", "[10, 0, 10]",
            "expected three numbers [x, y, z] within \u00b11e+06, each \u2265 0, got [10,-0.2,10]; a box has no size "
            "below 0 (below 0 in y, its walkable top would be its bottom)"},
        RangeCase{"obstacle", "NavObstacle", "", "size", "[-1, 1, 1]", "[0, 1, 1]",
                  "expected three numbers [x, y, z] within \u00b11e+06, each \u2265 0, got [-1,1,1]; a box has no "
                  "size below 0"},
        RangeCase{"agent_speed", "NavAgent", "", "speed", "-1", "0",
                  "expected a number \u2265 0, got -1; a top speed is never below 0"},
        RangeCase{"agent_acceleration", "NavAgent", "", "acceleration", "-8", "0",
                  "expected a number \u2265 0, got -8; below 0 an agent could never get going"},
        RangeCase{"agent_turning", "NavAgent", "", "angularSpeed", "-120", "0",
                  "expected a number \u2265 0, got -120; a turning speed is never below 0"},
        RangeCase{"agent_radius", "NavAgent", "", "radius", "0.005", "0.01",
                  "expected a number \u2265 0.01, got 0.005; an agent takes some room among the others"},
        RangeCase{"agent_height", "NavAgent", "", "height", "0", "0.01",
                  "expected a number \u2265 0.01, got 0; an agent has some height"},
        RangeCase{"agent_stop", "NavAgent", "", "stoppingDistance", "-0.1", "0",
                  "expected a number \u2265 0, got -0.1; a distance is never below 0"},
        RangeCase{"collider_radius", "Collider", "", "radius", "-0.1", "0",
                  "expected a number \u2265 0, got -0.1; a collider has no size below 0"},
        RangeCase{"collider_height", "Collider", "", "height", "-2", "0",
                  "expected a number \u2265 0, got -2; a collider has no size below 0"},
        RangeCase{"mass", "RigidBody", "", "mass", "-1", "0",
                  "expected a number \u2265 0, got -1; a body has no mass below 0"}),
    [](const auto& p) { return std::string(p.param.name); });

// The numbers of the platform's own sections keep the limit of every level number: a section
// reads them as floats, in which 1e300 is infinite. One line each, not a second from the section.
struct SectionCase {
  const char* name;
  // A whole top-level member of the level, key and braces included, with no comma after it; the
  // test adds that.
  const char* beyond;  // the section with a number beyond the limit
  const char* edge;    // the same at the limit
  // Begins with the path of the number. For a vector the path stops at the vector's name and gives
  // no index, as in /physics/gravity.
  const char* error;
};

// Separate from FieldRange because these numbers stand in sections at the top of the level and not
// in a component, so the place in the message has no object or class.
class SectionNumber : public ::testing::TestWithParam<SectionCase> {};

// The count matters as much as the text: a number refused by the general limit must not be
// reported again by the section that would have read it.
TEST_P(SectionNumber, BeyondTheLimitOfEveryLevelNumberIsRefusedOnce) {
  const SectionCase& c = GetParam();
  // The smallest level around a section: the section comes first, then an empty list of objects,
  // so that no component can add an error of its own.
  const auto level = [](const char* section) { return std::string("{ ") + section + R"(, "objects": [] })"; };
  EXPECT_THAT(LevelErrors(level(c.beyond), kFile), ElementsAre(HasSubstr(std::string(kFile) + ": " + c.error)));
  EXPECT_THAT(LevelErrors(level(c.edge), kFile), IsEmpty());
}

// In a vector only the offending number is repeated, unlike the vector fields of components, which
// are shown whole. The numbers come back in the reader's own notation, not as typed: -1e300 as
// -1e+300, and 4e6 as 4000000.0.
INSTANTIATE_TEST_SUITE_P(
    Table, SectionNumber,
    ::testing::Values(SectionCase{"gravity", R"("physics": { "gravity": [0, -1e300, 0] })",
                                  R"("physics": { "gravity": [0, -1e6, 0] })",
                                  "/physics/gravity: expected a number within \u00b11e+06, got -1e+300"},
                      SectionCase{"search_extent", R"("navigation": { "searchExtent": [2, 4e6, 2] })",
                                  R"("navigation": { "searchExtent": [2, 1e6, 2] })",
                                  "/navigation/searchExtent: expected a number within \u00b11e+06, got 4000000.0"},
                      SectionCase{"cell_size", R"("navigation": { "cellSize": 1e300 })",
                                  R"("navigation": { "cellSize": 10 })",
                                  "/navigation/cellSize: expected a number within \u00b11e+06, got 1e+300"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace bc::test
