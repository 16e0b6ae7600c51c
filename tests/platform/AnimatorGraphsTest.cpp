// An engine compiles each animator definition once: animators whose fields are alike in every
// part share that graph, any other definition gets its own, and a graph no animator uses is let go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/AnimatorGraphs.h"
#include "platform/Engine.h"

namespace bc::test {
namespace {

// Builds a fresh copy on each call, so a test can edit its copy without touching the reference.
// The braces fill states, defaultState, triggers, integers, bools and transitions in that order.
// The cases below edit by index, such as states[1] for "Walk" and transitions[1] for the attack ==
// 1 rule, so reordering this list changes what they test.
AnimatorGraphSource Zombie() {
  return {{"Idle", "Walk", "Attack1", "Attack2"},
          "",
          {"walk"},
          {"attack"},
          {"dead"},
          {"Idle -> Walk when walk", "Any -> Attack1 when attack == 1", "Any -> Attack2 when attack == 2"}};
}

struct ChangeCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*change)(AnimatorGraphSource&);
};

class AnimatorGraphsOfAnotherDefinition : public ::testing::TestWithParam<ChangeCase> {
 protected:
  Engine engine;
  // Must stay below engine: members are initialised in declaration order, and this reference is
  // looked up from the engine.
  AnimatorGraphs& graphs = AnimatorGraphs::Of(engine);
};

TEST_P(AnimatorGraphsOfAnotherDefinition, AreNotShared) {
  AnimatorGraphSource changed = Zombie();
  GetParam().change(changed);
  // Both results are held to the end of the test, so neither graph can be let go between the first
  // lookup and the repeated one.
  const auto zombie = graphs.Compiled(Zombie());
  const auto other = graphs.Compiled(changed);
  EXPECT_NE(zombie, other);
  // Asking again must give the same pointers, which shows that compiling the second definition did
  // not displace the first.
  EXPECT_EQ(graphs.Compiled(Zombie()), zombie);
  EXPECT_EQ(graphs.Compiled(changed), other);
}

// Each case changes one part of the definition. StatesJoined turns "Idle", "Walk" into "IdleWalk":
// strung together without separators, both lists read the same, so a key built that way would
// wrongly match. The two "Made" cases keep the parameter's name and move it to another kind.
INSTANTIATE_TEST_SUITE_P(
    AnimatorGraphs, AnimatorGraphsOfAnotherDefinition,
    ::testing::Values(
        ChangeCase{"StateRenamed", [](AnimatorGraphSource& s) { s.states[1] = "Run"; }},
        ChangeCase{"StatesReordered", [](AnimatorGraphSource& s) { std::swap(s.states[2], s.states[3]); }},
        ChangeCase{"StatesJoined", [](AnimatorGraphSource& s) { s.states = {"IdleWalk", "Attack1", "Attack2"}; }},
        ChangeCase{"DefaultState", [](AnimatorGraphSource& s) { s.defaultState = "Walk"; }},
        ChangeCase{"TriggerMadeABool", [](AnimatorGraphSource& s) { s.triggers.clear(); s.bools.push_back("walk"); }},
        ChangeCase{"IntegerMadeATrigger", [](AnimatorGraphSource& s) { s.integers.clear(); s.triggers.push_back("attack"); }},
        ChangeCase{"BoolAdded", [](AnimatorGraphSource& s) { s.bools.push_back("hit"); }},
        ChangeCase{"ConditionChanged", [](AnimatorGraphSource& s) { s.transitions[1] = "Any -> Attack1 when attack > 1"; }},
        ChangeCase{"TransitionsReordered", [](AnimatorGraphSource& s) { std::swap(s.transitions[1], s.transitions[2]); }},
        ChangeCase{"TransitionDropped", [](AnimatorGraphSource& s) { s.transitions.pop_back(); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) { return std::string(param.param.name); });

TEST(AnimatorGraphs, ASharedGraphIsTheOneItsDefinitionCompilesTo) {
  Engine engine;
  AnimatorGraphSource broken = Zombie();
  // No state is called "Run", so this definition yields a problem and the comparison of problem
  // lists is not between two empty ones.
  broken.transitions.push_back("Walk -> Run");
  const auto shared = AnimatorGraphs::Of(engine).Compiled(broken);
  std::vector<std::string> problems;
  const AnimatorGraph alone = AnimatorGraph::Compile(broken, problems);
  EXPECT_EQ(shared->problems, problems);
  EXPECT_EQ(shared->graph.States(), alone.States());
  EXPECT_EQ(shared->graph.DefaultState(), alone.DefaultState());
  // The loop below indexes both lists with one k, so a difference in length has to end the test
  // here.
  ASSERT_EQ(shared->graph.Parameters().size(), alone.Parameters().size());
  ASSERT_EQ(shared->graph.Transitions().size(), alone.Transitions().size());
  for (std::size_t k = 0; k < alone.Transitions().size(); ++k) {
    EXPECT_EQ(shared->graph.Transitions()[k].from, alone.Transitions()[k].from) << k;
    EXPECT_EQ(shared->graph.Transitions()[k].to, alone.Transitions()[k].to) << k;
    EXPECT_EQ(shared->graph.Transitions()[k].conditions.size(), alone.Transitions()[k].conditions.size()) << k;
  }
}

TEST(AnimatorGraphs, LetGoOfGraphsNoAnimatorUsesButKeepThoseInUse) {
  Engine engine;
  AnimatorGraphs& graphs = AnimatorGraphs::Of(engine);
  const auto kept = graphs.Compiled(Zombie());
  for (int k = 0; k < 20; ++k) {
    AnimatorGraphSource once = Zombie();
    once.states.push_back("Extra" + std::to_string(k));
    // The returned owner is a temporary that dies at the end of this statement. The weak pointer
    // has therefore expired on the next line, unless the cache itself still owns the graph.
    const std::weak_ptr<const CompiledAnimatorGraph> dropped = graphs.Compiled(once);
    EXPECT_TRUE(dropped.expired()) << k;
  }
  // Twenty-one definitions were compiled by now, so a bound of two shows that stale entries are
  // removed as well as their graphs.
  EXPECT_LE(graphs.Entries(), 2u) << "the graph in use and the last one let go";
  EXPECT_EQ(graphs.Compiled(Zombie()), kept);
}

TEST(AnimatorGraphs, EachEngineHasItsOwn) {
  Engine first, second;
  EXPECT_NE(&AnimatorGraphs::Of(first), &AnimatorGraphs::Of(second));
  EXPECT_EQ(&AnimatorGraphs::Of(first), &AnimatorGraphs::Of(first));
}

}  // namespace
}  // namespace bc::test
