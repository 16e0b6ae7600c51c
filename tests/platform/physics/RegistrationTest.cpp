// Which colliders the Bullet side counts as registered: the contact tracker asks after every
// handler whether a pair's colliders are still there, so the answer must follow each way in
// and out, including an object dropped whole.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlatformClasses.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/RigidBody.h"

namespace bc::test {
namespace {

/// A scene of our own, fed by hand: the engine has no physics service, so its colliders and
/// bodies register nowhere by themselves.
class Registration : public ::testing::Test {
 protected:
  Registration() {
    RegisterPlatformClasses();
    RegisterPhysicsClasses();
  }
  Collider* NewCollider(SceneObject* o) {
    Collider* c = o->AddComponent<Collider>();
    scene.AddCollider(*c);
    return c;
  }

  Engine engine;
  PhysicsSettings settings;
  Log log;
  BulletScene scene{settings, log};
};

TEST_F(Registration, FollowsEachWayInAndOut) {
  SceneObject* zombie = engine.CreateObject("Zombie");
  Collider* capsule = NewCollider(zombie);
  Collider* reach = NewCollider(zombie);
  SceneObject* crate = engine.CreateObject("Crate");
  Collider* box = NewCollider(crate);
  RigidBody* body = crate->AddComponent<RigidBody>();
  scene.AddBody(*body);
  const Collider* never = engine.CreateObject("Loose")->AddComponent<Collider>();
  EXPECT_TRUE(scene.IsRegistered(*capsule));
  EXPECT_TRUE(scene.IsRegistered(*reach));
  EXPECT_TRUE(scene.IsRegistered(*box));
  EXPECT_FALSE(scene.IsRegistered(*never));

  scene.AddCollider(*capsule);  // a second add counts once
  scene.RemoveCollider(*capsule);
  EXPECT_FALSE(scene.IsRegistered(*capsule));
  EXPECT_TRUE(scene.IsRegistered(*reach)) << "the other collider of the object stays";

  scene.RemoveBody(*body);
  EXPECT_TRUE(scene.IsRegistered(*box)) << "its collider outlives the body";

  EXPECT_TRUE(scene.DropObject(*zombie));
  EXPECT_FALSE(scene.IsRegistered(*reach)) << "dropped with its object";
  EXPECT_TRUE(scene.IsRegistered(*box));

  scene.AddCollider(*reach);
  EXPECT_TRUE(scene.IsRegistered(*reach)) << "back after the drop";
  scene.RemoveCollider(*box);
  EXPECT_FALSE(scene.IsRegistered(*box));
}

}  // namespace
}  // namespace bc::test
