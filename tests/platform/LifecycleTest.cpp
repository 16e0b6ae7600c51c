// The order of steps within a frame and across the first frames of a new object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Probe.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One engine and one log serve all probes made through AddProbe, so steps of different objects can
// be compared in the order they ran.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Get().Add<Probe>("Probe"); }

  // The setup has to be in NextProbe before AddComponent: the probe copies it in its field
  // initialisers, and on an active object "create" and "enable" are logged before AddComponent
  // returns.
  Probe* AddProbe(const std::string& label, SceneObject* parent = nullptr, int order = 0) {
    NextProbe() = {label, log, order};
    return engine.CreateObject(label, parent)->AddComponent<Probe>();
  }

  Engine engine;
  // Members are destroyed in reverse order, so this pointer goes before the engine. Probes share
  // ownership, which keeps the log in place for as long as they can write to it.
  std::shared_ptr<StepLog> log = std::make_shared<StepLog>();
};

TEST_F(Lifecycle, NewObjectGetsCreationAndEnableAtOnceAndItsFirstFrameNextFrame) {
  RunFrames(engine, 2);
  Probe* p = AddProbe("probe");  // created between frames 2 and 3
  // Frame 3 has not begun, so FrameCount still gives 2 for steps that run inside AddComponent.
  EXPECT_THAT(StepsIn(*log, 2), ElementsAre("create", "enable"));
  RunFrames(engine, 1);  // frame 3 at t = 0.05: the second physics step falls due (0.04)
  EXPECT_THAT(StepsIn(*log, 3), ElementsAre("first", "physics", "frame", "after"));
  EXPECT_TRUE(p->HasStarted());
}

TEST_F(Lifecycle, FramePhasesRunInOrderEveryFrame) {
  AddProbe("probe");
  // At 50 ms frames, each frame has two or three physics steps of 20 ms before the per-frame step.
  RunFrames(engine, 2, 0.05);
  // Frame 1 ends at t = 0.05 and owes the physics steps at 0.02 and 0.04; frame 2 ends at 0.10 and
  // owes 0.06, 0.08 and 0.10.
  EXPECT_THAT(StepsIn(*log, 1), ElementsAre("first", "physics", "physics", "frame", "after"));
  EXPECT_THAT(StepsIn(*log, 2), ElementsAre("physics", "physics", "physics", "frame", "after"));
}

TEST_F(Lifecycle, PhysicsStepsKeepAFixedRhythmOfFiftyPerSecond) {
  AddProbe("probe");
  RunFrames(engine, 60);
  const auto count = std::count_if(log->begin(), log->end(), [](const std::string& l) {
    return l.ends_with("physics");
  });
  // Sixty frames of 1/60 s make one second, and 1 / 0.02 = 50. The last step falls due right at t
  // = 1.0, so rounding in the summed time must not lose it.
  EXPECT_EQ(count, 50);
}

TEST_F(Lifecycle, ACloneMadeDuringAFrameStartsInTheNextFrame) {
  struct Spawner : Behaviour {
    std::function<void()> onFrame;
    void OnFrame() override {
      if (onFrame) onFrame();
      // Cleared after the call so that one child is made; otherwise frame 2 would add another with
      // the same label and mix its steps into the lines checked below.
      onFrame = nullptr;
    }
  };
  auto* spawner = engine.CreateObject("spawner")->AddComponent<Spawner>();
  Probe* child = nullptr;
  spawner->onFrame = [&] { child = AddProbe("child"); };
  RunFrames(engine, 2);  // spawner starts in frame 1 and spawns in its per-frame step
  // The child appears in the middle of frame 1 yet gets no "after" there, although that step of
  // the frame is still to come.
  EXPECT_THAT(StepsIn(*log, 1, "child"), ElementsAre("create", "enable"));
  EXPECT_THAT(StepsIn(*log, 2, "child"), ElementsAre("first", "physics", "frame", "after"));
  ASSERT_NE(child, nullptr);
}

TEST_F(Lifecycle, ExecutionOrderDecidesWithinEachStepThenCreationOrder) {
  AddProbe("late-a", nullptr, 0);
  AddProbe("early", nullptr, -10);
  AddProbe("late-b", nullptr, 0);
  // A single frame keeps the frame number to one digit, which the substr calls below rely on.
  RunFrames(engine, 1);
  std::vector<std::string> firsts, frames;
  for (const auto& l : *log) {
    // Drops "1 " in front (2 characters) and " first" behind (6), hence size - 8: "1 early first"
    // has 13 characters and leaves the 5 of "early". " frame" is just as long.
    if (l.ends_with(" first")) firsts.push_back(l.substr(2, l.size() - 8));
    if (l.ends_with(" frame")) frames.push_back(l.substr(2, l.size() - 8));
  }
  EXPECT_THAT(firsts, ElementsAre("early", "late-a", "late-b"));
  EXPECT_THAT(frames, ElementsAre("early", "late-a", "late-b"));
}

