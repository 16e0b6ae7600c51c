// Navigation: the mesh built from a level's ground and obstacles, and agents walking it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TestSupport.h"
#include "platform/PlatformClasses.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavigationClasses.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavMeshBuilder.h"

#include <DetourNavMesh.h>

namespace bc::test {
namespace {

/// The classes the navigation levels use: the platform's and the navigation's, not the game's.
void RegisterForNavigation() {
  // Runs at two moments: from the fixture's SetUp and again as the callback handed to the level
  // loader, so it has to bear being called more than once in a process.
  RegisterPlatformClasses();
  RegisterNavigationClasses();
}

/// A 30 x 30 ground with a 6 x 2 x 2 wall block in the middle, blocking the way from z = -8 to
/// z = 8 for anyone near x = 0.
std::string Level(const std::string& objects, const std::string& extra = "") {
  // `objects` goes in after the two built-in entries and gets its comma here, so it must not start
  // with one. `extra` lands before "objects" and must end with its own comma. The ground is 0.2
  // thick and centred at y = -0.1, which puts its top at y = 0, and the block stands on it from y
  // = 0 to y = 2.
  return R"({ "name": "Nav", )" + extra + R"( "objects": [
    { "name": "Ground", "components": [ { "type": "NavSurface", "size": [30, 0.2, 30], "center": [0, -0.1, 0] } ] },
    { "name": "Block", "position": [0, 1, 0], "components": [ { "type": "NavObstacle", "size": [6, 2, 2] } ] }
    )" + (objects.empty() ? "" : "," + objects) + "] }";
}

// `fields` follows the radius directly, so it must be empty or begin with a comma, as in `,
// "stoppingDistance": 0.5`.
std::string AgentAt(const std::string& name, float x, float z, const std::string& fields = "") {
  return R"({ "name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
         R"(], "components": [ { "type": "NavAgent", "speed": 3.5, "radius": 0.4)" + fields + " } ] }";
}

// Tests call Load first, then look agents up by name, then step the engine. The engine and its
// navigation are new for each test, so crowd sizes, log lines and request counts start from
// nothing.
class Navigation_ : public ::testing::Test {
 protected:
  // The navigation is installed before a test loads its level, because loading is what builds the
  // mesh and brings the agents in.
  void SetUp() override {
    RegisterForNavigation();
    nav = InstallNavigation(engine);
  }

  // A failed ASSERT leaves only this function, not the calling test. The new description replaces
  // the old one in `scene` only after the load has returned.
  void Load(const std::string& text) {
    scene = LoadLevel(engine, text, "nav.json", RegisterForNavigation);
    ASSERT_NE(scene, nullptr);
  }

