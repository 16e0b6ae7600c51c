// The spawner and its waves through real frames: the first wave's timing, the wall points, the
// closing of a wave once no zombie is left and the board is idle, and the release of the next.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "HordeScene.h"
#include "board/Board.h"
#include "board/Dot.h"
#include "horde/RagdollChecking.h"
#include "horde/ZombieSpawner.h"
#include "horde/Zombies.h"

namespace bc::test {
namespace {

// The board's row "a a b a" has one move (swap the last two) and no line.
std::string SpawnerLevel(const std::string& spawnerFields) {
  // The caller's fields are pasted in right after "randomAimCircle": 3 and its comma. They must
  // therefore be at least one JSON member, with no comma before the first or after the last. The
  // level has no controller of its own; the fixture adds one after loading.
  return R"({
  "templates": {
    "A": { "tag": "a", "components": [ { "type": "Dot" } ] },
    "Splat": {},
    "Zombie": { "tag": "zombie", "components": [
        { "type": "Zombies" }, { "type": "RagdollChecking", "Root": ".", "ragdollEffect": "Splat" }, { "type": "NavAgent" } ],
      "children": [ { "name": "Model", "components": [ { "type": "Animator", "states": ["Idle"],
                                                         "triggers": ["walk"], "integers": ["attack"] } ] } ] }
  },
  "objects": [
    { "name": "Board", "components": [ { "type": "Board", "width": 4, "height": 1, "dots": ["A"] },
                                       { "type": "FindMatches" } ],
      "children": [
        { "name": "p0", "tag": "a", "position": [0, 0, 0], "components": [ { "type": "Dot", "column": 0 } ] },
        { "name": "p1", "tag": "a", "position": [1, 0, 0], "components": [ { "type": "Dot", "column": 1 } ] },
        { "name": "p2", "tag": "b", "position": [2, 0, 0], "components": [ { "type": "Dot", "column": 2 } ] },
        { "name": "p3", "tag": "a", "position": [3, 0, 0], "components": [ { "type": "Dot", "column": 3 } ] } ] },
    { "name": "Wall Points", "children": [
        { "name": "P0", "position": [-4, 0, 9] }, { "name": "P1", "position": [0, 0, 9] },
        { "name": "P2", "position": [4, 0, 9] } ] },
    { "name": "Canvas", "children": [ { "name": "Tick 1", "active": false }, { "name": "Tick 2", "active": false } ] },
    { "name": "Spawner", "position": [2, 0.5, 30], "components": [ { "type": "ZombieSpawner", "zombies_1": "Zombie",
        "randomAimCircle": 3, )" + spawnerFields + R"( } ] }
  ]
})";
}

// Two points leave no choice once a repeat is ruled out, so the order of targets is fixed and can
// be written down in a test.
constexpr const char* kTwoPoints = R"("randomTargets": ["Wall Points/P0", "Wall Points/P1"])";
// Three is the smallest number of points at which a draw without repeats still has a real choice.
constexpr const char* kThreePoints = R"("randomTargets": ["Wall Points/P0", "Wall Points/P1", "Wall Points/P2"])";

/// When each zombie was cloned, and the zombies themselves.
class SpawnWatcher : public EngineObserver {
 public:
  void OnClone(Engine& engine, const Template& templ, SceneObject& clone) override {
    // Clones of other templates are passed over, so the two lists count zombies and nothing else.
    if (templ.name != "Zombie") return;
    times.push_back(engine.Now());
    // The reference turns null when its zombie is destroyed, but the entry stays. The size of the
    // list is therefore the number of zombies ever sent, not the number alive.
    zombies.emplace_back(&clone);
  }
  std::vector<double> times;
  // Entry k here and entry k of times belong to the same zombie.
  std::vector<Ref<SceneObject>> zombies;
};

