// Trigger volumes against a wall: enter on the first step of contact, one stay per step, exit on
// the first step without it, and exits when a collider goes away in the middle of a contact.
#include "PhysicsTestSupport.h"

namespace bc::test {
namespace {

/// A wall (solid box, no body) and a zombie-like trigger capsule that starts well away from it.
class WallContact : public PhysicsScene {
 protected:
  WallContact() {
    wall = Box("Wall", Vec3(0.0f, 1.0f, 10.0f), Vec3(10.0f, 2.0f, 1.0f));
    wall->SetTag("wall");
    trigger = Capsule("Zombie", kAway, 0.4f, 1.8f, true);
    onWall = Recorder(wall);
    onTrigger = Recorder(trigger);
    RunFrames(2);  // first frames: the recorders start
  }
  void MoveTrigger(const Vec3& p) { trigger->GetTransform().SetPosition(p); }

  static constexpr Vec3 kAway{0.0f, 0.9f, 5.0f};
  static constexpr Vec3 kTouching{0.0f, 0.9f, 9.3f};  // capsule reaches 9.7, the wall starts at 9.5
  SceneObject* wall = nullptr;
  SceneObject* trigger = nullptr;
  ContactRecorder* onWall = nullptr;
  ContactRecorder* onTrigger = nullptr;
};

TEST_F(WallContact, EnterThenOneStayPerStepThenExit) {
  MoveTrigger(kTouching);
  RunSteps(10);
  MoveTrigger(kAway);
  RunSteps(3);

  for (ContactRecorder* r : {onWall, onTrigger}) {
    ASSERT_EQ(r->Count("enter"), 1);
    EXPECT_EQ(r->Count("stay"), 10);
    EXPECT_EQ(r->Count("exit"), 1);
    EXPECT_EQ(r->Count("collision"), 0) << "a trigger never collides";
    EXPECT_EQ(r->notices.front().kind, "enter");
    EXPECT_EQ(r->notices.back().kind, "exit");
  }
  EXPECT_EQ(onTrigger->notices.front().other, "Wall");
  EXPECT_EQ(onWall->notices.front().other, "Zombie");
  // Each stay in its own step, the exit in the first step without contact.
  for (std::size_t i = 1; i + 1 < onTrigger->notices.size(); ++i)
    EXPECT_EQ(onTrigger->notices[i].step, onTrigger->notices.front().step + static_cast<long long>(i) - 1);
  EXPECT_EQ(onTrigger->notices.back().step, onTrigger->notices.front().step + 10);
}

TEST_F(WallContact, NearMissReportsNothing) {
  MoveTrigger(Vec3(0.0f, 0.9f, 9.05f));  // capsule surface at 9.45, five centimetres short
  RunSteps(5);
  EXPECT_TRUE(onTrigger->notices.empty());
  EXPECT_TRUE(onWall->notices.empty());
}

TEST_F(WallContact, PassingThroughWithinAStepEndsTheContact) {
  MoveTrigger(kTouching);
  RunSteps(1);
  MoveTrigger(Vec3(0.0f, 0.9f, 12.0f));  // beyond the wall
  RunSteps(1);
  EXPECT_EQ(onTrigger->Count("enter"), 1);
  EXPECT_EQ(onTrigger->Count("exit"), 1);
}

TEST_F(WallContact, SecondContactEntersAgain) {
  for (int round = 0; round < 2; ++round) {
    MoveTrigger(kTouching);
    RunSteps(2);
    MoveTrigger(kAway);
    RunSteps(2);
  }
  EXPECT_EQ(onTrigger->Count("enter"), 2);
  EXPECT_EQ(onTrigger->Count("exit"), 2);
}

TEST_F(WallContact, DisabledRecorderHearsNothing) {
  onWall->SetEnabled(false);
  MoveTrigger(kTouching);
  RunSteps(3);
  EXPECT_TRUE(onWall->notices.empty());
  EXPECT_EQ(onTrigger->Count("stay"), 3);
}

/// How the contact is ended from outside, and who still hears the exit.
struct Ending {
  const char* name;
  void (*end)(SceneObject& wall, SceneObject& trigger);
  bool wallHearsExit;
  bool triggerHearsExit;
};

class EndingContact : public WallContact, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingContact, GivesExitAtOnceAndNothingAfter) {
  MoveTrigger(kTouching);
  RunSteps(3);
  ASSERT_EQ(onTrigger->Count("stay"), 3);
  const std::size_t wallBefore = onWall->notices.size(), triggerBefore = onTrigger->notices.size();

  GetParam().end(*wall, *trigger);