  // The reference points into the object's component, so it must be fetched again after the object
  // is destroyed or another level is loaded.
  NavAgent& Agent(const std::string& name) {
    SceneObject* o = engine.FindObject(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<NavAgent>();
  }

  Vec3 Pos(const NavAgent& a) const { return a.GetTransform().Position(); }

  /// Runs frames until every agent has stopped walking or `seconds` pass.
  void WalkUntilArrived(std::initializer_list<NavAgent*> agents, double seconds) {
    // The limit is in engine time, which advances by the frames run here, not in wall-clock time.
    // Running out of it is not a failure by itself, so callers check the final position
    // afterwards.
    const double end = engine.Now() + seconds;
    while (engine.Now() < end) {
      engine.Frame(kFrame60);
      // Checked after a frame has run, so a destination set just before the call gets at least one
      // frame. A pending request counts as walking, otherwise the wait would end before the path
      // was found.
      if (std::none_of(agents.begin(), agents.end(), [](NavAgent* a) { return a->HasPath() || a->PathPending(); }))
        return;
    }
  }

  // Members are destroyed in reverse order of declaration, so the engine below goes first.
  // Swapping the two would break that.
  std::unique_ptr<SceneDesc> scene;  // outlives the engine's objects
  Engine engine;
  Navigation* nav = nullptr;
};

// The block's half extents are 3 and 1, and height is ignored. With a margin of 0.3, a point at x
// = 3.2, z = 0 counts as inside because 3.2 < 3.3.
bool InsideBlock(const Vec3& p, float margin) {
  return std::abs(p.x) < 3.0f + margin && std::abs(p.z) < 1.0f + margin;
}

TEST_F(Navigation_, ThreeAgentsWalkAroundTheObstacleToTheirPoints) {
  const std::string fields = R"(, "stoppingDistance": 0.5)";
  Load(Level(AgentAt("A", -3, -8, fields) + "," + AgentAt("B", 0, -8, fields) + "," + AgentAt("C", 3, -8, fields)));
  ASSERT_TRUE(nav->HasMesh());
  // The streamed part is evaluated only when the expectation fails, so `front()` is reached only
  // with at least one line in the log.
  EXPECT_TRUE(engine.GetLog().Lines().empty()) << "a sound level builds without a word: " << engine.GetLog().Lines().front();
  NavAgent* agents[] = {&Agent("A"), &Agent("B"), &Agent("C")};
  const Vec3 goals[] = {{-2, 0, 8}, {0, 0, 8}, {2, 0, 8}};
  for (int i = 0; i < 3; ++i) agents[i]->SetDestination(goals[i]);
  // Gives the requests time to be answered before the paths are read.
  RunFrames(engine, 2);
  EXPECT_TRUE(agents[1]->HasPath());
  // Agent B has 16 units to go in a straight line. Round the bare corners at x = 3 it is about 7.6
  // + 2 + 7.6 = 17.2, and keeping clear of the block adds more, so one extra unit tells the two
  // apart.
  EXPECT_GT(agents[1]->RemainingDistance(), Distance(Pos(*agents[1]), goals[1]) + 1.0f)
      << "the path goes round the block, longer than the straight line";

  // Runs the full 1200 frames with no early exit, so agents that have arrived are watched too. The
  // margin of 0.3 is 0.1 less than the agents' radius, which leaves room for small intrusions.
  for (int frame = 0; frame < 60 * 20; ++frame) {
    engine.Frame(kFrame60);
    for (NavAgent* a : agents) ASSERT_FALSE(InsideBlock(Pos(*a), 0.3f)) << a->Object()->Name() << " at frame " << frame;
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(agents[i]->Object()->Name());
    // The stopping distance of 0.5 plus a little tolerance. The goals lie 2 apart, so the three
    // agents do not compete for one spot.
    EXPECT_LE(Distance(Pos(*agents[i]), goals[i]), 0.5f + 0.05f);
    EXPECT_FALSE(agents[i]->HasPath()) << "arrived agents have no path left";
    EXPECT_NEAR(glm::length(agents[i]->Velocity()), 0.0f, 1e-4f);
    EXPECT_EQ(agents[i]->PathRequestCount(), 1);
  }
}

TEST_F(Navigation_, TheStoppedFlagHaltsInPlaceAndClearingItResumesTheSamePath) {
  Load(Level(AgentAt("A", 0, -8)));
  NavAgent& a = Agent("A");
  const Vec3 goal(0, 0, 8);
  a.SetDestination(goal);
  RunFor(engine, 1.0);
  // The agent has to be walking here, or standing still after the flag is set would prove nothing.
  ASSERT_GT(glm::length(a.Velocity()), 1.0f);

  a.isStopped = true;
  // One frame lets the flag take effect, and the resting place is read only after it.
  engine.Frame(kFrame60);
  const Vec3 halted = Pos(a);
  RunFor(engine, 1.0);
  EXPECT_LT(Distance(Pos(a), halted), 1e-4f);
  EXPECT_NEAR(glm::length(a.Velocity()), 0.0f, 1e-5f);
  EXPECT_TRUE(a.HasPath()) << "a stopped agent keeps its path";
  const float remaining = a.RemainingDistance();

  a.isStopped = false;
  RunFor(engine, 0.5);
  // Full speed would cover 1.75 in half a second, so 0.5 leaves room for picking up speed again.
  EXPECT_GT(Distance(Pos(a), halted), 0.5f);
  EXPECT_LT(a.RemainingDistance(), remaining);
  WalkUntilArrived({&a}, 20.0);
  EXPECT_LE(Distance(Pos(a), goal), 0.1f);
  EXPECT_EQ(a.PathRequestCount(), 1) << "resuming walks the old path, it asks for no new one";
}

TEST_F(Navigation_, SettingTheSameDestinationEveryFrameDoesNotReplan) {
  Load(Level(AgentAt("Same", -6, -8) + "," + AgentAt("Moving", 6, -8)));
  NavAgent& same = Agent("Same");
  NavAgent& moving = Agent("Moving");
  // Starts far above any real speed so that the first sample replaces it.
  float slowest = 1e9f;
  for (int frame = 0; frame < 180; ++frame) {
    same.SetDestination(Vec3(-6, 0, 8));
    // The goal slides from z = 8 to z = 6.21 in steps of 0.01, so even a tiny change must count as
    // a new destination. Both agents walk at x = -6 and x = 6, clear of the block.
    moving.SetDestination(Vec3(6, 0, 8.0f - 0.01f * static_cast<float>(frame)));
    engine.Frame(kFrame60);
    // The first 60 frames are left out because the agent is still gaining speed. At 3.5 units per
    // second, 180 frames cover at most 10.5 of the 16 units, so slowing down on arrival does not
    // enter the samples either.
    if (frame >= 60) slowest = std::min(slowest, glm::length(same.Velocity()));
  }
  EXPECT_EQ(same.PathRequestCount(), 1);
  EXPECT_GT(slowest, 0.9f * same.speed) << "the agent walks on at full speed, without restarts";
  EXPECT_EQ(moving.PathRequestCount(), 180) << "a destination that moves asks for a path each time";
}

// The two ways an agent leaves the crowd: its own switch, or its object's.
struct LeaveCase {
  const char* name;
  // A plain function pointer is enough, since the lambdas in the table capture nothing.
  void (*setOn)(NavAgent& agent, bool on);
};

// Takes the parameter through WithParamInterface because TestWithParam would bring in a second
// `::testing::Test` base beside the fixture's own.
class LeavingTheCrowd : public Navigation_, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheCrowd, FreezesTheAgentUntilItIsBackAndWalksOnToItsDestination) {
  Load(Level(AgentAt("A", 0, -8)));
  NavAgent& a = Agent("A");
  a.SetDestination(Vec3(0, 0, 8));
  RunFor(engine, 1.0);
  GetParam().setOn(a, false);
  // Read with no frame in between, and compared exactly below: from the moment of the switch the
  // agent may not drift at all.
  const Vec3 frozen = Pos(a);
  RunFor(engine, 2.0);
  EXPECT_EQ(Pos(a), frozen);
  EXPECT_FALSE(a.IsOnNavMesh());
  EXPECT_EQ(nav->CrowdSize(), 0u);
  EXPECT_EQ(glm::length(a.Velocity()), 0.0f);

