// Timed routines and delayed calls: when they resume, and what ends them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

/// Runs the routine its test gives it, at its first frame, and records resume frames.
class Runner : public Behaviour {
 public:
  std::function<Routine(Runner&)> body;
  // Shared so that a test can keep the marks after the runner itself has been freed.
  std::shared_ptr<std::vector<long long>> marksLog = std::make_shared<std::vector<long long>>();
  // Must stay below marksLog: members are initialised in declaration order, and this binds to the
  // vector marksLog points to. Giving marksLog another vector later would not move it.
  std::vector<long long>& marks = *marksLog;
  int calls = 0;

  // With no body nothing starts here; tests that call StartRoutine or Invoke themselves leave it
  // empty.
  void OnFirstFrame() override {
    if (body) StartRoutine(body(*this));
  }
  void Mark() { marks.push_back(GetEngine().FrameCount()); }
  void Count() { ++calls; }

  // Gives Count the name by which Invoke finds it.
  static void Describe(ClassBuilder<Runner>& c) { c.Operation("Count", &Runner::Count); }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Get().Add<Runner>("Runner"); }
  // Setting body after AddComponent is in time, because the first frame comes with the next
  // RunFrames.
  Runner* Make(std::function<Routine(Runner&)> body) {
    auto* r = engine.CreateObject("runner")->AddComponent<Runner>();
    r->body = std::move(body);
    return r;
  }
  Engine engine;
};

Routine WaitOnce(Runner& r, double seconds) {
  r.Mark();
  co_await Wait(seconds);
  r.Mark();
}

// Each wait counts from the frame that resumed the routine, so 0.2 s at 60 Hz adds 12 frames a
// time: 1, 13, 25.
Routine WaitRepeated(Runner& r, double seconds, int times) {
  r.Mark();
  for (int i = 0; i < times; ++i) {
    co_await Wait(seconds);
    r.Mark();
  }
}

struct TimingCase {
  const char* name;
  double dt;
  double wait;
  int repeats;
  std::vector<long long> frames;  // frame of the start, then of each resume
};

class RoutineTiming : public Routines, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(RoutineTiming, ResumesInTheFirstFrameWhoseTimeIsAtLeastTheWaitLater) {
  const TimingCase& c = GetParam();
  // The lambda builds and returns the routine and is not a coroutine itself. The seconds and the
  // count are copied into the routine, while the runner is held by reference and must outlive it.
  Runner* r = Make([&](Runner& self) { return WaitRepeated(self, c.wait, c.repeats); });
  // Runs well past the last expected resume (frame 61), so a resume too many would show up as a
  // surplus entry.
  RunFrames(engine, 200, c.dt);
  EXPECT_THAT(r->marks, ElementsAreArray(c.frames));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineTiming,
    ::testing::Values(
        // Started in frame 1 (t = 1/60): 0.5 s later is t = 31/60, frame 31.
        TimingCase{"half_second_60hz", 1.0 / 60.0, 0.5, 1, {1, 31}},
        // Twelve frames of 1/60 s make 0.2 s exactly, despite rounding.
        TimingCase{"fifth_second_five_times_60hz", 1.0 / 60.0, 0.2, 5, {1, 13, 25, 37, 49, 61}},
        TimingCase{"half_second_50hz", 0.02, 0.5, 1, {1, 26}},
        TimingCase{"fifth_second_five_times_50hz", 0.02, 0.2, 5, {1, 11, 21, 31, 41, 51}},
        // 0.3 s at 0.25 s frames: the wait is over only in the second frame after.
        TimingCase{"coarse_frames", 0.25, 0.3, 1, {1, 3}},
        TimingCase{"zero_wait_is_next_frame", 1.0 / 60.0, 0.0, 3, {1, 2, 3, 4}}),
    [](const auto& p) { return std::string(p.param.name); });

Routine NextFrames(Runner& r, int times) {
  r.Mark();
  for (int i = 0; i < times; ++i) {
    co_await NextFrame();
    r.Mark();
  }
}

TEST_F(Routines, NextFrameResumesInTheNextFrame) {
  Runner* r = Make([](Runner& self) { return NextFrames(self, 2); });
  RunFrames(engine, 5);
  EXPECT_THAT(r->marks, ElementsAre(1, 2, 3));
}

TEST_F(Routines, FirstStepRunsBeforeStartRoutineReturns) {
  Runner* r = engine.CreateObject("r")->AddComponent<Runner>();
  r->StartRoutine(WaitOnce(*r, 1.0));
  // The mark is 0 because no frame has run: StartRoutine itself carries the routine to its first
  // co_await.
  EXPECT_THAT(r->marks, ElementsAre(0));
  EXPECT_EQ(engine.RoutineCount(), 1u);
}

