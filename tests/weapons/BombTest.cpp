// The thrown weapon in flight: the arc it flies, the three ways it hits, and its hit effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CaseName.h"
#include "WeaponScene.h"
#include "platform/physics/Collision.h"

namespace bc::test {
namespace {

// Flies a thrown weapon frame by frame and checks where it goes, when it hits and what it leaves
// behind. Launch puts a weapon into the fixture's scene; its first frame waits, its second
// computes the arc, and later frames move it. A hit comes from a contact with a zombie, from
// closeness to the target or from the flight time running out, and the watcher notes the effect
// and the removal with their frames. Contacts are handed to the weapon by direct calls. A hit
// weapon is removed at the end of a frame, so tests hold a Ref and ask it before using the plain
// pointer.
constexpr float kDt = static_cast<float>(kFrame60);

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Height of p above the straight line from a to b, and its distance from the line's vertical plane.
struct LineOffset {
  float height;
  // Signed: positive towards kUp × along, which is +x for a line running along +z.
  float sideways;
};
// side and up are both at right angles to the line, so height is measured from the line and not
// from the ground. From the origin to (0, 0, 10), the point (0, 5, 5) gives height 5 and sideways
// 0. The ends must differ and must not lie one above the other, or Normalize gets a zero vector.
LineOffset OffsetFromLine(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 along = Normalize(b - a);
  const Vec3 side = Normalize(glm::cross(kUp, along));
  const Vec3 up = glm::cross(along, side);
  return {glm::dot(p - a, up), glm::dot(p - a, side)};
}

class BombFlight : public WeaponScene {
 protected:
  // The zombie gets no collider: its tag is what the weapon's contact handler has to go by.
  SceneObject* MakeZombie() {
    SceneObject* zombie = engine.CreateObject("Zombie");
    zombie->SetTag("zombie");
    zombie->GetTransform().SetPosition(Vec3(0.0f, 1.0f, 4.0f));
    return zombie;
  }
  // Fills in the other object alone; the rest of the contact keeps its defaults.
  static Collision Touching(SceneObject* other) {
    Collision c;
    c.other = other;
    return c;
  }
  /// Frames until the flight has run `fraction` of the computed flight time.
  void FlyFraction(Bomb& bomb, float fraction) {
    while (!bomb.calculate) engine.Frame(kFrame60);
    // duration is 0 until the launch frame, hence the wait above. That loop never ends for a
    // weapon that does not launch, such as Inert.
    RunFor(engine, bomb.duration * fraction);
  }
};

struct FlightCase {
  const char* name;
  Vec3 from;
  Vec3 target;
  float flightTime;    // seconds
  float forwardSpeed;  // world units per second along the line to the target
  float apex;          // above the line to the target
};
void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }

class BombArc : public BombFlight, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(BombArc, FliesTheArcAndLandsOnTheTarget) {
  const FlightCase c = GetParam();
  Bomb* bomb = Launch("Bomb", c.from, c.target);
  const Ref<Bomb> alive(bomb);
  // One frame's vertical step at launch: the error of stepping once per frame.
  const float stepError = 2.0f * c.forwardSpeed * kDt;

  std::vector<Vec3> path;
  float flightTime = 0.0f;
  // The cap of 600 frames is 10 s, so a weapon that never hits fails the test instead of hanging
  // it.
  for (int frame = 0; alive && frame < 600; ++frame) {
    engine.Frame(kFrame60);
    if (!alive) break;
    path.push_back(bomb->GetTransform().Position());
    // Copied every frame, because the weapon can no longer be read once the loop ends.
    flightTime = bomb->duration;
  }
  ASSERT_FALSE(alive) << "the weapon outlived its flight";
  // The speed check below reads path[1] and path[2].
  ASSERT_GE(path.size(), 3u);

  EXPECT_NEAR(flightTime, c.flightTime, 0.005f);
  EXPECT_EQ(path[0], c.from) << "the flight starts a frame after the first";
  // One frame's step divided by its length: at 7 units per second the weapon covers 0.1167 units
  // in a frame.
  const float forward = glm::dot(path[2] - path[1], Normalize(c.target - c.from)) / kDt;
  EXPECT_NEAR(forward, c.forwardSpeed, 0.01f);