  GetParam().setOn(a, true);
  // No destination is given again after the switch back, so the walk can finish only if the agent
  // kept the old one while it was out.
  WalkUntilArrived({&a}, 20.0);
  EXPECT_LE(Distance(Pos(a), Vec3(0, 0, 8)), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, LeavingTheCrowd,
    ::testing::Values(LeaveCase{"AgentDisabled", [](NavAgent& a, bool on) { a.SetEnabled(on); }},
                      LeaveCase{"ObjectInactive", [](NavAgent& a, bool on) { a.Object()->SetActive(on); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Navigation_, ResetPathHaltsAndTheSameDestinationCanBeGivenAgain) {
  Load(Level(AgentAt("A", 0, -8)));
  NavAgent& a = Agent("A");
  a.SetDestination(Vec3(8, 0, -8));
  RunFor(engine, 0.5);
  a.ResetPath();
  // Lets the halt take effect before the resting place is read. By then the agent has covered at
  // most about 1.75 of the 8 units, so it stops well short of the goal.
  engine.Frame(kFrame60);
  const Vec3 rest = Pos(a);
  RunFor(engine, 0.5);
  EXPECT_LT(Distance(Pos(a), rest), 1e-4f);
  EXPECT_FALSE(a.HasDestination());
  EXPECT_EQ(a.RemainingDistance(), 0.0f);
  a.SetDestination(Vec3(8, 0, -8));
  // True at once, before a frame has run. Resetting must also forget the last goal, or the same
  // coordinates would be taken for a repeat and start no second request.
  EXPECT_TRUE(a.PathPending());
  WalkUntilArrived({&a}, 10.0);
  EXPECT_EQ(a.PathRequestCount(), 2);
  EXPECT_LE(Distance(Pos(a), Vec3(8, 0, -8)), 0.1f);
}

struct StopCase {
  const char* name;
  float stoppingDistance;
  float goalZ;  // the agent starts at z = -8
  float expectRestMin, expectRestMax;  // distance left to the goal once at rest
};

class StoppingDistance : public Navigation_, public ::testing::WithParamInterface<StopCase> {};

// Covers both ends of the rule: an agent that begins within the distance does not move, and one
// that has arrived is not set off again by the repeated calls. At x = 8 the way along z is clear
// of the block.
TEST_P(StoppingDistance, AnAgentStopsOnceWithinItsStoppingDistance) {
  const StopCase& c = GetParam();
  Load(Level(AgentAt("A", 8, -8, R"(, "stoppingDistance": )" + std::to_string(c.stoppingDistance))));
  NavAgent& a = Agent("A");
  const Vec3 start = Pos(a);
  const Vec3 goal(8, 0, c.goalZ);
  a.SetDestination(goal);
  for (int i = 0; i < 60 * 10; ++i) {
    a.SetDestination(goal);  // as a zombie does, every frame
    engine.Frame(kFrame60);
  }
  const float rest = Distance(Pos(a), goal);
  EXPECT_GE(rest, c.expectRestMin);
  EXPECT_LE(rest, c.expectRestMax);
  EXPECT_FALSE(a.HasPath());
  EXPECT_EQ(glm::length(a.Velocity()), 0.0f);
  // Holds only for the row whose start already satisfies the limit: 1.55 against a distance of
  // 1.5. The other rows start 12 away from a limit of 2.0 or 0.06.
  if (c.expectRestMax >= Distance(start, goal)) {
    EXPECT_LT(Distance(Pos(a), start), 0.05f) << "never set off";
  }
}

// The first row starts 1.5 from its goal with a stopping distance of 2, so it should rest where it
// began, at 1.5 give or take 0.05.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoppingDistance,
    ::testing::Values(StopCase{"AlreadyWithinItNeverSetsOff", 2.0f, -6.5f, 1.45f, 1.55f},
                      StopCase{"StopsShortOfTheGoal", 2.0f, 4.0f, 1.5f, 2.0f},
                      StopCase{"NoStoppingDistanceReachesTheGoal", 0.0f, 4.0f, 0.0f, 0.06f}),
    [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

TEST_F(Navigation_, RemovingAnAgentMidWalkLeavesTheOthersWalking) {
  Load(Level(AgentAt("A", -2, -8) + "," + AgentAt("B", 0, -8) + "," + AgentAt("C", 2, -8)));
  for (const char* n : {"A", "B", "C"}) Agent(n).SetDestination(Vec3(0, 0, 8));
  RunFor(engine, 1.0);
  engine.Destroy(engine.FindObject("B"));
  // The object is looked for and the crowd counted only after a frame has passed since Destroy.
  engine.Frame(kFrame60);
  EXPECT_EQ(engine.FindObject("B"), nullptr);
  EXPECT_EQ(nav->CrowdSize(), 2u);
  NavAgent& a = Agent("A");
  NavAgent& c = Agent("C");
  WalkUntilArrived({&a, &c}, 20.0);
  // Both walk to the same point, and with a radius of 0.4 each they cannot both stand on it, hence
  // the wide tolerance.
  EXPECT_LE(Distance(Pos(a), Vec3(0, 0, 8)), 1.5f);
  EXPECT_LE(Distance(Pos(c), Vec3(0, 0, 8)), 1.5f);
}

TEST_F(Navigation_, ACloneJoinsTheCrowdAndWalks) {
  Load(Level("", R"("templates": { "Walker": { "components": [ { "type": "NavAgent", "radius": 0.4 } ] } },)"));
  const Template* walker = scene->FindTemplate("Walker");
  ASSERT_NE(walker, nullptr);
  // The crowd is already running when the clone arrives, unlike agents that come with the level.
  RunFrames(engine, 3);
  SceneObject* spawner = engine.CreateObject("Spawner");
  // The parent sits away from the origin on purpose. If the agent wrote its world position as a
  // local one, the clone would end 5 units off in x.
  spawner->GetTransform().SetPosition(Vec3(5, 0, 0));
  SceneObject* clone = engine.Clone(*walker, Vec3(8, 0, -8), kIdentity, spawner);
  auto* agent = clone->GetComponent<NavAgent>();
  // Checked with no frame since Clone, so joining the crowd may not wait for the next update.
  EXPECT_TRUE(agent->IsOnNavMesh());
  agent->SetDestination(Vec3(-8, 0, 8));
  WalkUntilArrived({agent}, 20.0);
  EXPECT_LE(Distance(clone->GetTransform().Position(), Vec3(-8, 0, 8)), 0.1f) << "moved in world space under a parent";
  engine.Destroy(clone);
  RunFrames(engine, 2);
  EXPECT_EQ(nav->CrowdSize(), 0u);
}

TEST_F(Navigation_, AnAgentTurnsAlongItsVelocityAtItsAngularSpeed) {
  Load(Level(AgentAt("A", -10, -10, R"(, "angularSpeed": 90)")));
  NavAgent& a = Agent("A");
  a.SetDestination(Vec3(10, 0, -10));  // along +x; the agent faces +z
  Quat before = a.GetTransform().Rotation();
  for (int i = 0; i < 30; ++i) {
    engine.Frame(kFrame60);
    const Quat now = a.GetTransform().Rotation();
    // 90 degrees per second at 60 frames per second is 1.5 degrees a frame, with 0.01 for
    // rounding.
    ASSERT_LE(Angle(before, now), 90.0f / 60.0f + 0.01f) << "frame " << i;
    before = now;
  }
  // A quarter turn takes one second at this rate, and two seconds have passed in all by the end.
  // The agent is then still under way on its 20 units, so it has a velocity to face along.
  RunFor(engine, 1.5);
  EXPECT_GT(glm::dot(a.GetTransform().Forward(), kRight), 0.99f);
}

TEST_F(Navigation_, AgentsStandOnRaisedGround) {
  // The deck's middle is at y = 2 and it is 0.5 thick, so its top, where the agent stands, is at
  // 2.25.
  Load(R"({ "objects": [
    { "name": "Deck", "position": [0, 2, 0], "components": [ { "type": "NavSurface", "size": [20, 0.5, 20] } ] },
    { "name": "A", "position": [-5, 2.25, -5], "components": [ { "type": "NavAgent" } ] } ] })");
  NavAgent& a = Agent("A");
  a.SetDestination(Vec3(5, 2.25, 5));
  WalkUntilArrived({&a}, 20.0);
  EXPECT_NEAR(Pos(a).y, 2.25f, 0.15f);
  EXPECT_LE(Distance(Pos(a), Vec3(5, 2.25, 5)), 0.2f);
}

TEST_F(Navigation_, ASceneWithoutWalkableGroundSaysSoOnceAndItsAgentsStayPut) {
  Load(R"({ "objects": [ { "name": "A", "position": [1, 0, 2], "components": [ { "type": "NavAgent" } ] },
                         { "name": "B", "components": [ { "type": "NavAgent" } ] } ] })");
  EXPECT_FALSE(nav->HasMesh());
  NavAgent& a = Agent("A");
  // Asks again every frame, so a message tied to each request would show up as up to 60 lines.
  for (int i = 0; i < 60; ++i) {
    a.SetDestination(Vec3(5, 0, 5));
    engine.Frame(kFrame60);
  }
  EXPECT_EQ(Pos(a), Vec3(1, 0, 2));
  EXPECT_FALSE(a.IsOnNavMesh());
  EXPECT_FALSE(a.HasPath());
  const auto& lines = engine.GetLog().Lines();
  const auto count = std::count_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.find("no walkable ground") != std::string::npos; });
  EXPECT_EQ(count, 1) << "one line for the scene, not one per agent or frame";
}