class Waves : public HordeScene {
 protected:
  // The order matters: the level must be loaded before its objects can be found, and the watcher,
  // the tick icons and the wave limit must be in place before the first frame starts wave 1.
  void Start(const std::string& spawnerFields) {
    Load(SpawnerLevel(spawnerFields));
    engine.AddObserver(&watcher);
    controller = PassiveController();
    // The tick icons are given by hand, in wave order: entry 0 is the one shown when wave 1 is
    // completed.
    controller->tickIcons = {Find("Canvas/Tick 1"), Find("Canvas/Tick 2")};
    spawner = engine.FindOne<ZombieSpawner>();
    ASSERT_NE(spawner, nullptr);
    // A level of at least the spawner's waves, as a running controller gives its spawners their
    // MaxWave (the checked builds stop a wave counted past the controller's last).
    controller->MaxWave_Iterations = std::max(1, spawner->MaxWave);
    // This frame begins wave 1. The time read after it is the zero point for the timing tests, so
    // they measure from the end of the first frame and not from the loading of the level.
    engine.Frame(kFrame60);
    firstFrame = engine.Now();
  }
  void TearDown() override { engine.RemoveObserver(&watcher); }

  /// Runs frames until `done` holds or `seconds` pass; true if it held.
  template <class F>
  bool RunUntil(F done, double seconds = 20.0) {
    const double end = engine.Now() + seconds;
    while (!done() && engine.Now() < end) engine.Frame(kFrame60);
    // The answer is taken after the loop, so success in the last frame before the limit is not
    // lost.
    return done();
  }
  /// Marks every live zombie as hit, as a blast would, and lets the kills be handled.
  void KillAll() {
    for (Zombies* z : engine.FindAll<Zombies>()) z->Object()->GetComponent<RagdollChecking>()->ragdoll = true;
    engine.Frame(kFrame60);
  }
  // nextWave turns true only when the last zombie's own wait is over, so every zombie of the wave
  // has been cloned when this returns.
  void WaitForWaveOut() { ASSERT_TRUE(RunUntil([&] { return spawner->nextWave; })); }
  const Dot& Piece(int column) const { return *Find("Board/p" + std::to_string(column))->GetComponent<Dot>(); }
  Dot& Piece(int column) { return *Find("Board/p" + std::to_string(column))->GetComponent<Dot>(); }
  bool TickShown(int wave) const { return Find("Canvas/Tick " + std::to_string(wave))->ActiveSelf(); }
  // The zombie must still be alive, since the reference is followed without a test. Tests that
  // look back over zombies after a kill have to skip the null ones first.
  SceneObject* TargetOf(const Ref<SceneObject>& zombie) const { return zombie->GetComponent<Zombies>()->target.Get(); }

  SpawnWatcher watcher;
  GameManager* controller = nullptr;
  ZombieSpawner* spawner = nullptr;
  double firstFrame = 0.0;
};

TEST_F(Waves, FirstWaveSendsItsZombiesTwoSecondsAfterTheFirstFrame) {
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 5, "MaxWave": 2)");
  EXPECT_EQ(spawner->Wave, 1);
  // The count of waves begun is already 1 here. The count of waves sent, current_Wave_Iterations,
  // follows only when the last zombie's wait ends.
  EXPECT_EQ(controller->current_Wave_Iterations_Starting, 1);
  controller->spawnReady = true;  // the first wave never waits for it, but clears it
  ASSERT_TRUE(RunUntil([&] { return spawner->nextWave; }));

  // The waits are whole numbers of frames at 60 per second: 2 s is 120 frames and 0.2 s is 12. The
  // expected times therefore fall on frames, and a tolerance far below one frame can be used.
  ASSERT_EQ(watcher.times.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_NEAR(watcher.times[k] - firstFrame, 2.0 + 0.2 * static_cast<double>(k), 1e-6) << "zombie " << k;
  // Each zombie is followed by a wait, the last one too. The fifth comes at 2.8 s, and its wait
  // ends at 2 + 5 * 0.2 = 3.0 s.
  EXPECT_NEAR(engine.Now() - firstFrame, 3.0, 1e-6);
  EXPECT_EQ(controller->current_Wave_Iterations, 1);
  EXPECT_FALSE(controller->spawnReady);
}

