#pragma once
// The state graph of an animator, compiled from its designer fields: named states, typed
// parameters and transitions written as short texts ("Idle -> Walk when walk").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bc {

enum class AnimatorParameterKind : std::int32_t { trigger, integer, boolean };

/// One test of a transition on one parameter.
struct AnimatorCondition {
  enum class Test { triggerSet, isTrue, isFalse, equals, notEquals, greater, less };
  int parameter = 0;  ///< index into AnimatorGraph::parameters
  Test test = Test::triggerSet;
  std::int32_t value = 0;  ///< right-hand side of the integer tests
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  ///< state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;  ///< all must hold; none: fires at once
};

/// The designer's description of a graph, as the Animator's fields hold it.
struct AnimatorGraphSource {
  std::vector<std::string> states;
  std::string defaultState;  ///< empty: the first state
  std::vector<std::string> triggers;
  std::vector<std::string> integers;
  std::vector<std::string> bools;
  std::vector<std::string> transitions;

  bool operator==(const AnimatorGraphSource&) const = default;
};

/// Hashes every field of a source, so that animators' definitions can key a table of graphs.
struct AnimatorGraphSourceHash {
  std::size_t operator()(const AnimatorGraphSource& source) const;
};

class AnimatorGraph {
 public:
  /// The word that stands for "from any state" on the left of a transition.
  static constexpr std::string_view kAnyStateWord = "Any";

  struct Parameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::trigger;
  };

  /// Compiles the source. Every problem is added as "field: what is wrong" (field such as
  /// "transitions[2]"); the graph keeps only the parts that compiled.
  static AnimatorGraph Compile(const AnimatorGraphSource& source, std::vector<std::string>& problems);

  /// -1 when there is no such state.
  int FindState(std::string_view name) const;
  /// -1 when there is no such parameter.
  int FindParameter(std::string_view name) const;

  const std::vector<std::string>& States() const { return states_; }
  const std::vector<Parameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
  /// -1 for a graph without states.
  int DefaultState() const { return defaultState_; }

 private:
  void AddStates(const AnimatorGraphSource& source, std::vector<std::string>& problems);
  void AddParameters(const std::vector<std::string>& names, AnimatorParameterKind kind, const char* field,
                     std::vector<std::string>& problems);
  void ChooseDefaultState(const std::string& name, std::vector<std::string>& problems);
  bool ParseTransition(std::string_view text, AnimatorTransition& out, std::string& problem) const;
  bool ParseCondition(const std::vector<std::string>& tokens, std::size_t& at, AnimatorCondition& out,
                      std::string& problem) const;
  std::string StateList() const;

  std::vector<std::string> states_;
  std::vector<Parameter> parameters_;
  std::vector<AnimatorTransition> transitions_;
  int defaultState_ = -1;
};

}  // namespace bc
