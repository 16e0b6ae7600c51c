// The zombie agent: beating on the wall through real trigger contacts, stopping, attack clips,
// the walk trigger, and turning to face the wall point.
#include <gtest/gtest.h>
#include <set>

#include "HordeScene.h"
#include "horde/RagdollChecking.h"
#include "horde/WallHealth.h"
#include "horde/Zombies.h"
#include "platform/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"

namespace bc::test {
namespace {

// A wall whose face lies at z = 9.5 and a zombie template whose trigger capsule reaches 0.4 in
// front of the zombie; the crate is any other solid thing.
constexpr const char* kWallLevel = R"({
  "templates": {
    "Splat": {},
    "Zombie": { "tag": "zombie", "components": [
        { "type": "Zombies", "totalNoAnimations": 3 },
        { "type": "RagdollChecking", "Root": "Body", "ragdollEffect": "Splat" },
        { "type": "NavAgent", "stoppingDistance": 1 },
        { "type": "Collider", "shape": "capsule", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
          "isTrigger": true } ],
      "children": [
        { "name": "Model", "components": [ { "type": "Animator", "states": ["Idle"], "triggers": ["walk"],
                                             "integers": ["attack"] } ] },
        { "name": "Body", "components": [ { "type": "Collider", "size": [0.5, 1.8, 0.5], "center": [0, 0.9, 0] } ] } ] }
  },
  "objects": [
    { "name": "Wall", "tag": "wall", "position": [0, 1, 10], "components": [
        { "type": "Collider", "size": [20, 2, 1] },
        { "type": "WallHealth", "healthDecreaseSpeed": 1, "healthText": "Wall Text", "healthText_TM": "Wall Number",
          "wallHealthSlider": "Wall Bar" } ] },
    { "name": "Wall Text", "components": [ { "type": "TextLabel" } ] },
    { "name": "Wall Number", "components": [ { "type": "TextLabel" } ] },
    { "name": "Wall Bar", "components": [ { "type": "Slider", "maxValue": 100 } ] },
    { "name": "Wall Point", "position": [0, 0, 9] },
    { "name": "Crate", "position": [0, 0.5, -20], "components": [ { "type": "Collider", "size": [1, 1, 1] } ] }
  ]
})";

// The capsule reaches 9.3 + 0.4 = 9.7, which is 0.2 past the wall's face at 9.5.
constexpr float kTouchingZ = 9.3f;
// The capsule ends at 5.4, well short of the wall.
constexpr float kAwayZ = 5.0f;

class ZombieAtWall : public HordeScene {
 protected:
  void SetUp() override {
    Load(kWallLevel);
    wall = Find("Wall")->GetComponent<WallHealth>();
  }
  /// A zombie sent to the wall point, as a spawner sends it.
  Zombies* Spawn(float x, float z) {
    // Cloned without rotation, so it faces +z, towards the wall.
    SceneObject* o = engine.Clone(TemplateNamed("Zombie"), Vec3(x, 0.0f, z), kIdentity);
    Zombies* z0 = o->GetComponent<Zombies>();
    // Set before any frame runs, so the zombie has its wall point from its first step on.
    z0->target = Find("Wall Point");
    return z0;
  }
  // Puts the zombie there at once, without walking. Contacts follow only when the next physics
  // step runs.
  static void MoveTo(Zombies& z, float x, float zPos) { z.GetTransform().SetPosition(Vec3(x, 0.0f, zPos)); }
  static NavAgent& AgentOf(const Zombies& z) { return *z.Object()->GetComponent<NavAgent>(); }
  // Takes the first child, so the template must keep Model ahead of Body.
  static Animator& AnimOf(const Zombies& z) { return *z.GetTransform().Child(0)->GetComponent<Animator>(); }

  WallHealth* wall = nullptr;
};

struct DamageCase {
  const char* name;
  int zombies;
  float speed;
};

class WallDamage : public ZombieAtWall, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(WallDamage, EachTouchingZombieTakesItsShareInEveryPhysicsStep) {
  const DamageCase c = GetParam();
  wall->healthDecreaseSpeed = c.speed;
  std::vector<Zombies*> zombies;
  // The zombies stand 3 apart, at x = -6, -3 and 0, so their capsules of radius 0.4 cannot meet.
  // This matters because a collider other than the wall inside the capsule would end the attack.
  for (int k = 0; k < c.zombies; ++k) zombies.push_back(Spawn(-6.0f + 3.0f * static_cast<float>(k), kTouchingZ));
  RunSteps(50);  // one second of physics
  // Three zombies at speed 1 leave 97 and two at 2.5 leave 95. The tolerance is far below one
  // step's share, so a contact counted one step late would show.
  EXPECT_NEAR(wall->Health, 100.0f - static_cast<float>(c.zombies) * c.speed, 1e-3f);
  // And step by step: each step takes exactly its share of the step length.
  const float before = wall->Health;
  RunSteps(1);
  // For three zombies at speed 1 this is 3 * 0.02 = 0.06 for the step.
  EXPECT_NEAR(before - wall->Health, static_cast<float>(c.zombies) * c.speed * Engine::kPhysicsStep, 1e-4f);
  for (Zombies* z : zombies) {
    EXPECT_TRUE(z->attack);
    EXPECT_TRUE(z->reachedTarget);
    EXPECT_TRUE(AgentOf(*z).isStopped) << "an attacking zombie stands still";
  }
}