TEST_F(Routines, SeveralRoutinesOnOneBehaviourRunSideBySide) {
  Runner* r = engine.CreateObject("r")->AddComponent<Runner>();
  r->StartRoutine(WaitOnce(*r, 0.1));
  r->StartRoutine(WaitOnce(*r, 0.05));
  RunFrames(engine, 10);
  // 0.05 s is 3 frames and 0.1 s is 6, so the routine started second resumes first.
  EXPECT_THAT(r->marks, ElementsAre(0, 0, 3, 6));
}

TEST_F(Routines, RemovingTheObjectEndsItsRoutinesWithNoFurtherStep) {
  Runner* r = Make([](Runner& self) { return WaitRepeated(self, 0.1, 10); });
  RunFrames(engine, 7);  // starts in frame 1, resumes in frame 7
  ASSERT_THAT(r->marks, ElementsAre(1, 7));
  // The runner is freed with its object in the next frame, so the marks are read later through
  // this copy of the pointer.
  auto marks = r->marksLog;
  Ref<Runner> ref(r);
  engine.Destroy(r->Object());
  RunFrames(engine, 1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.RoutineCount(), 0u);
  RunFrames(engine, 60);  // would have resumed several times
  EXPECT_THAT(*marks, ElementsAre(1, 7));
}

TEST_F(Routines, DisablingTheBehaviourKeepsItsRoutines) {
  Runner* r = Make([](Runner& self) { return WaitRepeated(self, 0.1, 2); });
  RunFrames(engine, 1);
  r->SetEnabled(false);
  RunFrames(engine, 20);
  EXPECT_THAT(r->marks, ElementsAre(1, 7, 13));
}

Routine StartsAnother(Runner& r) {
  r.Mark();
  co_await Wait(0.05);
  r.StartRoutine(WaitOnce(r, 0.0));  // its first step runs now, inside this routine's step
  r.Mark();
}

TEST_F(Routines, ARoutineMayStartAnother) {
  Runner* r = Make([](Runner& self) { return StartsAnother(self); });
  RunFrames(engine, 6);
  // The 0.05 s wait is 3 frames, so the outer routine resumes in frame 4. There the inner one
  // marks first, then the outer one; the inner one's zero wait ends in frame 5.
  EXPECT_THAT(r->marks, ElementsAre(1, 4, 4, 5));
}

TEST_F(Routines, DelayedCallByNameRunsWhenDue) {
  Runner* r = engine.CreateObject("r")->AddComponent<Runner>();
  r->Invoke("Count", 0.5);
  RunFrames(engine, 29);
  EXPECT_EQ(r->calls, 0);
  RunFrames(engine, 1);
  EXPECT_EQ(r->calls, 1);
  RunFrames(engine, 30);
  EXPECT_EQ(r->calls, 1);
}

TEST_F(Routines, DelayedCallOfZeroFromAPhysicsStepRunsInTheSameFrame) {
  struct Requester : Behaviour {
    // Requested during physics with no delay, so the calls must be served later in the same frame.
    // The steps at 0.02 and 0.04 each ask once, giving 2.
    void OnPhysicsStep() override { Object()->GetComponent<Runner>()->Invoke("Count", 0.0); }
  };
  SceneObject* o = engine.CreateObject("r");
  Runner* r = o->AddComponent<Runner>();
  o->AddComponent<Requester>();
  RunFrames(engine, 1, 0.05);  // two physics steps, two requests, both served this frame
  EXPECT_EQ(r->calls, 2);
}

TEST_F(Routines, DelayedCallsSurviveDisablingButNotRemoval) {
  Runner* r = engine.CreateObject("r")->AddComponent<Runner>();
  r->Invoke("Count", 0.1);
  r->SetEnabled(false);
  RunFrames(engine, 10);
  EXPECT_EQ(r->calls, 1);
  r->Invoke("Count", 0.1);
  engine.Destroy(r->Object());
  // The second call, asked for after frame 10, is due in frame 16, but the object goes at the end
  // of frame 11.
  RunFrames(engine, 10);  // the object is gone before the call falls due; nothing runs
  EXPECT_EQ(engine.GetScheduler().PendingCallCount(), 0u);
}

TEST_F(Routines, UnknownOperationIsLoggedNotCalled) {
  Runner* r = engine.CreateObject("r")->AddComponent<Runner>();
  r->Invoke("Nope", 0.0);
  // No frame has run, so the name is looked up when Invoke is called and not when the call falls
  // due.
  ASSERT_EQ(engine.GetLog().Lines().size(), 1u);
  EXPECT_THAT(engine.GetLog().Lines()[0], ::testing::HasSubstr("no operation 'Nope' on Runner"));
}

}  // namespace
}  // namespace bc::test
