// Where wall points may stand: a zombie that comes to rest by its point must touch the wall with
// its reach trigger. Each row moves the point, the wall or the zombie's reach in a small level
// that otherwise passes every check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "tools/LevelChecks.h"

namespace bc::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Matcher;

// Ground from z = -10 to the wall's middle at z = 10; the wall runs from x = -10 to 10 with its face
// at z = 9.7. Keeping its margin off the wall on its grid of cells, the navigation mesh's walkable
// ground ends at z = 9.0, 0.7 m before the face. The walker comes to rest up to 0.1 m (its stopping
// distance) short of its path's end, and its reach box ends 1.4 m ahead of it.
constexpr const char* kLevel = R"({
  "physics": { "layers": ["Default", "Wall", "Zombie", "Reach"], "meets": { "Wall": ["Zombie", "Reach"] } },
  "templates": {
    "Red":   { "tag": "red",   "components": [ { "type": "Dot" } ] },
    "Green": { "tag": "green", "components": [ { "type": "Dot" } ] },
    "Blue":  { "tag": "blue",  "components": [ { "type": "Dot" } ] },
    "Walker": { "tag": "zombie", "scale": WALKER_SCALE, "components": [ { "type": "Zombies", "totalNoAnimations": 0 },
        { "type": "NavAgent", "speed": 1.5, "radius": 0.4, "stoppingDistance": 0.1 },
        { "type": "Collider", "shape": "capsule", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0], "layer": "Zombie" },
        { "type": "Collider", "size": [0.6, 1.2, REACH_LENGTH], "center": [0, 0.9, REACH_CENTRE], "isTrigger": true,
          "layer": "REACH_LAYER" } ] }
  },
  "objects": [
    { "name": "Field", "components": [ { "type": "NavSurface", "size": [30, 0.2, 20], "center": [0, -0.1, 0] } ] },
    { "name": "Board", "components": [ { "type": "Board", "isAutomaticGeneration": true, "width": 4, "height": 4,
                                         "dots": ["Red", "Green", "Blue"] } ] },
    { "name": "Fort", "position": [0, 0, 10], "rotation": [0, WALL_TURN, 0], "children": [
        { "name": "Wall", "tag": "wall", "components": [
            { "type": "Collider", "size": [20, 2, 0.6], "center": [0, 1, 0], "layer": "Wall" },
            { "type": "NavObstacle", "size": [20, 2, 0.6], "center": [0, 1, 0] },
            { "type": "WallHealth", "healthText": "Label", "healthText_TM": "Label", "wallHealthSlider": "Bar" } ] } ] },
    { "name": "Bar", "components": [ { "type": "Slider" } ] },
    { "name": "Label", "components": [ { "type": "TextLabel" } ] },
    { "name": "Points", "children": [ { "name": "P1", "position": POINT }, { "name": "P2", "position": [4, 0, 9] } ] },
    { "name": "Spawner", "position": [0, 0, -6], "components": [ { "type": "ZombieSpawner", "zombies_1": "Walker",
        "randomTargets": ["Points/P1", "Points/P2"], "noOfTRoops": 2, "randomAimCircle": 1 } ] }
  ]
})";

struct Layout {
  const char* name;
  std::string point = "[0, 0, 9]";  // on the ground's edge
  std::string reachLength = "1.2";
  std::string reachCentre = "0.8";
  std::string reachLayer = "Reach";
  std::string walkerScale = "[1, 1, 1]";
  std::string wallTurn = "0";
  std::vector<std::string> errors = {};  // a part of each error line, in order
};
void PrintTo(const Layout& l, std::ostream* out) { *out << l.name; }

std::vector<std::string> Check(const Layout& l) {
  std::string text = kLevel;
  ReplaceAll(text, "POINT", l.point);
  ReplaceAll(text, "REACH_LENGTH", l.reachLength);
  ReplaceAll(text, "REACH_CENTRE", l.reachCentre);
  ReplaceAll(text, "REACH_LAYER", l.reachLayer);
  ReplaceAll(text, "WALKER_SCALE", l.walkerScale);
  ReplaceAll(text, "WALL_TURN", l.wallTurn);
  auto scene = ParseLevel(text, "yard.json");
  if (!scene) return {"the level did not load"};
  return CheckLevel(*scene);
}

