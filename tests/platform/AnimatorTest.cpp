// The animator follows its transitions once per frame, as the zombies, icons and the tutorial
// hand expect of it.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Animator.h"

namespace bc::test {
namespace {

/// A zombie-like graph: walk on a trigger, attack clips by an integer, a death from any state.
constexpr const char* kHeroAnimator = R"({ "type": "Animator",
        "states": ["Idle", "Walk", "Attack", "Dead"],
        "triggers": ["walk"], "integers": ["attack"], "bools": ["dead"],
        "transitions": [
          "Idle -> Walk when walk",
          "Walk -> Attack when attack > 0",
          "Attack -> Walk when attack == 0",
          "Any -> Dead when dead"
        ] })";

/// A level of heroes by these names, each with a child "Body" that carries the hero's animator.
std::string HeroesLevel(std::initializer_list<const char*> names) {
  // Collects the heroes' JSON, with a comma before every one but the first. Names are spliced in
  // as they are, so they must need no JSON escaping.
  std::string objects;
  for (const char* name : names)
    objects += std::string(objects.empty() ? "" : ", ") + R"({ "name": ")" + name +
               R"(", "children": [ { "name": "Body", "components": [ )" + kHeroAnimator + " ] } ] }";
  return R"({ "objects": [ )" + objects + " ] }";
}

const std::string kHero = HeroesLevel({"Hero"});

// Gives each test an engine of its own, with helpers to load a level, reach an animator by path
// and count log lines. Loading already runs one frame, so a test's own frames come after the
// animators' first evaluation.
class AnimatorFixture : public ::testing::Test {
 protected:
  void Load(const char* text) {
    auto next = LoadLevel(engine, text);  // removes the objects made from the previous description
    // A failed ASSERT leaves only this helper, not the test that called it; it does keep a null
    // description from replacing the current one.
    ASSERT_TRUE(next);
    // The old description is freed only here, after the load has removed the objects made from it.
    scene = std::move(next);
    RunFrames(engine, 1);  // first frames
  }
  void Load(const std::string& text) { Load(text.c_str()); }
  // Looks the animator up anew on each call, so it stays right after another Load. The path must
  // name an object that carries an Animator, since the result is dereferenced.
  Animator& Anim(const char* path = "Hero/Body") {
    SceneObject* o = engine.FindObject(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<Animator>();
  }
  std::size_t LogLinesContaining(const std::string& text) {
    std::size_t n = 0;
    // Adds each comparison as 0 or 1, so a line that contains the text twice still counts once.
    for (const std::string& l : engine.GetLog().Lines()) n += l.find(text) != std::string::npos;
    return n;
  }

  // Declared before the engine so that it is destroyed after it: members go in reverse order, and
  // the description outlives the objects made from it.
  std::unique_ptr<SceneDesc> scene;
  Engine engine;
};

TEST_F(AnimatorFixture, StartsInTheFirstStateWithParametersCleared) {
  Load(kHero);
  EXPECT_EQ(Anim().CurrentState(), "Idle");
  EXPECT_FALSE(Anim().GetTrigger("walk"));
  EXPECT_EQ(Anim().GetInteger("attack"), 0);
  EXPECT_FALSE(Anim().GetBool("dead"));
}

TEST_F(AnimatorFixture, ATriggerFiresItsTransitionAndIsConsumed) {
  Load(kHero);
  Anim().SetTrigger("walk");
  EXPECT_TRUE(Anim().GetTrigger("walk"));
  RunFrames(engine, 1);
  EXPECT_EQ(Anim().CurrentState(), "Walk");
  EXPECT_FALSE(Anim().GetTrigger("walk"));
}

// Attack's only way out apart from death is "attack == 0", which 2 keeps shut, and no transition
// out of Attack asks for "walk". The trigger has nothing to consume it, in those three frames or
// when the integer later opens the way.
TEST_F(AnimatorFixture, ATriggerThatFiresNothingStaysSetUntilItDoes) {
  Load(kHero);
  Anim().Play("Attack");
  Anim().SetInteger("attack", 2);
  Anim().SetTrigger("walk");
  RunFrames(engine, 3);
  EXPECT_EQ(Anim().CurrentState(), "Attack");
  EXPECT_TRUE(Anim().GetTrigger("walk"));
  Anim().SetInteger("attack", 0);
  RunFrames(engine, 1);  // Attack -> Walk needs no trigger, so "walk" is still waiting
  EXPECT_EQ(Anim().CurrentState(), "Walk");
  EXPECT_TRUE(Anim().GetTrigger("walk"));
}

TEST_F(AnimatorFixture, ResetTriggerTakesBackAnUnusedTrigger) {
  Load(kHero);
  Anim().SetTrigger("walk");
  Anim().ResetTrigger("walk");
  RunFrames(engine, 1);
  EXPECT_EQ(Anim().CurrentState(), "Idle");
}

TEST_F(AnimatorFixture, ParametersSetDuringAFrameCountInThatFrame) {
  // The walker is made after the animator, so its per-frame step runs after the animator's
  // would: only an evaluation after the per-frame steps sees the trigger in the same frame.
  struct Walker : Behaviour {
    // Filled in after AddComponent and before the next frame, which is when OnFrame first reads
    // it.
    Animator* anim = nullptr;
    bool done = false;
    void OnFrame() override {
      // Sets the trigger in one frame only, so a later frame cannot hide a late evaluation.
      if (!done) anim->SetTrigger("walk");
      done = true;
    }
  };
  Load(kHero);
  auto* walker = engine.FindObject("Hero")->AddComponent<Walker>();
  walker->anim = &Anim();
  RunFrames(engine, 1);  // the walker's first frame and first per-frame step
  // Tells a walker that did not run apart from an animator that evaluated too early; without it
  // both would show up as a wrong state.
  ASSERT_TRUE(walker->done);
  EXPECT_EQ(Anim().CurrentState(), "Walk");
}

struct IntegerCase {
  const char* transition;
  int value;
  bool fires;
};

// Takes the parameter interface alone because the fixture is already a gtest Test, and
// TestWithParam would bring in a second one.
class IntegerConditions : public AnimatorFixture, public ::testing::WithParamInterface<IntegerCase> {};

// Load runs a frame while n is still 0, so every condition in the table has to be false at 0. One
// that held there would reach B before the value under test is set.
TEST_P(IntegerConditions, FireExactlyWhenTheComparisonHolds) {
  const IntegerCase& c = GetParam();
  const std::string text = std::string(R"({ "objects": [ { "name": "Hero", "children": [ { "name": "Body",
    "components": [ { "type": "Animator", "states": ["A", "B"], "integers": ["n"],
    "transitions": [")") + c.transition + R"("] } ] } ] } ] })";
  Load(text.c_str());
  Anim().SetInteger("n", c.value);
  RunFrames(engine, 1);
  EXPECT_EQ(Anim().CurrentState(), c.fires ? "B" : "A") << c.transition << " with n = " << c.value;
}