INSTANTIATE_TEST_SUITE_P(Values, WallDamage,
                         ::testing::Values(DamageCase{"OneZombie", 1, 1.0f}, DamageCase{"ThreeZombies", 3, 1.0f},
                                           DamageCase{"TwoFastZombies", 2, 2.5f}),
                         RowName());

TEST_F(ZombieAtWall, AFallenWallLosesNoMoreAndItsAttackersStayStopped) {
  Zombies* attacker = Spawn(-2.0f, kTouchingZ);
  Zombies* late = Spawn(2.0f, kAwayZ);
  engine.Frame(kFrame60);  // first frames: the wall is back at 100
  wall->Health = 0.01f;
  RunSteps(1);
  // At speed 1 a step takes 0.02, so 0.01 becomes -0.01. The wall still stood when the blow was
  // tested, and the health is not raised back to 0.
  const float last = 0.01f - Engine::kPhysicsStep * wall->healthDecreaseSpeed;
  EXPECT_FLOAT_EQ(wall->Health, last) << "the test comes before the blow, so the last blow goes below 0";
  MoveTo(*late, 2.0f, kTouchingZ);
  // Twenty steps with two zombies at the wall would cost 0.8 if a fallen wall could still be
  // damaged.
  RunSteps(20);
  EXPECT_FLOAT_EQ(wall->Health, last);
  EXPECT_TRUE(attacker->attack);
  EXPECT_TRUE(AgentOf(*attacker).isStopped);
  EXPECT_FALSE(late->attack) << "a zombie reaching a fallen wall keeps walking against it";
  EXPECT_FALSE(AgentOf(*late).isStopped);
}

TEST_F(ZombieAtWall, LeavingTheWallEndsTheAttackAndWalksOn) {
  Zombies* z = Spawn(0.0f, kTouchingZ);
  RunSteps(5);
  ASSERT_TRUE(z->attack);
  const int clip = AnimOf(*z).GetInteger("attack");
  // The template has three clips, numbered from 1; 0 is the value for no attack.
  EXPECT_GE(clip, 1);
  EXPECT_LE(clip, 3);
  EXPECT_FALSE(AnimOf(*z).GetTrigger("walk")) << "choosing a clip resets walk, and an attacker never sets it";

  MoveTo(*z, 0.0f, kAwayZ);
  // The steps let the physics notice that the contact is over; the frame after them lets the
  // zombie act on it and set walk again.
  RunSteps(2);
  engine.Frame(kFrame60);
  EXPECT_FALSE(z->attack);
  EXPECT_FALSE(z->reachedTarget);
  EXPECT_EQ(AnimOf(*z).GetInteger("attack"), 0);
  EXPECT_FALSE(AgentOf(*z).isStopped);
  EXPECT_TRUE(AnimOf(*z).GetTrigger("walk"));
  const float health = wall->Health;
  // One attacker would take 0.1 in five steps, so an exact comparison is enough to show that the
  // damage has stopped.
  RunSteps(5);
  EXPECT_EQ(wall->Health, health);
}

TEST_F(ZombieAtWall, AnyOtherColliderInTheVolumeEndsTheAttack) {
  Zombies* z = Spawn(0.0f, -20.0f);  // inside the crate
  engine.Frame(kFrame60);
  // The attack is put in place by hand, because the crate, not being a wall, never starts one.
  z->attack = true;
  z->reachedTarget = true;
  AnimOf(*z).SetInteger("attack", 2);
  RunSteps(1);
  EXPECT_FALSE(z->attack);
  EXPECT_FALSE(z->reachedTarget);
  EXPECT_EQ(AnimOf(*z).GetInteger("attack"), 0);
}

TEST_F(ZombieAtWall, AHitZombieIgnoresTheWall) {
  Zombies* z = Spawn(0.0f, kTouchingZ);
  // A raw pointer could not show that the zombie is gone; this reference turns null when it is
  // destroyed.
  const Ref<Zombies> zombie(z);
  z->Object()->GetComponent<RagdollChecking>()->ragdoll = true;
  engine.Frame(kFrame60);  // the physics steps come before the kill is handled
  EXPECT_EQ(wall->Health, 100.0f);
  EXPECT_FALSE(zombie) << "removed at the end of the frame that handled the kill";
}

struct ClipCase {
  const char* name;
  int clips;
  int attackValue;   // the integer "attack" after the contact began
  bool walkStillSet;
};

