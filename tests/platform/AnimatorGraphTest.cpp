// A level file whose animator graph is broken is refused at load, with the place and the fault.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace bc::test {
namespace {

using ::testing::HasSubstr;

/// Errors of a level holding one animator with these fields (a JSON fragment).
std::vector<std::string> ErrorsOf(const std::string& animatorFields) {
  // Names the fragment in failures raised during this call; it ends on return, so the callers' own
  // expectations don't carry it.
  SCOPED_TRACE(animatorFields);
  // The fragment is spliced in right after the type's comma, so it must be one or more complete
  // JSON members with no trailing comma. The Body child under Zombie gives the errors their place,
  // /objects/Zombie/Body/Animator.
  return RefusalErrors(R"({ "objects": [ { "name": "Zombie", "children": [ { "name": "Body",
    "components": [ { "type": "Animator", )" + animatorFields + R"( } ] } ] } ] })",
                       "zombie.json");
}

// Ends in a comma, so a row must add at least one more field after it. It declares one parameter
// of each kind, which lets a row break a single rule while the rest of the graph stays valid.
constexpr const char* kDeclared = R"("states": ["Idle", "Walk"], "triggers": ["walk"], "integers": ["attack"], "bools": ["dead"], )";

struct BadGraph {
  std::string fields;
  std::string error;  ///< the whole message after "file: place: "
};

// Each row is one animator with one fault, so that a message can be tied to its cause.
class BadAnimatorGraph : public ::testing::TestWithParam<BadGraph> {};

TEST_P(BadAnimatorGraph, IsRefusedWithTheFieldAndTheFault) {
  const std::vector<std::string> errors = ErrorsOf(GetParam().fields);
  // Exactly one error also shows that a fault doesn't set off follow-up messages; it must stop the
  // test here, because errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_THAT(errors[0], HasSubstr("zombie.json: /objects/Zombie/Body/Animator."));
  // Matched as a substring, so a row may quote just the part that matters, such as the missing
  // state's name.
  EXPECT_THAT(errors[0], HasSubstr(GetParam().error));
}

// The first row pins the index as well: its transition 0 is valid, so the fault must be reported
// at transitions[1]. Rows that begin with kDeclared test transitions and the default state against
// good declarations; the later ones without it break the declarations themselves, or leave the
// states out altogether.
INSTANTIATE_TEST_SUITE_P(
    Animator, BadAnimatorGraph,
    ::testing::Values(
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk", "Walk -> Atack when walk"])",
                 R"(Animator.transitions[1]: "Walk -> Atack when walk": no state "Atack" (states: Idle, Walk))"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Run -> Walk"])", R"(no state "Run")"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Any"])", R"(no state "Any")"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk when run"])",
                 R"(no parameter "run" (declare it under triggers, integers or bools))"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk when attack"])",
                 R"("attack" is an integer: compare it with ==, !=, > or < and a whole number)"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk when attack == one"])",
                 R"(expected a whole number after "attack" ==)"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk when walk > 1"])",
                 R"("walk" is a trigger, not an integer; it cannot be compared)"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk when not walk"])",
                 R"(a trigger can only be tested as set)"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle Walk"])", R"(expected FROM -> TO)"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk if walk"])", R"(expected "when")"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk when walk and"])",
                 R"(expected "and" and another condition)"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk when walk or dead"])",
                 R"(expected "and" and another condition, got "or")"},
        BadGraph{std::string(kDeclared) + R"("transitions": ["Idle -> Walk when walk;"])", R"(unexpected character ';')"},
        BadGraph{std::string(kDeclared) + R"("defaultState": "Run")", R"(Animator.defaultState: no state "Run")"},
        BadGraph{R"("states": ["Idle", "Idle"])", R"(Animator.states[1]: state "Idle" is listed twice)"},
        BadGraph{R"("states": ["Any"])", R"(reserved for transitions from any state)"},
        BadGraph{R"("states": ["Hand up"])", R"(a state name is letters, digits)"},
        BadGraph{R"("states": ["A"], "triggers": ["go"], "bools": ["go"])", R"(Animator.bools[0]: "go" is already a trigger)"},
        BadGraph{R"("states": ["A"], "integers": ["when"])", R"(Animator.integers[0]: "when")"},
        BadGraph{R"("transitions": ["A -> B"])", R"(no state "A" (the animator has no states))"}));

// Three faults in three transitions: an unknown target, an unknown source, and a bool compared
// with a number. A loader that stopped at the first bad transition would give one error instead of
// three.
TEST(AnimatorGraphLoad, ListsEveryFaultOfTheFileAtOnce) {
  const auto errors = ErrorsOf(std::string(kDeclared) + R"("transitions": ["Idle -> Wlak", "Wlak -> Idle", "Idle -> Walk when dead > 0"])");
  EXPECT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
}

// The counterpart of the refusals, so that a stricter parser can't pass by rejecting good graphs.
// It covers arrows and operators with and without spaces, both "!" and "not", a negative number,
// and a transition with no condition. "Any" works as a source without being listed among the
// states, and the default state need not be the first. The three comparisons joined by "and" leave
// 0 as the one whole number that satisfies them.
TEST(AnimatorGraphLoad, AcceptsEveryFormOfCondition) {
  auto scene = ParseLevel(R"({ "objects": [ { "name": "Zombie", "components": [ { "type": "Animator",
    "states": ["Idle", "Walk", "Attack1", "Dead"], "defaultState": "Walk",
    "triggers": ["walk"], "integers": ["attack"], "bools": ["dead", "default"],
    "transitions": [
      "Idle -> Walk when walk",
      "Walk->Attack1 when attack==1 and !dead",
      "Attack1 -> Walk when attack != 1 and attack < 2 and attack > -1",
      "Any -> Dead when dead and not default",
      "Dead -> Idle"
    ] } ] } ] })");
  EXPECT_NE(scene, nullptr);
}

}  // namespace
}  // namespace bc::test