TEST_F(Waves, ReleaseIsClearedAfterEachZombiesWait) {
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 2, "MaxWave": 2)");
  controller->spawnReady = true;
  // Stops in the frame that cloned the first zombie, whose wait has only begun, so the release
  // must still be up.
  ASSERT_TRUE(RunUntil([&] { return watcher.times.size() == 1; }));
  EXPECT_TRUE(controller->spawnReady);
  // The first zombie's wait ends within this time and takes the release back, while the second
  // zombie's wait is still to run.
  RunFor(engine, 0.2);
  EXPECT_FALSE(controller->spawnReady);
  EXPECT_EQ(controller->current_Wave_Iterations, 0) << "not before the last zombie's wait is over";
}

TEST_F(Waves, ZombiesStartOnTheDiscFacingTheirWallPoint) {
  Start(std::string(kThreePoints) + R"(, "noOfTRoops": 10, "MaxWave": 1)");
  WaitForWaveOut();
  const SceneObject* spawnPoint = spawner->Object();
  const Vec3 centre = spawnPoint->GetTransform().Position();
  for (const Ref<SceneObject>& z : watcher.zombies) {
    ASSERT_TRUE(z);
    const Vec3 p = z->GetTransform().Position();
    // The zombies are children of the spawner's object, so moving that object would carry them
    // along.
    EXPECT_EQ(z->GetTransform().Parent(), spawnPoint);
    EXPECT_FLOAT_EQ(p.y, centre.y);
    // The radius is the randomAimCircle of 3 from SpawnerLevel; the small addition allows for
    // float rounding.
    EXPECT_LE(Distance(p, centre), 3.0f + 1e-4f);
    ASSERT_NE(TargetOf(z), nullptr);
    const Vec3 towards = Normalize(TargetOf(z)->GetTransform().Position() - p);
    // The zombie faces the point itself, downward slope included. The spawner stands 0.5 above the
    // points and at most about 26 away, so a heading kept level would reach only about 0.9998 and
    // miss this tolerance.
    EXPECT_NEAR(glm::dot(z->GetTransform().Forward(), towards), 1.0f, 1e-4f);
  }
}

// Each zombie draws its spawn point first (a point in the unit ball, scaled by randomAimCircle,
// whose x and y lie on the ground as x and z), then its wall point; replaying the same draws
// gives the same zombies.
TEST_F(Waves, EachZombieDrawsItsSpotOnTheDiscAndThenItsWallPoint) {
  Start(std::string(kThreePoints) + R"(, "noOfTRoops": 6, "MaxWave": 1)");
  const Vec3 centre = spawner->GetTransform().Position();
  int previous = 0;  // the wall point index starts at 0
  // The time limit ends the loop if the wave never gets out; the count after the loop then shows
  // how many zombies are missing.
  while (!spawner->nextWave && engine.Now() - firstFrame < 10.0) {
    // The copy holds the generator's state as the coming frame will find it. The comparison works
    // only while nothing else draws before the zombie in that frame, so a new user of the engine's
    // generator could upset it.
    Random replay = engine.Rng();
    const std::size_t before = watcher.zombies.size();
    engine.Frame(kFrame60);
    // A frame without a new zombie tells nothing. The next pass copies the generator afresh, so
    // draws made in between do no harm.
    if (watcher.zombies.size() == before) continue;
    // With two zombies in one frame the replay would describe only the first of them.
    ASSERT_EQ(watcher.zombies.size(), before + 1);
    const Vec3 u = replay.InsideUnitSphere() * 3.0f;
    // Starting at the previous index forces at least one draw, and a repeat is drawn again, as the
    // spawner does. Range leaves out its upper end: with 0 and 3 it gives 0, 1 or 2. After index
    // 0, draws of 0, 0, 2 give 2.
    int index = previous;
    while (index == previous) index = replay.Range(0, 3);
    previous = index;
    const SceneObject* zombie = watcher.zombies.back().Get();
    const Vec3 spot = zombie->GetTransform().Position();
    EXPECT_FLOAT_EQ(spot.x, centre.x + u.x) << "zombie " << before;
    EXPECT_FLOAT_EQ(spot.y, centre.y) << "zombie " << before;
    EXPECT_FLOAT_EQ(spot.z, centre.z + u.y) << "zombie " << before;
    // The spawner keeps the spot and the index of its latest zombie. The kept index is also what
    // the next draw has to differ from.
    EXPECT_EQ(spawner->targetXZPos, spot);
    EXPECT_EQ(spawner->no, index);
    EXPECT_EQ(TargetOf(watcher.zombies.back())->Name(), "P" + std::to_string(index)) << "zombie " << before;
  }
  EXPECT_EQ(watcher.zombies.size(), 6u);
}