// Cases sit on either side of each boundary: "n < -1" holds at -2 but not at -1, and "n>0 and n<3"
// holds at 2 but not at 3. The last pair also leaves out the spaces around the operators.
INSTANTIATE_TEST_SUITE_P(Animator, IntegerConditions,
                         ::testing::Values(IntegerCase{"A -> B when n == 3", 3, true},
                                           IntegerCase{"A -> B when n == 3", 2, false},
                                           IntegerCase{"A -> B when n != 0", 0, false},
                                           IntegerCase{"A -> B when n != 0", -1, true},
                                           IntegerCase{"A -> B when n > 0", 1, true},
                                           IntegerCase{"A -> B when n > 0", 0, false},
                                           IntegerCase{"A -> B when n < -1", -2, true},
                                           IntegerCase{"A -> B when n < -1", -1, false},
                                           IntegerCase{"A -> B when n>0 and n<3", 2, true},
                                           IntegerCase{"A -> B when n>0 and n<3", 3, false}));

// Attack can be entered only from Walk, so the trigger goes first and gets a frame of its own
// before the integer is set.
TEST_F(AnimatorFixture, IntegerDrivesTheAttackClipsBackAndForth) {
  Load(kHero);
  Anim().SetTrigger("walk");
  RunFrames(engine, 1);
  Anim().SetInteger("attack", 2);
  RunFrames(engine, 1);
  EXPECT_EQ(Anim().CurrentState(), "Attack");
  EXPECT_EQ(Anim().GetInteger("attack"), 2);  // integers are not consumed
  Anim().SetInteger("attack", 0);
  RunFrames(engine, 1);
  EXPECT_EQ(Anim().CurrentState(), "Walk");
}