TEST_F(Lifecycle, FieldsSetOnACloneBeforeItsFirstFrameAreSeenByIt) {
  auto scene = ParseLevel(R"({ "templates": { "P": { "components": [ { "type": "Probe", "value": 3 } ] } },
                               "objects": [] })");
  // Clone makes the probe itself, so label and log are set here rather than through AddProbe.
  NextProbe() = {"clone", log, 0};
  SceneObject* clone = engine.Clone(*scene->FindTemplate("P"), Vec3(1, 2, 3), kIdentity);
  auto* probe = clone->GetComponent<Probe>();
  EXPECT_EQ(probe->value, 3) << "designer values are in place when Clone returns";
  EXPECT_THAT(StepsIn(*log, 0, "clone"), ElementsAre("create", "enable"));
  // Written after Clone but before any frame. The probe copies value in OnFirstFrame, so seeing 8
  // and not 3 shows that this step waits for the frame.
  probe->value = 8;
  RunFrames(engine, 1);
  EXPECT_EQ(probe->seenValueAtFirstFrame, 8);
  EXPECT_EQ(clone->GetTransform().Position(), Vec3(1, 2, 3));
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoStepsButStartsWhenEnabled) {
  Probe* p = AddProbe("probe");
  p->SetEnabled(false);
  RunFrames(engine, 3);
  EXPECT_THAT(StepsIn(*log, 2), IsEmpty());
  p->SetEnabled(true);
  RunFrames(engine, 1);
  EXPECT_THAT(StepsIn(*log, 3), ElementsAre("enable"));
  // The first frame was held back, not lost. Physics steps that passed while the probe was
  // disabled are not made up: frame 4 (t = 0.067) has just the one due at 0.06.
  EXPECT_THAT(StepsIn(*log, 4), ElementsAre("first", "physics", "frame", "after"));
}

TEST_F(Lifecycle, HiddenObjectIsCreatedOnlyWhenFirstShown) {
  SceneObject* parent = engine.CreateObject("parent");
  parent->SetActive(false);
  AddProbe("probe", parent);
  RunFrames(engine, 2);
  EXPECT_THAT(*log, IsEmpty());
  parent->SetActive(true);
  EXPECT_THAT(StepsIn(*log, 2), ElementsAre("create", "enable"));
  parent->SetActive(false);
  // StepsIn gathers by frame number, so the new "disable" joins the two earlier lines of frame 2.
  EXPECT_THAT(StepsIn(*log, 2), ElementsAre("create", "enable", "disable"));
  parent->SetActive(true);
  RunFrames(engine, 1);
  EXPECT_THAT(StepsIn(*log, 3), ElementsAre("first", "physics", "frame", "after"));
}