TEST_F(Navigation_, GroundTooSmallForTheAgentRadiusLogsTheFailedBuildAtLoad) {
  // The mesh keeps the agent radius away from the ground's edges, and a ledge 0.8 wide has nothing
  // left between the two margins.
  Load(R"({ "objects": [ { "name": "Ledge", "components": [ { "type": "NavSurface", "size": [0.8, 0.1, 0.8] } ] },
                         { "name": "A", "components": [ { "type": "NavAgent" } ] } ] })");
  EXPECT_FALSE(nav->HasMesh());
  const auto& lines = engine.GetLog().Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            // Comparing with 0 asks for a line that begins with this text, not one
                            // that merely contains it.
                            return l.find("navigation: building the navigation mesh failed: no walkable area") == 0;
                          }),
            1);
  NavAgent& a = Agent("A");
  // The goal lies on the ledge itself, so it is the lack of a mesh that keeps the agent in place,
  // not a goal out of range.
  a.SetDestination(Vec3(0.2f, 0, 0.2f));
  RunFrames(engine, 10);
  EXPECT_EQ(Pos(a), Vec3(0.0f));
  EXPECT_FALSE(a.IsOnNavMesh());
}

/// Two 10 x 10 grounds 10 m apart with agent A in the middle of the western one, and `others`.
std::string TwoGrounds(const std::string& others = "") {
  // West covers x from -15 to -5 and East from 5 to 15, with no ground between them.
  return R"({ "objects": [
    { "name": "West", "position": [-10, 0, 0], "components": [ { "type": "NavSurface", "size": [10, 0.2, 10], "center": [0, -0.1, 0] } ] },
    { "name": "East", "position": [10, 0, 0], "components": [ { "type": "NavSurface", "size": [10, 0.2, 10], "center": [0, -0.1, 0] } ] },
    { "name": "A", "position": [-10, 0, 0], "components": [ { "type": "NavAgent" } ] })" +
         (others.empty() ? "" : "," + others) + "] }";
}