TEST_F(AnimatorFixture, AnAnyStateTransitionFiresFromEveryStateButDoesNotRestartItsTarget) {
  // Each round reloads the level, which clears "dead" and returns to Idle. In the Attack round
  // "Attack -> Walk when attack == 0" holds too, since attack is 0; expecting Dead after one frame
  // pins down that the any-state transition wins although it is listed last.
  for (const char* from : {"Idle", "Walk", "Attack"}) {
    Load(kHero);
    Anim().Play(from);
    Anim().SetBool("dead", true);
    RunFrames(engine, 1);
    EXPECT_EQ(Anim().CurrentState(), "Dead") << "from " << from;
  }
  // "dead" stays true through these frames, so a transition that re-entered its own target would
  // keep resetting the time. Thirty frames give 0.5 s, and the frame that entered Dead adds
  // nothing.
  RunFrames(engine, 30);
  EXPECT_NEAR(Anim().StateTime(), 30 * kFrame60, 1e-6);
}

// Both transitions are unconditional, so an animator that followed chains within a frame would
// already be in C when Load returns.
TEST_F(AnimatorFixture, AtMostOneTransitionFiresPerFrame) {
  Load(R"({ "objects": [ { "name": "Hero", "children": [ { "name": "Body", "components": [
    { "type": "Animator", "states": ["A", "B", "C"], "transitions": ["A -> B", "B -> C"] } ] } ] } ] })");
  EXPECT_EQ(Anim().CurrentState(), "B");  // Load ran the animator's first frame
  RunFrames(engine, 1);
  EXPECT_EQ(Anim().CurrentState(), "C");
}

TEST_F(AnimatorFixture, PlaySwitchesToANamedStateAtOnceAndRestartsItsTime) {
  Load(R"({ "objects": [ { "name": "Hand", "components": [ { "type": "Animator",
    "states": ["Hand_idle", "Hand_up", "Hand_down", "Hand_left", "Hand_right"] } ] } ] })");
  Animator& hand = Anim("Hand");
  RunFrames(engine, 10);
  EXPECT_TRUE(hand.Play("Hand_left"));
  EXPECT_EQ(hand.CurrentState(), "Hand_left");
  // Exact equality is meant: Play sets the time to zero itself, before any frame runs. Six frames
  // of 1/60 s then make the 0.1 checked below.
  EXPECT_EQ(hand.StateTime(), 0.0);
  RunFrames(engine, 6);
  EXPECT_NEAR(hand.StateTime(), 0.1, 1e-6);
}

TEST_F(AnimatorFixture, PlayOfAnUnknownStateChangesNothingAndWarnsOnce) {
  Load(kHero);
  EXPECT_FALSE(Anim().Play("Hand_sideways"));
  EXPECT_FALSE(Anim().Play("Hand_sideways"));
  EXPECT_EQ(Anim().CurrentState(), "Idle");
  // Two failed calls give one line, so code that asks for a missing state every frame does not
  // flood the log.
  EXPECT_EQ(LogLinesContaining("no state \"Hand_sideways\""), 1u);
}

TEST_F(AnimatorFixture, ADisabledAnimatorHoldsItsStateAndTimeUntilEnabledAgain) {
  Load(kHero);
  RunFrames(engine, 6);
  const double heldTime = Anim().StateTime();
  Anim().SetEnabled(false);
  // Parameters are still accepted while the animator is disabled; only following transitions and
  // counting time stop. The trigger waits and fires in the first frame after enabling.
  Anim().SetTrigger("walk");
  RunFrames(engine, 20);
  EXPECT_EQ(Anim().CurrentState(), "Idle");
  // Compared without a tolerance because nothing may be added while disabled, not even a tiny
  // step.
  EXPECT_EQ(Anim().StateTime(), heldTime);
  EXPECT_TRUE(Anim().GetTrigger("walk"));
  Anim().SetEnabled(true);
  RunFrames(engine, 1);
  EXPECT_EQ(Anim().CurrentState(), "Walk");
}

TEST_F(AnimatorFixture, AnAnimatorOnAHiddenObjectHoldsItsStateToo) {
  Load(kHero);
  // Hides the parent, not the animator's own object, so the animator has to heed the whole chain
  // above it. The path lookup still finds hidden objects.
  engine.FindObject("Hero")->SetActive(false);
  Anim().SetTrigger("walk");
  RunFrames(engine, 5);
  EXPECT_EQ(Anim().CurrentState(), "Idle");
}

