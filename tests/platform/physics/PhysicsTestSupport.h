#pragma once
// Scenes for the physics tests: an engine with physics installed, objects with colliders and
// bodies built in a line of code, and a behaviour that records the contact notices it gets.
// Levels are read with the platform's and the physics classes alone (RegisterForTests).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Engine.h"
#include "platform/PlatformClasses.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bc::test {

inline constexpr double kFrame = 1.0 / 60.0;

/// One contact notice as a behaviour saw it.
struct Notice {
  std::string kind;   // "enter", "stay", "exit", "collision"
  std::string other;  // the other object's name
  long long step;     // physics steps run before it
};

/// Records every contact notice and counts physics steps.
class ContactRecorder : public Behaviour {
 public:
  std::vector<Notice> notices;
  long long steps = 0;
  Collision lastCollision;

  void OnPhysicsStep() override { ++steps; }
  void OnTriggerEnter(Collider& other) override { Record("enter", other); }
  void OnTriggerStay(Collider& other) override { Record("stay", other); }
  void OnTriggerExit(Collider& other) override { Record("exit", other); }
  void OnCollisionStart(const Collision& c) override {
    lastCollision = c;
    notices.push_back({"collision", c.other->Name(), steps});
  }

  int Count(const std::string& kind) const {
    int n = 0;
    for (const Notice& x : notices) n += x.kind == kind;
    return n;
  }
  static void Describe(ClassBuilder<ContactRecorder>&) {}

 private:
  void Record(const char* kind, Collider& other) { notices.push_back({kind, other.Object()->Name(), steps}); }
};

inline void RegisterForTests() {
  RegisterPlatformClasses();
  RegisterPhysicsClasses();
  Registry::Get().Add<ContactRecorder>("ContactRecorder");
}

/// An engine with the physics service, and shorthands to build objects.
class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() {
    RegisterForTests();
    world = InstallPhysics(engine);
    clock = engine.CreateObject("Clock")->AddComponent<ContactRecorder>();
  }

  SceneObject* Box(const std::string& name, const Vec3& position, const Vec3& size, bool trigger = false) {
    Collider* c = WithCollider(name, position, ColliderShape::box, trigger);
    c->SetSize(size);
    return c->Object();
  }
  SceneObject* Capsule(const std::string& name, const Vec3& position, float radius, float height, bool trigger = false) {
    Collider* c = WithCollider(name, position, ColliderShape::capsule, trigger);
    c->SetRadius(radius);
    c->SetHeight(height);
    return c->Object();
  }
  SceneObject* Sphere(const std::string& name, const Vec3& position, float radius, bool trigger = false) {
    Collider* c = WithCollider(name, position, ColliderShape::sphere, trigger);
    c->SetRadius(radius);
    return c->Object();
  }
  RigidBody* Body(SceneObject* o, bool kinematic = false, float mass = 1.0f) {
    RigidBody* b = o->AddComponent<RigidBody>();
    b->SetKinematic(kinematic);
    b->SetMass(mass);
    return b;
  }
  ContactRecorder* Recorder(SceneObject* o) { return o->AddComponent<ContactRecorder>(); }

  /// Runs frames of 1/60 s until `steps` more physics steps have run.
  void RunSteps(long long steps) {
    if (!clock->HasStarted()) engine.Frame(kFrame);
    const long long end = clock->steps + steps;
    while (clock->steps < end) engine.Frame(kFrame);
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(kFrame);
  }

  Engine engine;
  PhysicsWorld* world = nullptr;
  ContactRecorder* clock = nullptr;  // on an object of its own, counting physics steps

 private:
  /// A new object at `position` with a collider of that shape; the caller sets its size.
  Collider* WithCollider(const std::string& name, const Vec3& position, ColliderShape shape, bool trigger) {
    SceneObject* o = engine.CreateObject(name);
    o->GetTransform().SetPosition(position);
    Collider* c = o->AddComponent<Collider>();
    c->SetShape(shape);
    c->SetTrigger(trigger);
    return c;
  }
};

}  // namespace bc::test