std::vector<Matcher<std::string>> Containing(const std::vector<std::string>& parts) {
  std::vector<Matcher<std::string>> m;
  for (const std::string& p : parts) m.push_back(HasSubstr(p));
  return m;
}

class WallPointPlacement : public ::testing::TestWithParam<Layout> {};

TEST_P(WallPointPlacement, IsJudgedByWhereTheZombieComesToRest) {
  EXPECT_THAT(Check(GetParam()), ElementsAreArray(Containing(GetParam().errors)));
}

constexpr const char* kP1 = "yard.json: /objects/Spawner/ZombieSpawner.randomTargets[0]: wall point /Points/P1";

Layout At(const char* name, std::string point, std::vector<std::string> errors = {}) {
  Layout l{name};
  l.point = std::move(point);
  l.errors = std::move(errors);
  return l;
}

Layout WithReach(const char* name, std::string length, std::string centre, std::vector<std::string> errors) {
  Layout l{name};
  l.reachLength = std::move(length);
  l.reachCentre = std::move(centre);
  l.errors = std::move(errors);
  return l;
}

std::vector<Layout> Layouts() {
  std::vector<Layout> rows = {
      At("OnTheGroundsEdge", "[0, 0, 9]"),
      At("InsideTheMarginTheGroundKeeps", "[0, 0, 9.4]"),
      At("AtTheWallsFace", "[0, 0, 9.7]"),
      At("LessThanHalfACellOut", "[0, 0, 8.92]"),
      At("OutOnTheGround", "[0, 0, 8.4]",
         {std::string(kP1) + " at (0.0, 0.0, 8.4) stands 0.60 m out on open ground before the wall /Fort/Wall, "
                             "where a Walker may come to rest beside or past it and face away from the wall; move "
                             "it 0.60 m towards the wall, to (0.00, 0.00, 9.00)"}),
      // Past the wall's end: the way to move it is towards the wall's corner.
      At("PastTheWallsEnd", "[12, 0, 9]", {"move it 1.50 m towards the wall, to (10.58, 0.00, 9.50)"}),
      WithReach("ReachTooShort", "0.4", "0.2",
                {std::string(kP1) + " at (0.0, 0.0, 9.0): the walkable ground ends 0.70 m off the wall /Fort/Wall "
                                    "and a Walker stops up to 0.10 m short of that: its reach trigger ends 0.40 m "
                                    "ahead of it, 0.40 m short of the wall; lengthen the trigger or shorten the "
                                    "stopping distance",
                 "/objects/Spawner/ZombieSpawner.randomTargets[1]: wall point /Points/P2 at (4.0, 0.0, 9.0): the "
                 "walkable ground ends"}),
      WithReach("ReachJustLongEnough", "0.4", "0.6", {}),
  };
  Layout scaled = WithReach("AScaledWalkerReachesFurther", "0.4", "0.3", {});
  scaled.walkerScale = "[1, 1, 2]";
  rows.push_back(scaled);
  Layout otherLayer{"AReachThatMeetsNotTheWall"};
  otherLayer.reachLayer = "Default";
  otherLayer.errors = {"yard.json: /templates/Walker: no trigger collider on the zombie's root meets the wall's layer "
                       "\"Wall\", so it never touches the wall /Fort/Wall and its wave is never beaten"};
  rows.push_back(otherLayer);
  // The wall turned a quarter about the fort's middle runs along z at x = 0, from z = 0 to 20,
  // with its faces at x = -0.3 and 0.3: the points stand beside it, the way to it is along -x.
  Layout turned = At("BesideATurnedWall", "[1.5, 0, 4]",
                     {"/Points/P1 at (1.5, 0.0, 4.0) stands 0.70 m out", "move it 3.20 m towards the wall, to (0.80, 0.00, 9.00)"});
  turned.wallTurn = "90";
  rows.push_back(turned);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, WallPointPlacement, ::testing::ValuesIn(Layouts()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace bc::test