TEST_F(AnimatorFixture, UnknownOrMistypedParametersAreIgnoredWithOneWarningEach) {
  Load(kHero);
  // Three rounds of both mistakes must leave one line for each. "run" is not declared at all,
  // while "walk" exists but is a trigger, and the two get different messages.
  for (int k = 0; k < 3; ++k) {
    Anim().SetTrigger("run");
    Anim().SetInteger("walk", 1);
  }
  RunFrames(engine, 1);
  EXPECT_EQ(Anim().CurrentState(), "Idle");
  // The integer written under the trigger's name must not count as setting it, or Idle would have
  // moved to Walk.
  EXPECT_FALSE(Anim().GetTrigger("walk"));
  EXPECT_EQ(LogLinesContaining("no trigger parameter \"run\""), 1u);
  EXPECT_EQ(LogLinesContaining("SetInteger: \"walk\" is a trigger, not an integer"), 1u);
  EXPECT_FALSE(Anim().HasParameter("run"));
}

TEST_F(AnimatorFixture, ParametersCanBeSetOnAnAnimatorWhoseObjectWasNeverShown) {
  // The level controller sets "default" on glow icons that may still be hidden.
  Load(R"({ "objects": [ { "name": "Icon", "active": false, "components": [ { "type": "Animator",
    "states": ["Still", "Glow"], "bools": ["default"], "transitions": ["Still -> Glow when not default"] } ] } ] })");
  // The object starts inactive, so the animator is asked for its parameters before it has taken
  // part in any frame.
  Animator& icon = *engine.FindObject("Icon")->GetComponent<Animator>();
  icon.SetBool("default", true);
  EXPECT_TRUE(icon.GetBool("default"));
  EXPECT_EQ(engine.GetLog().Lines().size(), 0u);
  engine.FindObject("Icon")->SetActive(true);
  // Had the value been lost, "default" would be false and "not default" would lead to Glow within
  // these frames.
  RunFrames(engine, 3);
  EXPECT_EQ(icon.CurrentState(), "Still");  // the value set while hidden was kept
  icon.SetBool("default", false);
  RunFrames(engine, 1);
  EXPECT_EQ(icon.CurrentState(), "Glow");
}

TEST_F(AnimatorFixture, DefaultStateIsWhereTheAnimatorStartsAndRebuildReturnsThere) {
  Load(R"({ "objects": [ { "name": "Hero", "children": [ { "name": "Body", "components": [
    { "type": "Animator", "states": ["A", "B"], "defaultState": "B", "triggers": ["t"] } ] } ] } ] })");
  EXPECT_EQ(Anim().CurrentState(), "B");
  Anim().Play("A");
  Anim().SetTrigger("t");
  // Puts back both halves of the animator's running state: the current state returns to
  // defaultState, not to the first one listed, and the parameters are cleared.
  Anim().Rebuild();
  EXPECT_EQ(Anim().CurrentState(), "B");
  EXPECT_FALSE(Anim().GetTrigger("t"));
}

TEST_F(AnimatorFixture, AnAnimatorBuiltByCodeWorksAfterRebuild) {
  SceneObject* o = engine.CreateObject("Coded");
  auto* a = o->AddComponent<Animator>();
  a->states = {"Off", "On"};
  a->bools = {"on"};
  a->transitions = {"Off -> On when on", "On -> Off when !on"};
  // The lists assigned above are only a definition until Rebuild compiles them. Parameters are set
  // afterwards, because Rebuild clears them.
  a->Rebuild();
  a->SetBool("on", true);
  // While "on" is true the way back is shut, so a second frame must leave the animator in On
  // instead of flipping it again.
  RunFrames(engine, 2);
  EXPECT_EQ(a->CurrentState(), "On");
  a->SetBool("on", false);
  RunFrames(engine, 1);
  EXPECT_EQ(a->CurrentState(), "Off");
}

// The two unsuitable animators come first in child order, and the suitable one sits two levels
// down, so the search has to pass over the former and go deeper than direct children.
TEST_F(AnimatorFixture, FindActiveInSkipsDisabledAnimatorsAndHiddenObjects) {
  Load(R"({ "objects": [ { "name": "Hand", "children": [
    { "name": "Hidden", "active": false, "components": [ { "type": "Animator", "states": ["S"] } ] },
    { "name": "Off", "components": [ { "type": "Animator", "enabled": false, "states": ["S"] } ] },
    { "name": "Arm", "children": [ { "name": "Fingers", "components": [ { "type": "Animator", "states": ["S"] } ] } ] }
  ] } ] })");
  Animator* found = Animator::FindActiveIn(*engine.FindObject("Hand"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Object()->Path(), "/Hand/Arm/Fingers");
  // With the last candidate disabled the search returns null, which callers have to expect.
  found->SetEnabled(false);
  EXPECT_EQ(Animator::FindActiveIn(*engine.FindObject("Hand")), nullptr);
}