TEST_F(Lifecycle, RemovalHappensAtTheEndOfTheFrameForTheWholeSubtree) {
  Probe* root = AddProbe("root");
  Probe* child = AddProbe("child", root->Object());
  RunFrames(engine, 1);
  Ref<Probe> rootRef(root), childRef(child);
  engine.Destroy(root->Object());
  EXPECT_TRUE(rootRef) << "still live until the end of the frame";
  EXPECT_TRUE(root->Object()->IsBeingRemoved());
  RunFrames(engine, 1);
  // Removal was asked for between frames 1 and 2, so frame 2 still runs in full, with the physics
  // step due at 0.02, before "disable" and "destroy". "first" is absent because it ran in frame 1.
  EXPECT_THAT(StepsIn(*log, 2, "root"), ElementsAre("physics", "frame", "after", "disable", "destroy"));
  EXPECT_THAT(StepsIn(*log, 2, "child"), ElementsAre("physics", "frame", "after", "disable", "destroy"));
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(engine.FindOne<Probe>(), nullptr);
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(Lifecycle, DelayedRemovalWaitsForItsTime) {
  Probe* p = AddProbe("probe");
  Ref<SceneObject> ref(p->Object());
  // 0.5 s is 30 frames of 1/60 s: the object must outlive 29 of them and be gone after the 30th.
  engine.Destroy(p->Object(), 0.5);
  RunFrames(engine, 29);  // t = 0.483
  EXPECT_TRUE(ref);
  RunFrames(engine, 1);  // t = 0.5
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyStepMayRemoveOtherObjects) {
  struct Chain : Behaviour {
    Ref<SceneObject> next;
    void OnDestroy() override { GetEngine().Destroy(next.Get()); }
  };
  SceneObject* a = engine.CreateObject("a");
  SceneObject* b = engine.CreateObject("b");
  a->AddComponent<Chain>()->next = Ref<SceneObject>(b);
  Ref<SceneObject> refB(b);
  engine.Destroy(a);
  // Removal of b is requested while a is being removed at the end of this frame, and b must be
  // gone when the same frame is over. The removal pass therefore has to take in requests made
  // while it runs.
  RunFrames(engine, 1);
  EXPECT_FALSE(refB);
}

// Each step walks only the behaviours whose class has it; these classes cover what that must
// not get wrong: an inherited override, an override out of sight, a plain component.
struct FirstFrameOnly : Behaviour {
  void OnFirstFrame() override {}
};
struct FrameAndStay : Behaviour {
  void OnFrame() override {}
  void OnTriggerStay(Collider&) override {}
};
struct InheritsFrameAndStay : FrameAndStay {};
// The overrides are private by class default, so code outside the class cannot name them, yet
// their bits must still be set.
class PrivateSteps : public Behaviour {
  void OnPhysicsStep() override {}
  void OnAfterFrame() override {}
  void OnCollisionStart(const Collision&) override {}
};
struct PlainPart : Component {};

TEST(StepHooks, AClassHasTheStepsItOrABaseOverrides) {
  struct Case {
    const char* name;
    std::uint16_t hooks, expected;
  };
  const Case cases[] = {
      {"first frame only", HooksOf<FirstFrameOnly>(), 0},
      {"frame and stay", HooksOf<FrameAndStay>(), HookBits::frame | HookBits::triggerStay},
      {"inherited", HooksOf<InheritsFrameAndStay>(), HookBits::frame | HookBits::triggerStay},
      // Unseen overrides are called as if they were there, never skipped.
      {"private", HooksOf<PrivateSteps>(),
       HookBits::physicsStep | HookBits::afterFrame | HookBits::collisionStart},
      {"plain component", HooksOf<PlainPart>(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.name;
}

// Behaviours with different steps, freed in turn: each step's list must keep calling exactly
// the ones left, in their order.
TEST_F(Lifecycle, FreeingBehavioursKeepsEveryStepListInOrder) {
  // Overrides OnFrame alone, so it belongs in the per-frame list but not in the physics or
  // after-frame lists. Its lines carry no frame number, unlike a probe's.
  struct Counts : Behaviour {
    std::shared_ptr<StepLog> log;
    std::string label;
    void OnFrame() override { log->push_back(label + " frame"); }
  };
  auto addFrameOnly = [&](const std::string& label) {
    auto* c = engine.CreateObject(label)->AddComponent<Counts>();
    c->log = log;
    c->label = label;
    return c;
  };
  Counts* a = addFrameOnly("a");
  Probe* b = AddProbe("b");
  Counts* c = addFrameOnly("c");
  Probe* d = AddProbe("d");
  addFrameOnly("e");
  RunFrames(engine, 1);
  // a and b are the first two per-frame entries, while b alone leads the physics and after-frame
  // lists, so the lists lose entries at different places.
  engine.Destroy(a->Object());
  engine.Destroy(b->Object());
  RunFrames(engine, 1);
  engine.Destroy(c->Object());
  RunFrames(engine, 1);
  log->clear();
  RunFrames(engine, 1);
  EXPECT_THAT(*log, ElementsAre("4 d physics", "4 d frame", "e frame", "4 d after"));
  engine.Destroy(d->Object());
  RunFrames(engine, 2);
  log->clear();
  RunFrames(engine, 1);
  EXPECT_THAT(*log, ElementsAre("e frame"));
}

TEST_F(Lifecycle, StepsOverriddenOutOfSightAreStillCalled) {
  class Hidden : public Behaviour {
   public:
    std::shared_ptr<StepLog> log;

   private:
    void OnPhysicsStep() override { log->push_back("physics"); }
    void OnFrame() override { log->push_back("frame"); }
    void OnAfterFrame() override { log->push_back("after"); }
  };
  engine.CreateObject("hidden")->AddComponent<Hidden>()->log = log;
  RunFrames(engine, 2);  // the first physics step falls due in the second frame
  EXPECT_THAT(*log, ElementsAre("frame", "after", "physics", "frame", "after"));
}

}  // namespace
}  // namespace bc::test