  float apex = 0.0f;
  for (const Vec3& p : path) {
    const LineOffset o = OffsetFromLine(p, c.from, c.target);
    apex = std::max(apex, o.height);
    EXPECT_NEAR(o.sideways, 0.0f, 1e-3f) << "left the vertical plane through the target";
  }
  // For the ten-unit rows the allowance is 2 · 7 / 60 = 0.23.
  EXPECT_NEAR(apex, c.apex, stepError);

  ASSERT_EQ(watcher.effects.size(), 1u);
  EXPECT_EQ(watcher.effects[0].position, c.target);
  // Searched by name, since removals of other objects can be in the list too.
  const auto removal = std::find_if(watcher.removals.begin(), watcher.removals.end(),
                                    [](const Watcher::Removal& r) { return r.name == "Bomb"; });
  ASSERT_NE(removal, watcher.removals.end());
  EXPECT_LT(Distance(removal->position, c.target), Bomb::kHitDistance);
  // The last moment a weapon can live: the one-frame wait at launch plus its flight time.
  EXPECT_LE(removal->frame, 2 + static_cast<long long>(std::ceil(c.flightTime / kDt)));
}

// The climb starts at twice the forward speed and drops to 0 at half time. Over ten units it
// averages 7 for 0.714 s, which gives the apex of 5. TenAcrossTheBoard covers (6, 0, 8), also ten
// units long, so it shares the numbers of Ten on a slanted heading. Both must be gone by frame 2 +
// ceil(85.7) = 88.
INSTANTIATE_TEST_SUITE_P(
    Defaults, BombArc,
    ::testing::Values(FlightCase{"Ten", Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f), 1.4286f, 7.0f, 5.0f},
                      FlightCase{"Five", Vec3(0.0f), Vec3(0.0f, 0.0f, 5.0f), 1.0102f, 4.95f, 2.5f},
                      FlightCase{"TenAcrossTheBoard", Vec3(1.0f, 0.0f, 2.0f), Vec3(7.0f, 0.0f, 10.0f), 1.4286f,
                                 7.0f, 5.0f}),
    CaseName());

TEST_F(BombFlight, ComputesItsFlightOneFrameAfterTheFirst) {
  Bomb* bomb = Launch("Bomb", Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f));
  engine.Frame(kFrame60);
  EXPECT_FALSE(bomb->calculate);
  EXPECT_EQ(bomb->duration, 0.0f);
  engine.Frame(kFrame60);
  EXPECT_TRUE(bomb->calculate);
  EXPECT_NEAR(bomb->duration, 1.4286f, 0.005f);
  EXPECT_EQ(bomb->myTransform.Get(), bomb->Object());
}

TEST_F(BombFlight, ZombieHalfwayPutsTheEffectAtTheTargetAndRemovesTheWeaponThatFrame) {
  const Vec3 target(0.0f, 0.0f, 10.0f);
  Bomb* bomb = Launch("Bomb", Vec3(0.0f), target);
  const Ref<Bomb> alive(bomb);
  FlyFraction(*bomb, 0.5f);
  const Vec3 midAir = bomb->GetTransform().Position();
  // Far outside the hit distance, so the hit that follows can only come from the contact.
  ASSERT_GT(Distance(midAir, target), 3.0f);

  bomb->OnCollisionStart(Touching(MakeZombie()));
  EXPECT_TRUE(bomb->grounded);
  ASSERT_EQ(watcher.effects.size(), 1u);
  EXPECT_EQ(watcher.effects[0].position, target);
  EXPECT_TRUE(alive) << "removal waits for the end of the frame";

  // Taken before the call, because Frame raises the count by one.
  const long long hitFrame = engine.FrameCount() + 1;
  engine.Frame(kFrame60);
  EXPECT_FALSE(alive);
  ASSERT_FALSE(watcher.removals.empty());
  EXPECT_EQ(watcher.removals.back().frame, hitFrame);
  EXPECT_TRUE(watcher.effects[0].object) << "the effect outlives the weapon";
}