// ---- Animators of one definition: one graph, values of their own ---------------------------

struct TwinCase {
  const char* name;
  std::function<void(Animator&)> tell;  ///< what the hero alone is told
  // One frame is all the test allows, so the action must bring the hero within a single transition
  // of this state.
  const char* heroState;               ///< where that takes the hero within a frame
};

class AnimatorTwins : public AnimatorFixture, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(AnimatorTwins, WhatOneIsToldLeavesTheOtherAlone) {
  Load(HeroesLevel({"Hero", "Twin"}));
  Animator& hero = Anim("Hero/Body");
  Animator& twin = Anim("Twin/Body");
  // Without this the test could pass for the wrong reason: two separate graphs could not leak
  // values into each other anyway.
  ASSERT_EQ(&hero.Graph(), &twin.Graph());
  // Taken before the hero is told anything; the twin must then advance by exactly one frame,
  // neither restarted nor held.
  const double twinTime = twin.StateTime();
  GetParam().tell(hero);
  RunFrames(engine, 1);
  EXPECT_EQ(hero.CurrentState(), GetParam().heroState);
  EXPECT_EQ(twin.CurrentState(), "Idle");
  EXPECT_NEAR(twin.StateTime(), twinTime + kFrame60, 1e-9);
  EXPECT_FALSE(twin.GetTrigger("walk"));
  EXPECT_EQ(twin.GetInteger("attack"), 0);
  EXPECT_FALSE(twin.GetBool("dead"));
}

// The Integer case calls Play("Walk") first because Attack is reachable only from Walk. Play acts
// at once, which leaves the one frame for the integer's transition.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorTwins,
    ::testing::Values(TwinCase{"Trigger", [](Animator& a) { a.SetTrigger("walk"); }, "Walk"},
                      TwinCase{"Bool", [](Animator& a) { a.SetBool("dead", true); }, "Dead"},
                      TwinCase{"Integer", [](Animator& a) { a.Play("Walk"); a.SetInteger("attack", 2); }, "Attack"},
                      TwinCase{"Play", [](Animator& a) { a.Play("Dead"); }, "Dead"}),
    [](const ::testing::TestParamInfo<TwinCase>& param) { return std::string(param.param.name); });

TEST_F(AnimatorFixture, ARebuildAfterEditingOneAnimatorChangesThatOneOnly) {
  Load(HeroesLevel({"Hero", "Twin"}));
  Animator& hero = Anim("Hero/Body");
  Animator& twin = Anim("Twin/Body");
  // A copy, since the hero's own list is edited on the next line and restored from this one later.
  const std::vector<std::string> loaded = hero.transitions;
  hero.transitions[0] = "Idle -> Attack when walk";
  hero.Rebuild();
  // The hero moves to a graph of its own and the shared one is not rewritten, so the twin still
  // goes from Idle to Walk on the same trigger.
  EXPECT_NE(&hero.Graph(), &twin.Graph());
  hero.SetTrigger("walk");
  twin.SetTrigger("walk");
  RunFrames(engine, 1);
  EXPECT_EQ(hero.CurrentState(), "Attack");
  EXPECT_EQ(twin.CurrentState(), "Walk");
  hero.transitions = loaded;  // the twin's definition again: its graph again
  hero.Rebuild();
  EXPECT_EQ(&hero.Graph(), &twin.Graph());
}

TEST_F(AnimatorFixture, EveryAnimatorOfABrokenDefinitionWarnsUnderItsOwnPath) {
  for (const char* name : {"First", "Second"}) {
    // Both animators have the same definition, so what compiling finds wrong must be reported once
    // for each user and not once for each graph. Otherwise the second path would be missing from
    // the log.
    auto* a = engine.CreateObject(name)->AddComponent<Animator>();
    a->states = {"Off", "On"};
    a->transitions = {"Off -> Onn"};
    a->Rebuild();
  }
  EXPECT_EQ(LogLinesContaining("warning: Animator on /First: transitions[0]: \"Off -> Onn\": no state \"Onn\""), 1u);
  EXPECT_EQ(LogLinesContaining("warning: Animator on /Second: transitions[0]: \"Off -> Onn\": no state \"Onn\""), 1u);
}

}  // namespace
}  // namespace bc::test