/// A, sent to the eastern ground it cannot reach, ends at the east edge of its own.
void ExpectWalkedToTheEdge(Engine& engine, NavAgent& a) {
  // Repeats the request for five seconds although about 4.5 units are to be walked, so the agent
  // must also stay at rest once its partial path has ended.
  for (int i = 0; i < 60 * 5; ++i) {
    a.SetDestination(Vec3(10, 0, 0));
    engine.Frame(kFrame60);
  }
  EXPECT_NEAR(a.GetTransform().Position().x, -5.5f, 0.6f) << "at the east edge of its own ground";
  EXPECT_NEAR(a.GetTransform().Position().z, 0.0f, 0.3f);
  EXPECT_FALSE(a.HasPath());
  EXPECT_EQ(glm::length(a.Velocity()), 0.0f);
  // The straight distance to the destination is still about 15.5 here, so this bound fails if the
  // remaining distance is measured to it.
  EXPECT_LE(a.RemainingDistance(), 2.0f * a.radius + 0.05f) << "measured to where its path ended, not to the destination";
}

TEST_F(Navigation_, ADestinationOutOfReachIsWalkedAsNearAsPossible) {
  Load(TwoGrounds());
  ExpectWalkedToTheEdge(engine, Agent("A"));
}

// A horde's coarser avoidance stops a lone walker short of the edge; once the horde has left the
// crowd, the walker's avoidance is as fine as before it came.
TEST_F(Navigation_, ALoneWalkerAfterAHordeWalksAsNearAsBefore) {
  // The horde stands in rows of eight on the eastern ground, one unit apart, wider than two radii
  // of 0.4. Rows start at z = -3.5, so 64 agents reach z = 3.5; a much larger kHorde would run off
  // the ground's edge at z = 5.
  std::string horde;
  for (int i = 0; i < NavCrowd::kHorde; ++i)
    horde += (i ? "," : "") + AgentAt("H" + std::to_string(i), 6.5f + static_cast<float>(i % 8), -3.5f + static_cast<float>(i / 8));
  Load(TwoGrounds(horde));
  // The crowd has to run at full size for a while, or there would be no coarser avoidance to come
  // back from.
  RunFrames(engine, 10);
  for (int i = 0; i < NavCrowd::kHorde; ++i) {
    ASSERT_TRUE(Agent("H" + std::to_string(i)).IsOnNavMesh());
    engine.Destroy(engine.FindObject("H" + std::to_string(i)));
  }
  RunFrames(engine, 2);
  ExpectWalkedToTheEdge(engine, Agent("A"));
}