TEST_F(Waves, TwoWallPointsAlternateStartingWithTheSecondAcrossWaves) {
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 3, "MaxWave": 2)");
  WaitForWaveOut();
  KillAll();
  // By now the pause after the first wave is over and the second wave waits only for its release.
  ASSERT_TRUE(RunUntil([&] { return spawner->spawning; }));
  controller->spawnReady = true;
  ASSERT_TRUE(RunUntil([&] { return spawner->nextWave; }));
  // The killed zombies' references are null and skipped below, so only the second wave is named.
  // The index is not reset between waves: from 0 it goes 1, 0, 1 in the first wave and 0, 1, 0 in
  // the second.
  std::vector<std::string> names;
  for (const Ref<SceneObject>& z : watcher.zombies)
    if (z) names.push_back(TargetOf(z)->Name());
  EXPECT_THAT(names, ::testing::ElementsAre("P0", "P1", "P0"));  // the second wave, after P1 P0 P1
}

TEST_F(Waves, WithOneWallPointEveryZombieTakesIt) {
  // The only point has index 0, the value the index starts from. No draw could ever differ from
  // it, so drawing again until the index changes would never end; the spawner must treat a single
  // point apart.
  Start(R"("randomTargets": ["Wall Points/P1"], "noOfTRoops": 4, "MaxWave": 1)");
  WaitForWaveOut();
  ASSERT_EQ(watcher.zombies.size(), 4u);
  for (const Ref<SceneObject>& z : watcher.zombies) EXPECT_EQ(TargetOf(z)->Name(), "P1");
}

TEST_F(Waves, NoZombieTakesTheWallPointOfTheOneBefore) {
  // If repeats were allowed, 40 draws among three points would pass these checks by luck with a
  // chance of (2/3)^40, about 1 in 11 million. The wave takes 2 + 40 * 0.2 = 10 s, which fits the
  // default limit of RunUntil.
  Start(std::string(kThreePoints) + R"(, "noOfTRoops": 40, "MaxWave": 1)");
  WaitForWaveOut();
  ASSERT_EQ(watcher.zombies.size(), 40u);
  EXPECT_NE(TargetOf(watcher.zombies[0])->Name(), "P0") << "the first draw differs from index 0";
  for (std::size_t k = 1; k < watcher.zombies.size(); ++k)
    EXPECT_NE(TargetOf(watcher.zombies[k]), TargetOf(watcher.zombies[k - 1])) << "zombie " << k;
}