// Both contacts arrive before the frame that removes the weapon. The 120 frames after them are 2
// s, longer than the 0.71 s of flight left, so a late hit by time would be counted as well.
TEST_F(BombFlight, SecondHitEventDoesNothing) {
  Bomb* bomb = Launch("Bomb", Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f));
  FlyFraction(*bomb, 0.5f);
  SceneObject* zombie = MakeZombie();
  bomb->OnCollisionStart(Touching(zombie));
  bomb->OnCollisionStart(Touching(zombie));
  RunFrames(engine, 120);
  EXPECT_EQ(watcher.effects.size(), 1u);
  EXPECT_EQ(std::count_if(watcher.removals.begin(), watcher.removals.end(),
                          [](const Watcher::Removal& r) { return r.name == "Bomb"; }),
            1);
}

class OtherContact : public BombFlight, public ::testing::WithParamInterface<const char*> {};

// At 0.3 of its flight the weapon is about 4 units up and 7 short of the target, so neither
// distance nor time can end it in the one frame that follows.
TEST_P(OtherContact, IsIgnored) {
  Bomb* bomb = Launch("Bomb", Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f));
  const Ref<Bomb> alive(bomb);
  FlyFraction(*bomb, 0.3f);
  SceneObject* other = engine.CreateObject("Other");
  other->SetTag(GetParam());
  bomb->OnCollisionStart(Touching(other));
  engine.Frame(kFrame60);
  EXPECT_TRUE(alive);
  EXPECT_FALSE(bomb->grounded);
  EXPECT_TRUE(watcher.effects.empty());
}

// Tags are matched by case: "Zombie" is not "zombie".
INSTANTIATE_TEST_SUITE_P(Tags, OtherContact, ::testing::Values("Untagged", "wall", "Zombie", "bomb"));

TEST_F(BombFlight, FlightTimeRunningOutHitsWithTheEffectAtTheTarget) {
  // The target moves after launch: the arc stays, the weapon never comes near, and the hit
  // still leaves the effect where the target now is.
  Bomb* bomb = Launch("Bomb", Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f));
  const Ref<Bomb> alive(bomb);
  FlyFraction(*bomb, 0.1f);
  const float flightTime = bomb->duration;
  // The flight time counts from the second frame, the one that computes the arc.
  const long long launchFrame = 2;
  // 50 units from the old landing point, so a hit by closeness is ruled out and only the timer is
  // left.
  const Vec3 moved(40.0f, 0.0f, 40.0f);
  bomb->target = moved;
  RunUntilGone(alive);
  ASSERT_FALSE(alive);
  ASSERT_EQ(watcher.effects.size(), 1u);
  EXPECT_EQ(watcher.effects[0].position, moved);
  // 85.7 frames of flight round up to 86, so the removal falls in frame 88.
  EXPECT_EQ(watcher.removals.back().frame, launchFrame + static_cast<long long>(std::ceil(flightTime / kDt)));
}

TEST_F(BombFlight, HitEffectIsRemovedAfterItsLength) {
  Bomb* bomb = Launch("Bomb", Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f));
  bomb->effectLength = 0.5f;
  // No frame has run yet: a contact counts even before the flight is computed.
  bomb->OnCollisionStart(Touching(MakeZombie()));
  ASSERT_EQ(watcher.effects.size(), 1u);
  const Ref<SceneObject> effect = watcher.effects[0].object;
  // 29 of the 30 frames in the effect's half second; the one after them removes it.
  RunFor(engine, 0.5 - kFrame60);
  EXPECT_TRUE(effect);
  RunFrames(engine, 1);
  EXPECT_FALSE(effect);
}

struct CloseCase {
  float distance;
  bool hitsInFirstFrame;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << "distance " << c.distance; }

class CloseTarget : public BombFlight, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTarget, HitsInTheFirstFrameOnlyWithinTheHitDistance) {
  const CloseCase c = GetParam();
  const Vec3 from(2.0f, 0.0f, 3.0f);
  const Ref<Bomb> alive(Launch("Bomb", from, from + Vec3(0.0f, 0.0f, c.distance)));
  engine.Frame(kFrame60);
  EXPECT_EQ(!alive, c.hitsInFirstFrame);
  EXPECT_EQ(watcher.effects.size(), c.hitsInFirstFrame ? 1u : 0u);
}

// 0.29 and 0.31 lie on either side of the hit distance, and 0 is a throw at the weapon's own
// place.
INSTANTIATE_TEST_SUITE_P(Distances, CloseTarget,
                         ::testing::Values(CloseCase{0.0f, true}, CloseCase{0.29f, true}, CloseCase{0.31f, false}));