TEST_F(Navigation_, ADestinationFarFromTheMeshIsLoggedAndTheAgentStays) {
  Load(Level(AgentAt("A", 0, -8)));
  NavAgent& a = Agent("A");
  for (int i = 0; i < 30; ++i) {
    // Far outside the ground, which ends at 15 in both directions. The same request in 30 frames
    // may log only once.
    a.SetDestination(Vec3(100, 0, 100));
    engine.Frame(kFrame60);
  }
  EXPECT_LT(Distance(Pos(a), Vec3(0, 0, -8)), 0.05f);
  const auto& lines = engine.GetLog().Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("cannot walk to") != std::string::npos; }),
            1);
}

TEST_F(Navigation_, ReloadingTheSceneRebuildsTheCrowd) {
  const std::string text = Level(AgentAt("A", 0, -8));
  Load(text);
  Agent("A").SetDestination(Vec3(0, 0, 8));
  RunFor(engine, 1.0);
  // Load assigns over `scene`, which would destroy the first level's description. Moving it out
  // keeps it alive through the second load and until the test ends.
  auto first = std::move(scene);
  Load(text);
  RunFrames(engine, 1);
  EXPECT_EQ(nav->CrowdSize(), 1u);
  // Must be looked up after the second load, since the name now belongs to a new object.
  NavAgent& a = Agent("A");
  EXPECT_LT(Distance(Pos(a), Vec3(0, 0, -8)), 0.05f) << "a fresh agent of the new scene";
  a.SetDestination(Vec3(0, 0, 8));
  WalkUntilArrived({&a}, 20.0);
  EXPECT_LE(Distance(Pos(a), Vec3(0, 0, 8)), 0.1f);
}