  EXPECT_EQ(onWall->notices.size(), wallBefore + (GetParam().wallHearsExit ? 1 : 0));
  EXPECT_EQ(onTrigger->notices.size(), triggerBefore + (GetParam().triggerHearsExit ? 1 : 0));
  if (GetParam().wallHearsExit) {
    EXPECT_EQ(onWall->notices.back().kind, "exit");
  }
  if (GetParam().triggerHearsExit) {
    EXPECT_EQ(onTrigger->notices.back().kind, "exit");
  }
  RunSteps(3);  // still in place: no new contact while the collider is off
  EXPECT_EQ(onWall->notices.size(), wallBefore + (GetParam().wallHearsExit ? 1 : 0));
}

const Ending kEndings[] = {
    {"TriggerColliderDisabled", [](SceneObject&, SceneObject& t) { t.GetComponent<Collider>()->SetEnabled(false); },
     true, true},
    {"WallColliderDisabled", [](SceneObject& w, SceneObject&) { w.GetComponent<Collider>()->SetEnabled(false); },
     true, true},
    {"TriggerObjectHidden", [](SceneObject&, SceneObject& t) { t.SetActive(false); }, true, false},
    {"WallObjectHidden", [](SceneObject& w, SceneObject&) { w.SetActive(false); }, false, true},
};
INSTANTIATE_TEST_SUITE_P(Physics, EndingContact, ::testing::ValuesIn(kEndings),
                         [](const auto& param) { return std::string(param.param.name); });

/// A change to the wall, after the trigger has stood against it for some steps, that takes the
/// wall out of its reach while the trigger stays where it is.
struct WallChange {
  const char* name;
  void (*change)(SceneObject& wall);
};

class StandingContact : public WallContact, public ::testing::WithParamInterface<WallChange> {};

// Standing still against a still wall, the trigger's touches are not tested anew each step;
// whatever changes on the wall's side must still be seen at the next step.
TEST_P(StandingContact, EndsAtTheNextStepAfterTheWallChanges) {
  MoveTrigger(kTouching);
  RunSteps(3);
  ASSERT_EQ(onTrigger->Count("stay"), 3);

  GetParam().change(*wall);
  RunSteps(2);

  EXPECT_EQ(onTrigger->Count("stay"), 3);
  EXPECT_EQ(onTrigger->Count("exit"), 1);
  EXPECT_EQ(onTrigger->notices.back().kind, "exit");
}

// Each leaves the wall's bounding box over the trigger's, so the pair is still looked at: only
// the exact test can tell that they no longer touch.
const WallChange kWallChanges[] = {
    // Its end 4.7 cm from the round side of the trigger.
    {"MovedAside", [](SceneObject& w) { w.GetTransform().SetPosition(Vec3(5.4f, 1.0f, 10.0f)); }},
    {"CentreShifted", [](SceneObject& w) { w.GetComponent<Collider>()->SetCenter(Vec3(5.4f, 0.0f, 0.0f)); }},
    // Thinner about the same place: its face from 9.5 back to 9.72, 2 cm beyond the trigger.
    {"Thinned", [](SceneObject& w) { w.GetComponent<Collider>()->SetSize(Vec3(10.0f, 2.0f, 0.56f)); }},
};
INSTANTIATE_TEST_SUITE_P(Physics, StandingContact, ::testing::ValuesIn(kWallChanges),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(WallContact, ReenabledColliderEntersAgain) {
  MoveTrigger(kTouching);
  RunSteps(2);
  Collider* c = trigger->GetComponent<Collider>();
  c->SetEnabled(false);
  c->SetEnabled(true);
  RunSteps(1);
  EXPECT_EQ(onTrigger->Count("enter"), 2);
  EXPECT_EQ(onTrigger->Count("exit"), 1);
}

TEST_F(WallContact, RemovedObjectGivesExitToTheOtherSide) {
  MoveTrigger(kTouching);
  RunSteps(2);
  engine.Destroy(trigger);
  engine.Frame(kFrame);  // removed at the end of this frame

  EXPECT_EQ(onWall->Count("exit"), 1);
  EXPECT_EQ(onWall->notices.back().kind, "exit");
  EXPECT_EQ(onWall->notices.back().other, "Zombie");
  const std::size_t heard = onWall->notices.size();
  RunSteps(3);
  EXPECT_EQ(onWall->notices.size(), heard);
  EXPECT_EQ(world->OverlapSphere(kTouching, 0.5f).size(), 1u) << "only the wall is left there";
}

TEST_F(WallContact, RemovingTheWallFromAStayHandlerIsSafe) {
  struct RemoveWallOnStay : Behaviour {
    void OnTriggerStay(Collider& other) override { GetEngine().Destroy(other.Object()); }
  };
  trigger->AddComponent<RemoveWallOnStay>();
  RunFrames(1);
  MoveTrigger(kTouching);
  RunSteps(3);
  EXPECT_EQ(onTrigger->Count("exit"), 1);
  EXPECT_EQ(engine.FindObject("Wall"), nullptr);
}

TEST_F(WallContact, HandlerDisablingAColliderDropsItsQueuedNotices) {
  // A second wall segment that the trigger touches in the same step.
  SceneObject* segment = Box("Segment", Vec3(0.0f, 1.0f, 9.6f), Vec3(10.0f, 2.0f, 0.5f));
  struct DisableOnEnter : Behaviour {
    void OnTriggerEnter(Collider&) override { GetComponentOfTrigger()->SetEnabled(false); }
    Collider* GetComponentOfTrigger() { return Object()->GetComponent<Collider>(); }
  };
  trigger->AddComponent<DisableOnEnter>();
  ContactRecorder* onSegment = Recorder(segment);
  RunFrames(1);
  MoveTrigger(kTouching);
  RunSteps(2);
  for (ContactRecorder* r : {onWall, onSegment}) {
    EXPECT_EQ(r->Count("stay"), 0) << "the trigger was switched off before the stays";
    EXPECT_EQ(r->Count("enter"), r->Count("exit")) << "an exit only after an enter";
  }
  EXPECT_EQ(onWall->Count("enter"), 1);
}

TEST_F(PhysicsScene, OwnCollidersNeverMeet) {
  // A zombie: solid body capsule and a trigger volume in front, on one object and on a child.
  SceneObject* zombie = Capsule("Zombie", Vec3(0.0f, 0.9f, 0.0f), 0.4f, 1.8f);
  Collider* front = zombie->AddComponent<Collider>();
  front->SetTrigger(true);
  front->SetCenter(Vec3(0.0f, 0.0f, 0.3f));
  SceneObject* child = engine.CreateObject("Reach", zombie);
  Collider* reach = child->AddComponent<Collider>();
  reach->SetTrigger(true);
  ContactRecorder* r = Recorder(zombie);
  ContactRecorder* rc = Recorder(child);
  RunFrames(6);
  EXPECT_TRUE(r->notices.empty());
  EXPECT_TRUE(rc->notices.empty());
}

TEST_F(PhysicsScene, TwoTriggersMeetOnce) {
  SceneObject* a = Sphere("A", Vec3(0.0f), 0.5f, true);
  SceneObject* b = Sphere("B", Vec3(0.6f, 0.0f, 0.0f), 0.5f, true);
  ContactRecorder* ra = Recorder(a);
  ContactRecorder* rb = Recorder(b);
  RunFrames(1);
  RunSteps(2);
  EXPECT_EQ(ra->Count("enter"), 1);
  EXPECT_EQ(rb->Count("enter"), 1);
  EXPECT_EQ(ra->Count("stay"), 2);
}

TEST_F(PhysicsScene, TriggerOnDynamicBodyFollowsItInTheSameStep) {
  Box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
  SceneObject* sensor = Box("Sensor", Vec3(0.0f, 0.25f, 0.0f), Vec3(1.0f, 0.5f, 1.0f), true);
  SceneObject* ball = Sphere("Ball", Vec3(0.0f, 3.0f, 0.0f), 0.25f);
  Body(ball);
  Collider* ballTrigger = ball->AddComponent<Collider>();
  ballTrigger->SetShape(ColliderShape::sphere);
  ballTrigger->SetRadius(0.5f);  // reaches the sensor before the solid ball does
  ballTrigger->SetTrigger(true);
  ContactRecorder* onSensor = Recorder(sensor);
  RunFrames(1);
  long long enteredAt = -1;
  while (clock->steps < 200 && enteredAt < 0) {
    engine.Frame(kFrame);
    for (const Notice& n : onSensor->notices)
      if (n.kind == "enter" && n.other == "Ball") enteredAt = n.step;
  }
  ASSERT_GE(enteredAt, 0);
  // The ball's trigger touches the sensor once the ball is below 1.0. It falls about 0.12 per step
  // there, so a trigger lagging one step behind its body would be found lower.
  const float y = ball->GetTransform().Position().y;
  EXPECT_LE(y, 1.0f);
  EXPECT_GT(y, 1.0f - 0.13f);
}

}  // namespace
}  // namespace bc::test
