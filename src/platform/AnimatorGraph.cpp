/*
 * Turns lists of names and short transition texts into a graph that refers to its states and
 * parameters by index. States and parameters go in first, since transitions are resolved against
 * them; each transition text is split into tokens, then parsed from left to right with one
 * position moving over the conditions. A rejected entry adds a problem text and is left out, and
 * compiling goes on with the next, so one pass reports on all fields. The hash lets a table find a
 * graph by its definition.
 */
#include "platform/AnimatorGraph.h"

#include <cctype>
#include <charconv>
#include <functional>

namespace bc {

namespace {

// The cast matters: std::isalnum is undefined for a negative char, which bytes above 127 can be.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

/// Splits a transition text into names, numbers and the symbols -> == != < > !.
bool Tokenize(std::string_view text, std::vector<std::string>& tokens, std::string& problem) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      // Spaces only separate tokens and are not kept, so "Idle->Walk" and "Idle -> Walk" give the
      // same three tokens.
      ++i;
    } else if (text.substr(i, 2) == "->" || text.substr(i, 2) == "==" || text.substr(i, 2) == "!=") {
      // Two-character symbols are tried before single ones; otherwise "!=" would be read as "!"
      // followed by a stray "=", which is an unexpected character.
      tokens.emplace_back(text.substr(i, 2));
      i += 2;
    } else if (c == '<' || c == '>' || c == '!') {
      tokens.emplace_back(1, c);
      ++i;
    } else if (IsNameChar(c) || (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      // The first character is taken unchecked so that a minus sign can open a number. Later ones
      // must be name characters, so a name stops at the "-" of "->", and "speed>-1" becomes
      // "speed", ">", "-1".
      const std::size_t start = i++;
      while (i < text.size() && IsNameChar(text[i])) ++i;
      tokens.emplace_back(text.substr(start, i - start));
    } else {
      problem = std::string("unexpected character '") + c + "'";
      return false;
    }
  }
  return true;
}

// The whole token must be used up: "3.5" arrives as one token, parsing stops at the dot, and it is
// refused. A number too large for 32 bits fails through ec.
bool ParseInt(const std::string& token, std::int32_t& out) {
  const char* end = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data(), end, out);
  return ec == std::errc() && ptr == end;
}