// A level check walks one probe at a time on a copy of the level: its crowd is held to what it
// walks, whatever the level asks, and a slot freed is taken by the next walker.
TEST_F(Navigation_, ALimitedCrowdHoldsNoMoreThanTheLimitAndWalksTheOneItHolds) {
  // Set before the level is loaded, because the crowd is made during loading with the size that
  // holds then.
  nav->LimitCrowd(1);
  Load(Level(AgentAt("A", -3, -8) + "," + AgentAt("B", 3, -8), R"("navigation": { "maxAgents": 64 },)"));
  EXPECT_EQ(nav->Settings().maxAgents, 1);
  EXPECT_EQ(nav->CrowdSize(), 1u);
  EXPECT_TRUE(std::any_of(engine.GetLog().Lines().begin(), engine.GetLog().Lines().end(),
                          [](const std::string& l) { return l.find("the crowd is full (maxAgents 1)") != std::string::npos; }));
  engine.FindObject("A")->SetActive(false);
  // B found the crowd full at load, so it is switched off and on to make it ask for a place again.
  // A has to go first, or the one slot would still be taken.
  engine.FindObject("B")->SetActive(false);
  engine.FindObject("B")->SetActive(true);
  EXPECT_EQ(nav->CrowdSize(), 1u) << "B takes the slot A left";
  NavAgent& b = Agent("B");
  b.SetDestination(Vec3(3, 0, 8));
  WalkUntilArrived({&b}, 20.0);
  EXPECT_LE(Distance(Pos(b), Vec3(3, 0, 8)), 0.1f);
}

/// The bytes of a single-tile mesh.
std::string MeshBytes(const dtNavMesh& mesh) {
  const dtMeshTile* tile = mesh.getTile(0);
  // The length is passed explicitly because the data may contain zero bytes. The string is a copy,
  // so it can be compared independently of the mesh.
  return tile && tile->data ? std::string(reinterpret_cast<const char*>(tile->data), static_cast<std::size_t>(tile->dataSize)) : "";
}