TEST_F(Waves, AWaveClosesOnceNoZombieIsLeftAndTheNextWaitsForTheRelease) {
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 2, "MaxWave": 2)");
  WaitForWaveOut();
  RunFor(engine, 1.0);
  EXPECT_TRUE(spawner->nextWave) << "live zombies keep the wave open";
  EXPECT_FALSE(TickShown(1));

  KillAll();           // the kills are handled; the zombies leave at the end of this frame
  engine.Frame(kFrame60);  // the first frame without zombies closes the wave
  EXPECT_FALSE(spawner->nextWave);
  EXPECT_TRUE(TickShown(1)) << "WaveCompleted marks wave 1";
  EXPECT_EQ(spawner->Wave, 2);
  // The next wave counts as begun as soon as the one before closes, long before its zombies are
  // released.
  EXPECT_EQ(controller->current_Wave_Iterations_Starting, 2);
  // Time of the closing frame, from which the pause between waves is measured.
  const double closed = engine.Now();

  Find("Canvas/Tick 1")->SetActive(false);  // to see that the wave is completed only once
  ASSERT_TRUE(RunUntil([&] { return spawner->spawning; }));
  EXPECT_NEAR(engine.Now() - closed, 2.0, 1e-6);
  // Much longer than the pause, so a wave that started by the clock alone would show up here.
  RunFor(engine, 3.0);
  EXPECT_EQ(watcher.zombies.size(), 2u) << "no zombie before the controller releases the wave";
  EXPECT_TRUE(spawner->spawning);

  controller->spawnReady = true;
  // The waiting wave looks for the release in every frame: this one frame is enough for its first
  // zombie to come and for spawning to drop.
  engine.Frame(kFrame60);
  EXPECT_EQ(watcher.zombies.size(), 3u);
  EXPECT_FALSE(spawner->spawning);
  ASSERT_TRUE(RunUntil([&] { return spawner->nextWave; }));
  EXPECT_EQ(watcher.zombies.size(), 4u);
  EXPECT_EQ(controller->current_Wave_Iterations, 2);
  // The tick was hidden by hand above and has stayed hidden through the whole second wave, so wave
  // 1 was not completed a second time.
  EXPECT_FALSE(TickShown(1));
}

TEST_F(Waves, ARaisedReleaseStartsTheWaveAsSoonAsItIsReady) {
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 1, "MaxWave": 2)");
  WaitForWaveOut();
  KillAll();
  engine.Frame(kFrame60);
  controller->spawnReady = true;  // before the between-wave wait is over
  // A release raised early is not lost. It is taken back only after a zombie's wait, so it stays
  // up through the pause and is found as soon as the wave asks for it.
  ASSERT_TRUE(RunUntil([&] { return watcher.zombies.size() == 2; }));
  EXPECT_FALSE(spawner->spawning);
}

// One way of keeping the board busy and its undoing. The members are plain function pointers, so
// the lambdas given for them cannot capture; anything the two must share has to live outside them.
struct BusyCase {
  const char* name;
  void (*makeBusy)(Dot& lastPiece);
  void (*makeIdle)(Dot& lastPiece);
};

/// The settle cycle that a case holds open while the board is busy.
std::optional<Board::SettleWork>& Settling() {
  // Static, so that the function that opens the cycle and the one that ends it reach the same
  // object. It also outlives a single test, so a cycle left open, as in the last-wave test below,
  // must be ended before the next test starts.
  static std::optional<Board::SettleWork> work;
  return work;
}

class BusyBoard : public Waves, public ::testing::WithParamInterface<BusyCase> {
 protected:
  void TearDown() override { Settling().reset(); }
};

TEST_P(BusyBoard, HoldsTheWaveOpenUntilTheBoardIsIdle) {
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 1, "MaxWave": 2)");
  WaitForWaveOut();
  // The last piece is the one that matters: in "a a b a" it takes part in the only move.
  GetParam().makeBusy(Piece(3));
  KillAll();
  // Half a second, though one frame without zombies is enough to close a wave when the board is
  // idle. The wave is held by the board alone.
  RunFrames(engine, 30);
  EXPECT_TRUE(spawner->nextWave);
  EXPECT_EQ(spawner->Wave, 1);
  EXPECT_FALSE(TickShown(1));

  GetParam().makeIdle(Piece(3));
  // The board is asked again in each frame, so the wave closes in the first one that finds it
  // idle.
  engine.Frame(kFrame60);
  EXPECT_FALSE(spawner->nextWave);
  EXPECT_EQ(spawner->Wave, 2);
  EXPECT_TRUE(TickShown(1));
}