const char* KindName(AnimatorParameterKind kind) {
  switch (kind) {
    case AnimatorParameterKind::trigger: return "a trigger";
    case AnimatorParameterKind::integer: return "an integer";
    case AnimatorParameterKind::boolean: return "a bool";
  }
  return "a parameter";
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The result depends on the order in which values go in, so the fields must always be fed in the
// same sequence.
void HashInto(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// The count goes in too: ["a", "b"] then [] must not hash as ["a"] then ["b"].
void HashInto(std::size_t& seed, const std::vector<std::string>& names) {
  HashInto(seed, names.size());
  for (const std::string& name : names) HashInto(seed, std::hash<std::string>{}(name));
}

}  // namespace

// The defaulted operator== picks up a new field of the source by itself, but this function does
// not. A field left out here would still compare correctly and only cause more collisions.
std::size_t AnimatorGraphSourceHash::operator()(const AnimatorGraphSource& source) const {
  std::size_t seed = 0;
  HashInto(seed, source.states);
  HashInto(seed, std::hash<std::string>{}(source.defaultState));
  HashInto(seed, source.triggers);
  HashInto(seed, source.integers);
  HashInto(seed, source.bools);
  HashInto(seed, source.transitions);
  return seed;
}

// The order of these calls is needed: the default state and the transitions look up names that
// must already be in the graph. The three parameter kinds share one list, so indices run through
// triggers, then integers, then bools.
AnimatorGraph AnimatorGraph::Compile(const AnimatorGraphSource& source, std::vector<std::string>& problems) {
  AnimatorGraph graph;
  graph.AddStates(source, problems);
  graph.AddParameters(source.triggers, AnimatorParameterKind::trigger, "triggers", problems);
  graph.AddParameters(source.integers, AnimatorParameterKind::integer, "integers", problems);
  graph.AddParameters(source.bools, AnimatorParameterKind::boolean, "bools", problems);
  graph.ChooseDefaultState(source.defaultState, problems);
  // k counts the source entries, not the compiled ones, so "transitions[2]" names the third text
  // even when an earlier one was dropped.
  for (std::size_t k = 0; k < source.transitions.size(); ++k) {
    AnimatorTransition t;
    std::string problem;
    if (graph.ParseTransition(source.transitions[k], t, problem))
      graph.transitions_.push_back(std::move(t));
    else
      problems.push_back("transitions[" + std::to_string(k) + "]: " + Quoted(source.transitions[k]) + ": " + problem);
  }
  return graph;
}

void AnimatorGraph::AddStates(const AnimatorGraphSource& source, std::vector<std::string>& problems) {
  for (std::size_t k = 0; k < source.states.size(); ++k) {
    const std::string& name = source.states[k];
    const std::string where = "states[" + std::to_string(k) + "]: ";
    // An empty name gives no tokens and is refused before name.front() is read. The test on the
    // first character turns away single tokens such as "->" or "-5".
    std::vector<std::string> tokens;
    std::string ignored;
    if (name == kAnyStateWord)
      problems.push_back(where + Quoted(name) + " is reserved for transitions from any state");
    else if (!Tokenize(name, tokens, ignored) || tokens.size() != 1 || !IsNameChar(name.front()))
      problems.push_back(where + Quoted(name) + ": a state name is letters, digits, '_' and '.'");
    else if (FindState(name) >= 0)
      problems.push_back(where + "state " + Quoted(name) + " is listed twice");
    else
      states_.push_back(name);
  }
}

// Names are unique across all kinds, because setters and conditions look a parameter up by name
// alone. The keywords are refused since a condition could not tell them from its own syntax, and a
// leading digit would look like a number.
void AnimatorGraph::AddParameters(const std::vector<std::string>& names, AnimatorParameterKind kind,
                                  const char* field, std::vector<std::string>& problems) {
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    const std::string where = std::string(field) + "[" + std::to_string(k) + "]: ";
    const bool wellFormed = !name.empty() && IsNameChar(name.front()) &&
                            !std::isdigit(static_cast<unsigned char>(name.front())) &&
                            name.find_first_of(" \t<>=!-") == std::string::npos;
    if (!wellFormed || name == "when" || name == "and" || name == "not")
      problems.push_back(where + Quoted(name) + ": a parameter name is letters, digits, '_' and '.', not a number or keyword");
    else if (int p = FindParameter(name); p >= 0)
      problems.push_back(where + Quoted(name) + " is already " + KindName(parameters_[static_cast<std::size_t>(p)].kind));
    else
      parameters_.push_back({name, kind});
  }
}

// An unknown name is reported but falls back to the first state, so a graph with states always has
// a valid default; -1 is left for a graph with none.
void AnimatorGraph::ChooseDefaultState(const std::string& name, std::vector<std::string>& problems) {
  if (name.empty()) {
    defaultState_ = states_.empty() ? -1 : 0;
    return;
  }
  defaultState_ = FindState(name);
  if (defaultState_ < 0) {
    problems.push_back("defaultState: no state " + Quoted(name) + StateList());
    defaultState_ = states_.empty() ? -1 : 0;
  }
}

// FROM -> TO [when CONDITION {and CONDITION}]
bool AnimatorGraph::ParseTransition(std::string_view text, AnimatorTransition& out, std::string& problem) const {
  // A failure can leave out partly filled; Compile discards it in that case.
  std::vector<std::string> tokens;
  if (!Tokenize(text, tokens, problem)) return false;
  if (tokens.size() < 3 || tokens[1] != "->") {
    problem = "expected FROM -> TO [when CONDITION and ...]";
    return false;
  }
  if (tokens[0] == kAnyStateWord) {
    // FindState also gives -1 for an unknown name, the same value as kAnyState. The word is
    // therefore matched first and a failed lookup is refused, or a misspelt state would come to
    // mean any state.
    out.from = AnimatorTransition::kAnyState;
  } else if ((out.from = FindState(tokens[0])) < 0) {
    problem = "no state " + Quoted(tokens[0]) + StateList();
    return false;
  }
  if ((out.to = FindState(tokens[2])) < 0) {
    problem = "no state " + Quoted(tokens[2]) + StateList();
    return false;
  }
  if (tokens.size() == 3) return true;
  if (tokens[3] != "when" || tokens.size() == 4) {
    problem = "expected \"when\" and a condition after " + Quoted(tokens[2]);
    return false;
  }
  // For "Idle -> Walk when speed > 3 and not dead" there are ten tokens. The first condition moves
  // at from 4 to 7, the "and" there moves it to 8, and the second condition ends at 10, the end of
  // the list.
  std::size_t at = 4;
  while (true) {
    AnimatorCondition c;
    if (!ParseCondition(tokens, at, c, problem)) return false;
    out.conditions.push_back(c);
    if (at == tokens.size()) return true;
    // Refusing a trailing "and" also keeps the rule ParseCondition relies on: at points to an
    // existing token when it is called.
    if (tokens[at] != "and" || at + 1 == tokens.size()) {
      problem = "expected \"and\" and another condition, got " + Quoted(tokens[at]);
      return false;
    }
    ++at;
  }
}