// A level's check builds the mesh of a copy of the level and the game builds it again: the second
// build takes the first one's bytes. What it takes must be what a build makes, and a build from
// other input must not take it.
TEST(NavMeshBuild, TheSameInputAgainGivesTheSameMeshAndOtherInputItsOwn) {
  // Makes a fresh builder on each call, so nothing can carry over between builds through the
  // builder object itself.
  auto builder = [](float blockWidth) {
    NavMeshBuilder b{NavSettings{}};
    // The corners run in the order that makes the quad's normal point up.
    b.AddWalkableQuad({Vec3(-15, 0, -15), Vec3(-15, 0, 15), Vec3(15, 0, 15), Vec3(15, 0, -15)});
    const float w = blockWidth / 2;
    b.AddObstacleBox({Vec3(-w, 0, -1), Vec3(w, 0, -1), Vec3(w, 0, 1), Vec3(-w, 0, 1), Vec3(-w, 2, -1), Vec3(w, 2, -1),
                      Vec3(w, 2, 1), Vec3(-w, 2, 1)});
    return b;
  };
  std::string error;
  const NavMeshPtr first = builder(6).Build(nullptr, error);
  ASSERT_TRUE(first) << error;
  const NavMeshPtr again = builder(6).Build(nullptr, error);
  const NavMeshPtr wider = builder(10).Build(nullptr, error);
  // Returns to the first input after a different one has been built, which would expose a result
  // kept from the wider block being handed out for the narrower one.
  const NavMeshPtr back = builder(6).Build(nullptr, error);
  ASSERT_TRUE(again && wider && back) << error;
  EXPECT_NE(again.get(), first.get()) << "each engine owns its mesh";
  EXPECT_EQ(MeshBytes(*again), MeshBytes(*first));
  EXPECT_NE(MeshBytes(*wider), MeshBytes(*first)) << "a wider block is another mesh";
  EXPECT_EQ(MeshBytes(*back), MeshBytes(*first));
}

class Clearance : public Navigation_, public ::testing::WithParamInterface<float> {};

TEST_P(Clearance, TheMeshKeepsTheAgentRadiusFromObstacles) {
  const float radius = GetParam();
  Load(Level("", R"("navigation": { "agentRadius": )" + std::to_string(radius) + "},"));
  ASSERT_TRUE(nav->HasMesh());
  // One probe in the middle of each side of the block, where the nearest mesh point should lie
  // straight outwards.
  for (const Vec3 probe : {Vec3(0, 0, 1.0f), Vec3(0, 0, -1.0f), Vec3(3.0f, 0, 0), Vec3(-3.0f, 0, 0)}) {
    Vec3 nearest;
    ASSERT_TRUE(nav->NearestPoint(probe, nearest));
    // Distance from the point to the block's rectangle, counting only what exceeds the half
    // extents. A nearest point of (0, 0, 1.5) gives dx = 0 and dz = 0.5, which passes for radius
    // 0.4 and fails for 1.0.
    const float dx = std::max(std::abs(nearest.x) - 3.0f, 0.0f);
    const float dz = std::max(std::abs(nearest.z) - 1.0f, 0.0f);
    EXPECT_GE(std::sqrt(dx * dx + dz * dz), radius) << "probe " << probe.x << ", " << probe.z;
  }
}

INSTANTIATE_TEST_SUITE_P(Radii, Clearance, ::testing::Values(0.4f, 1.0f));

TEST(NavigationSection, BadSettingsAreRefusedWithTheirPlace) {
  // Four faults in one section: the reader has to collect them all, not give up at the first.
  const auto errors = RefusalErrors(R"({ "navigation": { "cellSize": -1, "maxAgents": 2.5, "searchExtent": [1, 2], "colour": 3 },
                                       "objects": [] })",
                                    "bad.json", RegisterForNavigation);
  auto mentions = [&](const std::string& text) {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(mentions("bad.json: /navigation/cellSize: expected a number > 0"));
  EXPECT_TRUE(mentions("/navigation/maxAgents: expected an integer"));
  EXPECT_TRUE(mentions("/navigation/searchExtent: expected three numbers"));
  EXPECT_TRUE(mentions("/navigation/colour: unknown setting"));
}

}  // namespace
}  // namespace bc::test