TEST_F(BombFlight, WithoutNewLogicItIsNeverMovedOrTurnedAndHitsOnlyOnAZombie) {
  const Vec3 from(1.0f, 0.5f, 2.0f);
  const Vec3 target(1.0f, 0.0f, 12.0f);
  Bomb* bomb = Launch("Inert", from, target);
  const Ref<Bomb> alive(bomb);
  Transform& model = bomb->GetTransform().Child(0)->GetTransform();
  // About twice what a flight over this distance would take, so a hit by time would show.
  RunFor(engine, 3.0);
  EXPECT_TRUE(alive);
  EXPECT_EQ(bomb->GetTransform().Position(), from);
  EXPECT_EQ(bomb->GetTransform().Rotation(), kIdentity);
  EXPECT_EQ(model.LocalRotation(), kIdentity);
  EXPECT_FALSE(bomb->calculate);
  EXPECT_TRUE(watcher.effects.empty());

  bomb->target = from;  // standing on its target is no hit either
  RunFrames(engine, 5);
  EXPECT_TRUE(alive);

  // Moved away again, so that the effect's place tells the target from the weapon's own position.
  bomb->target = target;
  bomb->OnCollisionStart(Touching(MakeZombie()));
  engine.Frame(kFrame60);
  EXPECT_FALSE(alive);
  ASSERT_EQ(watcher.effects.size(), 1u);
  EXPECT_EQ(watcher.effects[0].position, target);
}

TEST_F(BombFlight, TumbleTurnsTheModelALittleEveryFrameButNotTheFlight) {
  Bomb* bomb = Launch("Bomb", Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f));
  const Ref<Bomb> alive(bomb);
  Transform& model = bomb->GetTransform().Child(0)->GetTransform();
  engine.Frame(kFrame60);
  EXPECT_GT(Angle(model.LocalRotation(), kIdentity), 0.0f) << "a random start rotation";
  // Three angles below 360 · Δt about the model's own axes turn it at most this far.
  const float maxTurn = std::sqrt(3.0f) * 359.0f * kDt;
  int turned = 0;
  while (alive) {
    const Quat before = model.LocalRotation();
    const Vec3 heading = bomb->GetTransform().Forward();
    engine.Frame(kFrame60);
    if (!alive) break;
    const float turn = Angle(before, model.LocalRotation());
    // 1.732 · 359 / 60 is about 10.4 degrees. The bound leaves rotateSpeed out, so it does not fit
    // a template with a speed above 1.
    EXPECT_LE(turn, maxTurn + 0.01f);
    // Three draws of 0 leave the model still, so a frame without a turn is no failure.
    if (turn > 0.0f) ++turned;
    if (bomb->calculate) {
      // Allows the heading to change by about a quarter of a degree in a frame.
      EXPECT_GT(glm::dot(bomb->GetTransform().Forward(), heading), 0.99999f) << "the flight does not tumble";
    }
  }
  EXPECT_GT(turned, 60);
}

// The tumble draws three whole angles 0 … 359, in the order x, y, z, and turns the model by them
// times rotateSpeed · Δt about its own axes.
TEST_F(BombFlight, TumbleTurnsByThreeDrawnWholeAnglesAboutTheModelsOwnAxes) {
  Bomb* bomb = Launch("Bomb", Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f));
  // A speed other than 1 shows that the factor is applied: a drawn 100 becomes 100 · 3 / 60 = 5
  // degrees.
  bomb->rotateSpeed = 3.0f;
  const Ref<Bomb> alive(bomb);
  Transform& model = bomb->GetTransform().Child(0)->GetTransform();
  // Leaves the random start rotation behind, so each later frame holds the tumble alone.
  engine.Frame(kFrame60);
  for (int frame = 0; frame < 30 && alive; ++frame) {
    // A copy of the generator, taken before the frame, yields the numbers the weapon is about to
    // draw without using them up. This works only while nothing else draws ahead of the weapon in
    // that frame.
    Random replay = engine.Rng();
    const Quat before = model.LocalRotation();
    engine.Frame(kFrame60);
    ASSERT_TRUE(alive);
    // Separate statements fix the order of the draws; as arguments of one Vec3 call they could be
    // evaluated in any order.
    const float a = static_cast<float>(replay.Range(0, 360));
    const float b = static_cast<float>(replay.Range(0, 360));
    const float c = static_cast<float>(replay.Range(0, 360));
    // The turn stands on the right of the product, which applies it about the model's own axes; on
    // the left it would turn about the parent's.
    const Quat expected = before * EulerDegrees(Vec3(a, b, c) * 3.0f * kDt);
    EXPECT_LT(Angle(model.LocalRotation(), expected), 0.01f) << "frame " << frame;
  }
}