// NAME | not NAME | !NAME | NAME (== | != | > | <) INTEGER
bool AnimatorGraph::ParseCondition(const std::vector<std::string>& tokens, std::size_t& at, AnimatorCondition& out,
                                   std::string& problem) const {
  // "!" is a token of its own, so "!walk" and "! walk" parse alike.
  const bool negated = tokens[at] == "not" || tokens[at] == "!";
  if (negated && ++at == tokens.size()) {
    problem = "expected a bool parameter after \"not\"";
    return false;
  }
  // From here at may equal the token count, so each later read of tokens[at] checks the bound
  // first.
  const std::string& name = tokens[at++];
  out.parameter = FindParameter(name);
  if (out.parameter < 0) {
    problem = "no parameter " + Quoted(name) + " (declare it under triggers, integers or bools)";
    return false;
  }
  const AnimatorParameterKind kind = parameters_[static_cast<std::size_t>(out.parameter)].kind;
  const bool compared = at < tokens.size() && (tokens[at] == "==" || tokens[at] == "!=" || tokens[at] == ">" || tokens[at] == "<");
  if (kind == AnimatorParameterKind::integer) {
    if (negated || !compared) {
      problem = Quoted(name) + " is an integer: compare it with ==, !=, > or < and a whole number";
      return false;
    }
    const std::string& op = tokens[at++];
    if (at == tokens.size() || !ParseInt(tokens[at], out.value)) {
      problem = "expected a whole number after " + Quoted(name) + " " + op;
      return false;
    }
    ++at;
    // compared has let only four operators through, so what remains in the last branch is "<".
    out.test = op == "==" ? AnimatorCondition::Test::equals
             : op == "!=" ? AnimatorCondition::Test::notEquals
             : op == ">"  ? AnimatorCondition::Test::greater
                          : AnimatorCondition::Test::less;
    return true;
  }
  // Bools and triggers are stored as 0 or 1 but are not open to number tests: "walk == 1" is
  // refused, and "walk" alone is the way to write it.
  if (compared) {
    problem = Quoted(name) + " is " + KindName(kind) + ", not an integer; it cannot be compared";
    return false;
  }
  if (kind == AnimatorParameterKind::trigger && negated) {
    problem = Quoted(name) + " is a trigger: a trigger can only be tested as set";
    return false;
  }
  out.test = kind == AnimatorParameterKind::trigger ? AnimatorCondition::Test::triggerSet
           : negated                                ? AnimatorCondition::Test::isFalse
                                                    : AnimatorCondition::Test::isTrue;
  return true;
}

// The match is exact and case-sensitive. The position returned is what transitions and animators
// store, so the list must not be reordered once transitions are parsed.
int AnimatorGraph::FindState(std::string_view name) const {
  for (std::size_t k = 0; k < states_.size(); ++k)
    if (states_[k] == name) return static_cast<int>(k);
  return -1;
}

int AnimatorGraph::FindParameter(std::string_view name) const {
  for (std::size_t k = 0; k < parameters_.size(); ++k)
    if (parameters_[k].name == name) return static_cast<int>(k);
  return -1;
}

// Starts with a space because callers append it directly to a message, as in: no state "Run"
// (states: Idle, Walk).
std::string AnimatorGraph::StateList() const {
  if (states_.empty()) return " (the animator has no states)";
  std::string list;
  for (const std::string& s : states_) list += (list.empty() ? "" : ", ") + s;
  return " (states: " + list + ")";
}

}  // namespace bc