TEST_P(BusyBoard, TheLastWaveClosesWithoutAskingTheBoard) {
  // With MaxWave 1 the first wave is also the last, and the busy board that held the wave above
  // must not hold this one.
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 1, "MaxWave": 1)");
  WaitForWaveOut();
  GetParam().makeBusy(Piece(3));
  KillAll();
  engine.Frame(kFrame60);
  EXPECT_FALSE(spawner->nextWave);
  EXPECT_TRUE(TickShown(1));
  controller->spawnReady = true;
  // The release is up and 6 s is three times the pause between waves, so a further wave would have
  // had both the time and the permission to come.
  RunFor(engine, 6.0);
  EXPECT_EQ(spawner->Wave, 1) << "no wave follows the last";
  EXPECT_EQ(watcher.zombies.size(), 1u);
}

// The deadlocked case retags the last piece: "a a b c" has only two a's, so no swap can line up
// three. Giving it the tag "a" again brings the move back.
INSTANTIATE_TEST_SUITE_P(
    Values, BusyBoard,
    ::testing::Values(BusyCase{"PendingMatch",
                               [](Dot& d) {
                                 // A matched piece waits for the settle cycle that clears it.
                                 Settling().emplace(d.board.Get());
                                 d.isMatched = true;
                               },
                               [](Dot& d) {
                                 // Undone in the reverse order of the setup, so the piece is at no
                                 // moment matched without an open settle cycle.
                                 d.isMatched = false;
                                 Settling().reset();
                               }},
                      BusyCase{"Deadlocked", [](Dot& d) { d.Object()->SetTag("c"); },
                               [](Dot& d) { d.Object()->SetTag("a"); }}),
    RowName());

TEST_F(Waves, AWaveBeyondTheLastIsNeverClosed) {
  // Wave 1 lies past a MaxWave of 0. It is neither the last wave nor one before it, so neither way
  // of closing applies. Start still gives the controller a limit of 1, so counting wave 1 is
  // within its bounds.
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 1, "MaxWave": 0)");
  WaitForWaveOut();
  KillAll();
  RunFor(engine, 3.0);
  EXPECT_TRUE(spawner->nextWave);
  EXPECT_FALSE(TickShown(1));
}

TEST_F(Waves, NoTroopsMeansTheWaveIsOutAtOnce) {
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 0, "MaxWave": 2)");
  controller->spawnReady = true;
  WaitForWaveOut();
  // The formula of the full waves holds here too: 2 + 0 * 0.2 = 2 s.
  EXPECT_NEAR(engine.Now() - firstFrame, 2.0, 1e-6);
  EXPECT_TRUE(watcher.zombies.empty());
  EXPECT_TRUE(controller->spawnReady) << "no zombie's wait, so the release stays";
  EXPECT_EQ(controller->current_Wave_Iterations, 1);
}

TEST_F(Waves, AnotherSpawnersZombieKeepsTheWaveOpen) {
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 1, "MaxWave": 2)");
  WaitForWaveOut();
  KillAll();
  // Cloned before the next frame runs, so the spawner never sees a moment without zombies. It
  // counts all the zombies in the scene, not just those it sent.
  SceneObject* stray = engine.Clone(TemplateNamed("Zombie"), Vec3(0.0f), kIdentity);
  RunFrames(engine, 30);
  EXPECT_TRUE(spawner->nextWave);
  engine.Destroy(stray);
  // Room for the destroyed zombie to go and for the spawner to count again.
  RunFrames(engine, 2);
  EXPECT_FALSE(spawner->nextWave);
}