TEST_F(BombFlight, MissileTurnsItsModelOnlyAfterHalfItsFlightLessATenth) {
  const Vec3 target(0.0f, 0.0f, 10.0f);
  Bomb* bomb = Launch("Missile", Vec3(0.0f), target);
  const Ref<Bomb> alive(bomb);
  Transform& model = bomb->GetTransform().Child(0)->GetTransform();
  std::vector<float> offTarget;  // degrees between the model and the way to the target, per turning frame
  while (alive) {
    engine.Frame(kFrame60);
    if (!alive) break;
    // For a flight of 1.4286 s this is 0.714 - 0.1 = 0.614 s. Before the launch duration is 0 and
    // the threshold negative, so a timer of 0 is already past it; that is why calculate is tested
    // as well.
    const bool pastThreshold = bomb->timer > bomb->duration * 0.5f - Bomb::kMissileTurnLead;
    if (!bomb->calculate || !pastThreshold) {
      EXPECT_EQ(model.LocalRotation(), kIdentity) << "steady before the threshold, timer " << bomb->timer;
      continue;
    }
    if (offTarget.empty()) {
      EXPECT_GT(Angle(model.LocalRotation(), kIdentity), 0.0f) << "turns in the first frame past it";
    }
    offTarget.push_back(Angle(model.Rotation(), LookRotation(target - model.Position())));
  }
  // Guards the read of offTarget[10] below.
  ASSERT_GT(offTarget.size(), 10u) << "never turned";
  // Ten frames of turning by 8 · Δt close most of the gap (the last frames, at the target, say little).
  EXPECT_LT(offTarget[10], offTarget[0] * 0.5f);
}

struct NoArcCase {
  const char* name;
  float firingAngle;
  float gravity;
};
void PrintTo(const NoArcCase& c, std::ostream* os) { *os << c.name; }

class WeaponWithoutArc : public BombFlight, public ::testing::WithParamInterface<NoArcCase> {};

TEST_P(WeaponWithoutArc, HitsWhenItWouldLaunchInsteadOfFlyingNaN) {
  // Level checks refuse these values; a weapon set up in code still must not fly NaN.
  const NoArcCase c = GetParam();
  const Vec3 target(0.0f, 0.0f, 10.0f);
  Bomb* bomb = Launch("Bomb", Vec3(0.0f), target);
  bomb->firingAngle = c.firingAngle;
  bomb->gravity = c.gravity;
  const Ref<Bomb> alive(bomb);
  // One frame of waiting, then the one in which the arc would be computed.
  RunFrames(engine, 2);
  EXPECT_FALSE(alive);
  ASSERT_FALSE(watcher.removals.empty());
  EXPECT_TRUE(Finite(watcher.removals.back().position));
  // Removed where it stood, without a single step of flight.
  EXPECT_EQ(watcher.removals.back().position, Vec3(0.0f));
  ASSERT_EQ(watcher.effects.size(), 1u);
  EXPECT_EQ(watcher.effects[0].position, target);
}

// At 135° sin(2 · angle) is -1, and the root of a negative number is NaN. Without gravity the
// speed is 0, and dividing the distance by it gives no finite flight time.
INSTANTIATE_TEST_SUITE_P(Values, WeaponWithoutArc,
                         ::testing::Values(NoArcCase{"Flat", 0.0f, 9.8f}, NoArcCase{"Upright", 90.0f, 9.8f},
                                           NoArcCase{"Backwards", 135.0f, 9.8f}, NoArcCase{"NoGravity", 45.0f, 0.0f}),
                         CaseName());

}  // namespace
}  // namespace bc::test
