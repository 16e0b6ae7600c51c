// Rigid bodies: dynamic ones move their objects, kinematic ones follow theirs, collision start
// once per contact, and the explosion impulse.
#include "PhysicsTestSupport.h"

namespace bc::test {
namespace {

TEST_F(PhysicsScene, FallingBodyStartsOneCollisionAndRestsOnTheBox) {
  SceneObject* ground = Box("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(10.0f, 1.0f, 10.0f));
  SceneObject* crate = Box("Crate", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f));
  Body(crate);
  ContactRecorder* onGround = Recorder(ground);
  ContactRecorder* onCrate = Recorder(crate);
  RunSteps(150);  // three seconds: falls, lands, settles

  EXPECT_EQ(onCrate->Count("collision"), 1);
  EXPECT_EQ(onGround->Count("collision"), 1);
  EXPECT_EQ(onCrate->notices.front().other, "Ground");
  EXPECT_EQ(onCrate->lastCollision.ownCollider, crate->GetComponent<Collider>());
  EXPECT_EQ(onCrate->lastCollision.otherCollider, ground->GetComponent<Collider>());
  EXPECT_GT(onCrate->lastCollision.normal.y, 0.9f) << "from the ground towards the crate";
  EXPECT_LT(onGround->lastCollision.normal.y, -0.9f);
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(crate->GetComponent<RigidBody>()->Velocity().y, 0.0f, 0.05f);
}

// Bullet keeps a fixed pool of contact manifolds and takes more from the heap past it: a scene
// with more touching pairs than the pool holds (400 crates on the ground, the pool is 256)
// lands and reports every one of them.
TEST_F(PhysicsScene, MoreLandingsAtOnceThanTheContactPoolHoldsAllReport) {
  constexpr int kCrates = 400;
  SceneObject* ground = Box("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(100.0f, 1.0f, 100.0f));
  std::vector<SceneObject*> crates;
  for (int i = 0; i < kCrates; ++i) {
    crates.push_back(Box("Crate", Vec3(static_cast<float>(i % 20) * 2.0f - 20.0f, 1.0f, static_cast<float>(i / 20) * 2.0f - 20.0f), Vec3(1.0f)));
    Body(crates.back());
  }
  ContactRecorder* onGround = Recorder(ground);
  RunSteps(100);
  EXPECT_EQ(onGround->Count("collision"), kCrates);
  for (const SceneObject* c : crates) EXPECT_NEAR(c->GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsScene, BodyFallsFreelyAtGravity) {
  SceneObject* ball = Sphere("Ball", Vec3(0.0f, 10.0f, 0.0f), 0.5f);
  RigidBody* body = Body(ball);
  RunSteps(1);  // the clock's first step
  const float y0 = ball->GetTransform().Position().y;
  const float v0 = body->Velocity().y;
  RunSteps(50);  // one second
  EXPECT_NEAR(body->Velocity().y - v0, -9.81f, 0.01f);
  EXPECT_LT(ball->GetTransform().Position().y, y0 - 4.5f);
}

TEST_F(PhysicsScene, BodyWithoutGravityStays) {
  SceneObject* ball = Sphere("Ball", Vec3(0.0f, 10.0f, 0.0f), 0.5f);
  Body(ball)->SetUseGravity(false);
  RunSteps(20);
  EXPECT_FLOAT_EQ(ball->GetTransform().Position().y, 10.0f);
}

TEST_F(PhysicsScene, KinematicBodyFollowsItsObjectAndReportsItsVelocity) {
  SceneObject* pusher = Box("Pusher", Vec3(0.0f, 5.0f, 0.0f), Vec3(1.0f));
  RigidBody* body = Body(pusher, true);
  RunSteps(1);
  for (int i = 0; i < 10; ++i) {
    pusher->GetTransform().Translate(Vec3(0.04f, 0.0f, 0.0f));  // 2 units per second
    RunSteps(1);
  }
  EXPECT_NEAR(pusher->GetTransform().Position().y, 5.0f, 1e-5f) << "no gravity on a kinematic body";
  EXPECT_NEAR(body->Velocity().x, 2.0f, 0.05f);
  EXPECT_EQ(world->OverlapSphere(Vec3(0.4f, 5.0f, 0.0f), 0.1f).size(), 1u);
}

TEST_F(PhysicsScene, SwitchingKinematicStopsAndRestartsTheFall) {
  SceneObject* part = Sphere("Bone", Vec3(0.0f, 10.0f, 0.0f), 0.2f);
  RigidBody* body = Body(part);
  RunSteps(10);
  body->SetKinematic(true);  // as the ragdoll switch writes it
  RunSteps(1);
  const float held = part->GetTransform().Position().y;
  RunSteps(10);
  EXPECT_FLOAT_EQ(part->GetTransform().Position().y, held);
  body->SetKinematic(false);
  RunSteps(10);
  EXPECT_LT(part->GetTransform().Position().y, held - 0.1f);
}

// A living zombie's bones: kinematic bodies whose colliders are off stay out of the world, and
// join it, touching and found, once a collider comes on.
TEST_F(PhysicsScene, AShapelessKinematicBodyJoinsTheWorldWhenItsColliderComesOn) {
  SceneObject* bone = Sphere("Bone", Vec3(0.0f, 1.0f, 0.0f), 0.3f);
  Collider* shape = bone->GetComponent<Collider>();
  shape->SetEnabled(false);
  Body(bone, true);
  SceneObject* zone = Box("Zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(2.0f), true);
  ContactRecorder* watcher = Recorder(zone);
  RunSteps(3);
  EXPECT_TRUE(world->OverlapSphere(Vec3(0.0f, 1.0f, 0.0f), 0.1f).size() == 1u) << "only the zone is there";
  EXPECT_EQ(watcher->Count("enter"), 0);
  shape->SetEnabled(true);
  bone->GetTransform().Translate(Vec3(0.1f, 0.0f, 0.0f));
  RunSteps(3);
  EXPECT_EQ(world->OverlapSphere(Vec3(0.1f, 1.0f, 0.0f), 0.1f).size(), 2u) << "the bone is found once its collider is on";
  EXPECT_EQ(watcher->Count("enter"), 1) << "and it touches the zone";
  shape->SetEnabled(false);
  RunSteps(3);
  EXPECT_EQ(watcher->Count("exit"), 1);
}

TEST_F(PhysicsScene, MovingADynamicBodysObjectTeleportsIt) {
  SceneObject* ball = Sphere("Ball", Vec3(0.0f, 10.0f, 0.0f), 0.5f);
  Body(ball)->SetUseGravity(false);
  RunSteps(2);
  ball->GetTransform().SetPosition(Vec3(5.0f, 1.0f, 0.0f));
  RunSteps(2);
  EXPECT_NEAR(ball->GetTransform().Position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 1e-4f);
}

/// A blast at the origin of strength 10, radius 4, lift 1 and one body of mass 1 near it.
class Blast : public PhysicsScene {
 protected:
  RigidBody* BodyAt(const std::string& name, const Vec3& p, bool kinematic = false) {
    RigidBody* b = Body(Sphere(name, p, 0.25f), kinematic);
    b->SetUseGravity(false);
    return b;
  }
  void Detonate(RigidBody& b) { b.AddExplosionImpulse(10.0f, Vec3(0.0f), 4.0f, 1.0f); }
};

TEST_F(Blast, PushesAwayAndUpWeakeningWithDistance) {
  RigidBody* near = BodyAt("Near", Vec3(1.0f, 0.0f, 0.0f));
  RigidBody* far = BodyAt("Far", Vec3(-3.0f, 0.0f, 0.0f));
  Detonate(*near);
  Detonate(*far);
  const Vec3 vNear = near->Velocity(), vFar = far->Velocity();
  EXPECT_GT(vNear.x, 0.0f);
  EXPECT_LT(vFar.x, 0.0f);
  EXPECT_GT(vNear.y, 0.0f) << "the lift";
  EXPECT_GT(vFar.y, 0.0f);
  // 10 (1 - 1/4) = 7.5 and 10 (1 - 3/4) = 2.5, for mass 1.
  EXPECT_NEAR(glm::length(vNear), 7.5f, 1e-3f);
  EXPECT_NEAR(glm::length(vFar), 2.5f, 1e-3f);
  // Direction from a point 1 below the centre: (1, 1, 0) normalised.
  EXPECT_NEAR(vNear.x, vNear.y, 1e-3f);
  RunSteps(5);
  EXPECT_GT(near->Object()->GetTransform().Position().x, 1.0f);
}

TEST_F(Blast, LeavesKinematicAndOutOfRangeBodiesAlone) {
  RigidBody* kinematic = BodyAt("Kinematic", Vec3(1.0f, 0.0f, 0.0f), true);
  RigidBody* outside = BodyAt("Outside", Vec3(4.5f, 0.0f, 0.0f));
  RunSteps(1);
  Detonate(*kinematic);
  Detonate(*outside);
  RunSteps(5);
  EXPECT_EQ(kinematic->Object()->GetTransform().Position(), Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(outside->Velocity(), Vec3(0.0f));
  EXPECT_EQ(outside->Object()->GetTransform().Position(), Vec3(4.5f, 0.0f, 0.0f));
}

TEST_F(Blast, WakesABodyAsleepOnTheGround) {
  Box("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
  SceneObject* crate = Box("Crate", Vec3(1.0f, 0.5f, 0.0f), Vec3(1.0f));
  RigidBody* body = Body(crate);
  RunSteps(250);  // five seconds at rest: Bullet puts it to sleep
  const Vec3 rest = crate->GetTransform().Position();
  body->AddExplosionImpulse(10.0f, Vec3(0.0f, 0.0f, 0.0f), 4.0f, 1.0f);
  RunSteps(5);
  EXPECT_GT(crate->GetTransform().Position().x, rest.x + 0.1f);
  EXPECT_GT(crate->GetTransform().Position().y, rest.y + 0.05f);
}

}  // namespace
}  // namespace bc::test