// The census is kept from frame to frame; a write of its list by name (as a level file or a
// --set could make) must not stand in for the zombies that are there.
TEST_F(Waves, TheZombieListSetByNameIsTakenAgainAtTheNextFrame) {
  Start(std::string(kTwoPoints) + R"(, "noOfTRoops": 2, "MaxWave": 2)");
  WaitForWaveOut();
  ASSERT_EQ(spawner->zombieScript.size(), 2u);
  // The list is written through the class's field table, by name, and not through the member,
  // since that is the way the test is about.
  const ClassInfo* spawnerClass = spawner->Class();
  ASSERT_NE(spawnerClass, nullptr);
  const FieldInfo* list = spawnerClass->FindField("zombieScript");
  ASSERT_NE(list, nullptr);
  // An empty FieldValue empties the list, which is just what the spawner would see if the last
  // zombie had died.
  list->set(*spawner, FieldValue{});
  EXPECT_TRUE(spawner->zombieScript.empty());
  engine.Frame(kFrame60);
  EXPECT_EQ(spawner->zombieScript.size(), 2u);
  EXPECT_TRUE(spawner->nextWave) << "the wave stays open while its zombies live";
}

// ---- Level files ---------------------------------------------------------------------------

struct WallPointCase {
  const char* name;
  const char* fields;
  const char* error;  // empty: the level loads
};

class WallPoints : public ::testing::TestWithParam<WallPointCase> {};

TEST_P(WallPoints, ASpawnerNeedsAWallPoint) {
  const WallPointCase c = GetParam();
  // Checks the level text and gathers its errors instead of running it. The horde classes are
  // registered for this, so that the spawner's own checks take part.
  const std::vector<std::string> errors = LevelErrors(SpawnerLevel(c.fields), "level.json", RegisterHordeTestClasses);
  if (std::string(c.error).empty()) {
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    return;
  }
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  // The table holds only the beginning of each message, enough to name the place and the
  // complaint.
  EXPECT_THAT(errors[0], ::testing::HasSubstr(c.error));
}

// The row "None" still passes a MaxWave because SpawnerLevel needs a member after its comma. In
// the row "Null" the index in the message counts from 0, so [1] is the second point.
INSTANTIATE_TEST_SUITE_P(
    Values, WallPoints,
    ::testing::Values(
        WallPointCase{"Two", R"("randomTargets": ["Wall Points/P0", "Wall Points/P1"])", ""},
        WallPointCase{"One", R"("randomTargets": ["Wall Points/P0"])", ""},
        WallPointCase{"None", R"("MaxWave": 1)",
                      "level.json: /objects/Spawner/ZombieSpawner.randomTargets: expected at least one wall point"},
        WallPointCase{"Null", R"("randomTargets": ["Wall Points/P0", null])",
                      "level.json: /objects/Spawner/ZombieSpawner.randomTargets[1]: expected a wall point, got null"}),
    RowName());

TEST(WallPointChecks, EachSpawnerOnAnObjectIsCheckedOnItsOwn) {
  // The first spawner is good and the second has no points. The error names ZombieSpawner[1],
  // counted from 0 among the spawners of that object; the levels above, with one spawner, get no
  // index.
  const std::vector<std::string> errors = LevelErrors(R"({ "objects": [ { "name": "P0" },
    { "name": "Gate", "components": [ { "type": "ZombieSpawner", "randomTargets": ["P0"] },
                                      { "type": "ZombieSpawner" } ] } ] })", "level.json", RegisterHordeTestClasses);
  EXPECT_THAT(errors, ::testing::ElementsAre(
                          "level.json: /objects/Gate/ZombieSpawner[1].randomTargets: expected at least one wall point for "
                          "the zombies to walk to, got none"));
}

}  // namespace
}  // namespace bc::test