class AttackClips : public ZombieAtWall, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(AttackClips, ChosenOnceWhenTheContactBegins) {
  const ClipCase c = GetParam();
  Zombies* z = Spawn(0.0f, kAwayZ);
  // Set before the contact begins, since the clip is chosen at that moment.
  z->totalNoAnimations = c.clips;
  engine.Frame(kFrame60);
  ASSERT_TRUE(AnimOf(*z).GetTrigger("walk")) << "walk is set while walking";
  MoveTo(*z, 0.0f, kTouchingZ);
  RunSteps(10);
  EXPECT_TRUE(z->attack) << "the zombie stops and damages the wall whatever the clip count";
  EXPECT_LT(wall->Health, 100.0f);
  // With one clip the draw from 1 to 1 can only give 1, so the expected value is fixed in spite of
  // the random choice.
  EXPECT_EQ(AnimOf(*z).GetInteger("attack"), c.attackValue);
  // It is the choice of a clip that resets walk. With no clips nothing is chosen, so the trigger
  // set while walking is still there.
  EXPECT_EQ(AnimOf(*z).GetTrigger("walk"), c.walkStillSet);
}

INSTANTIATE_TEST_SUITE_P(Values, AttackClips,
                         ::testing::Values(ClipCase{"OneClip", 1, 1, false}, ClipCase{"NoClips", 0, 0, true}),
                         RowName());

TEST_F(ZombieAtWall, ClipsAreDrawnFromOneToTheCount) {
  Zombies* z = Spawn(0.0f, kAwayZ);
  engine.Frame(kFrame60);
  std::set<int> seen;
  // Each draw misses a given clip with a chance of 2/3, so 200 draws leave one out with a chance
  // of about 10^-35. The exact set also shows that 0 and 4 never come.
  for (int k = 0; k < 200; ++k) {
    z->RandomAttackAnimations();
    seen.insert(AnimOf(*z).GetInteger("attack"));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

struct FacingCase {
  const char* name;
  float stoppingDistance;
  bool attacking;
  float angleAfterOneFrame;  // degrees from facing the wall point
};

class Facing : public ZombieAtWall, public ::testing::WithParamInterface<FacingCase> {};

// The wall point lies 2 to the right of a zombie that faces +z: a quarter turn away.
TEST_P(Facing, WithinStoppingDistanceTurnsByFiveTimesTheFrameTime) {
  const FacingCase c = GetParam();
  Zombies* z = Spawn(-10.0f, 0.0f);
  SceneObject* point = engine.CreateObject("Side Point");
  point->GetTransform().SetPosition(Vec3(-8.0f, 0.0f, 0.0f));
  z->target = point;
  // The point is 2 away: a stopping distance of 3 puts the zombie inside the range where it turns,
  // and 1 leaves it outside.
  AgentOf(*z).stoppingDistance = c.stoppingDistance;
  z->attack = c.attacking;
  engine.Frame(kFrame60);
  const Quat want = LookRotation(Vec3(1.0f, 0.0f, 0.0f), kUp);
  // The turn covers 5/60 of the remaining angle in one frame, so 90 degrees becomes 82.5. An
  // attack makes no difference to it.
  EXPECT_NEAR(Angle(z->GetTransform().Rotation(), want), c.angleAfterOneFrame, 0.05f);
  // The agent is sent to the point in all the cases, including the one where the zombie attacks.
  EXPECT_EQ(AgentOf(*z).Destination(), point->GetTransform().Position());
}

INSTANTIATE_TEST_SUITE_P(
    Values, Facing,
    ::testing::Values(FacingCase{"Inside", 3.0f, false, 90.0f * (1.0f - 5.0f / 60.0f)},
                      FacingCase{"InsideWhileAttacking", 3.0f, true, 90.0f * (1.0f - 5.0f / 60.0f)},
                      FacingCase{"Outside", 1.0f, false, 90.0f}),
    RowName());

TEST_F(ZombieAtWall, StandingOnTheWallPointKeepsItsFacing) {
  Zombies* z = Spawn(-10.0f, 0.0f);
  // Turned 30 degrees away from the default, so that a reset to no rotation would be noticed.
  const Quat facing = EulerDegrees(0.0f, 30.0f, 0.0f);
  z->GetTransform().SetRotation(facing);
  SceneObject* point = engine.CreateObject("Under Foot");
  // Zombie and point coincide, so the direction between them has length 0 and gives no heading to
  // turn to. The distance of 0 is within the template's stopping distance of 1, so the turning
  // step does apply and has to cope with this.
  point->GetTransform().SetPosition(Vec3(-10.0f, 0.0f, 0.0f));
  z->target = point;
  RunFrames(engine, 3);
  EXPECT_LT(Angle(z->GetTransform().Rotation(), facing), 1e-3f);
}

}  // namespace
}  // namespace bc::test
