// A caller that breaks one of the engine's contracts is stopped, told what it did wrong and
// where. Built only where the contracts are checked (debug and sanitizer builds).
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace bc::test {
namespace {

/// Runs a test's action from inside the frame's per-frame step.
class Meddler : public Behaviour {
 public:
  // May stay empty; the step then does nothing, as for the "Board" object below.
  std::function<void(Engine&)> onFrame;
  void OnFrame() override {
    if (onFrame) onFrame(GetEngine());
  }
};

// A component that no object here carries. It stands for the missing one in the Require case and
// for the late one in the registration case.
class Sprocket : public Component {
 public:
  static void Describe(ClassBuilder<Sprocket>&) {}
};

/// An engine with one object whose per-frame step runs `action`, run for two frames.
void RunFromInsideAFrame(std::function<void(Engine&)> action) {
  Engine engine;
  // The action is in place before the first frame, so it runs from within Frame and not from this
  // function.
  engine.CreateObject("meddler")->AddComponent<Meddler>()->onFrame = std::move(action);
  engine.Frame(0.02);
  engine.Frame(0.02);
}

struct BrokenContract {
  const char* name;
  // Run in the death test's child process, so whatever it breaks or freezes does not outlast it.
  std::function<void()> mistake;
  const char* says;  ///< what the message names (a regular expression)
};

class EngineContracts : public ::testing::TestWithParam<BrokenContract> {
 protected:
  // In this style gtest starts the test program again for the child instead of carrying on from a
  // bare fork, which matters when other threads may be running.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// At namespace scope, so the lambda below can name it without a capture.
const SceneDesc kEmptyScene{};

// Every mistake builds the engines it needs, so the cases do not depend on each other. The
// messages are regular expressions: a literal dot is escaped, as in "Engine\\.cpp", and ".*" skips
// wording that is not under test.
const BrokenContract kBrokenContracts[] = {
    {"FrameFromInsideAFrame", [] { RunFromInsideAFrame([](Engine& e) { e.Frame(0.02); }); },
     "Engine::Frame was called from inside a frame.*at src/platform/Engine\\.cpp"},
    {"SceneLoadedAtOnceByAStep",
     [] { RunFromInsideAFrame([](Engine& e) { e.LoadSceneDesc(kEmptyScene, 0, "Next"); }); },
     "a scene was loaded at once from inside the frame's steps .*\"Next\".*LoadScene loads it"},
    {"EmptyHandleFollowed",
     [] {
       // Made without an object at all, unlike the next case, whose handle did point at one. The
       // two messages differ, so a caller can tell which happened.
       Ref<SceneObject> never;
       (void)never->Name();
     },
     "an empty handle was followed"},
    {"HandleFollowedAfterRemoval",
     [] {
       Engine engine;
       Ref<SceneObject> gone(engine.CreateObject("gone"));
       engine.Destroy(gone.Get());
       // The frame gives the removal time to take effect, so the handle is followed once its
       // object is gone.
       engine.Frame(0.02);
       (void)gone->Name();
     },
     "an empty handle was followed: its object was removed"},
    {"RequiredComponentMissing",
     [] {
       Engine engine;
       // The object does carry a component, just not the one asked for, so the message has to name
       // the missing class and the path.
       engine.CreateObject("Board")->AddComponent<Meddler>();
       (void)engine.FindObject("Board")->Require<Sprocket>();
     },
     "/Board carries no bc::test::.*Sprocket"},
    {"DestroyGivenAnotherEnginesObject",
     [] {
       // Two engines live side by side, and the object belongs to the one that is not asked to
       // destroy it.
       Engine mine, theirs;
       mine.Destroy(theirs.CreateObject("stranger"));
     },
     "Destroy was given an object of another engine: /stranger"},
    {"DelayedDestroyGivenAnotherEnginesObject",
     [] {
       Engine mine, theirs;
       // No frame follows, so the check has to happen in the call itself and not when the delay
       // runs out.
       mine.Destroy(theirs.CreateObject("stranger"), 1.0);
     },
     "Destroy was given an object of another engine: /stranger"},
    {"ObjectMadeUnderAnotherEnginesParent",
     [] {
       Engine mine, theirs;
       mine.CreateObject("child", theirs.CreateObject("stranger"));
     },
     "an object was made under a parent of another engine: /stranger"},
    {"ParentOfAnotherEngine",
     [] {
       // The child starts out properly in its own engine; only the later move crosses over. The
       // case above covers the same mistake made at creation.
       Engine mine, theirs;
       mine.CreateObject("child")->SetParent(theirs.CreateObject("stranger"));
     },
     "/child was put under /stranger, an object of another engine"},
    {"ClassRegisteredAfterTheCatalogueIsFrozen",
     [] {
       // Freezing acts on the one registry of the whole process. It happens only in the child, so
       // other tests can still register classes.
       Registry::Get().Freeze();
       Registry::Get().Add<Sprocket>("Sprocket");
     },
     "the class \"Sprocket\" was registered after the catalogue of classes was frozen"},
    {"SectionRegisteredAfterTheCatalogueIsFrozen",
     [] {
       Registry::Get().Freeze();
       LevelLoader::RegisterSection("weather", {});
     },
     "the level section \"weather\" was registered after the catalogue was frozen"},
};

TEST_P(EngineContracts, StopTheCallerAndSayWhatItDidWrong) {
  // The child must die and its error output must match the pattern. If the mistake returned
  // normally, the test would fail.
  EXPECT_DEATH(GetParam().mistake(), std::string("contract broken: .*") + GetParam().says);
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Each, EngineContracts, ::testing::ValuesIn(kBrokenContracts),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace bc::test
