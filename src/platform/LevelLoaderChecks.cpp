// The checks of a level read: required fields given, references resolved in their scope, each class's own check.
#include "platform/LevelLoaderParts.h"

#include <algorithm>
#include <memory>

#include "platform/Component.h"
#include "platform/Wording.h"

namespace bc::level_loader_parts {

// Checks a level's components once their values are read. CheckRequired looks at one component as
// soon as its values and overrides are in, while ResolveScope works on a whole scope, because a
// path may name an object that stands later in the file. ResolveScope flattens the object trees
// into one node list, turns each reference path into an index into that list, then runs the
// class's own check on the component. A problem becomes an error and the walk goes on, so one read
// can report several.
void Parser::CheckRequired(const ComponentDesc& c, const std::string& file, const std::string& label) {
  for (const FieldInfo& f : c.cls->fields) {
    if (!f.required) continue;
    const FieldValue* given = nullptr;
    for (const auto& [field, value] : c.values)
      if (field == &f) given = &value;
    // A list needs at least one element and a reference a non-empty text; for the other kinds,
    // being given is enough.
    const bool empty = !given || (f.isList ? given->list.empty()
                                           : (f.kind == FieldKind::object || f.kind == FieldKind::component ||
                                              f.kind == FieldKind::templ) && given->s.empty());
    if (!empty) continue;
    std::string what = Expected(f);
    // Null is refused here, so "a path to an object, or null" is cut to "a path to an object".
    if (const std::size_t orNull = what.rfind(", or null"); orNull != std::string::npos) what.erase(orNull);
    Error(file, label + "." + f.name, "must be set: expected " + std::string(f.isList ? "a list of " : "") + what);
  }
}

void Parser::CollectNodes(ObjectDesc& d, const std::string& namePath, const std::string& where,
                          std::vector<Node>& out) {
  // The parent goes in before its children, so a template's root is node 0, which ResolveScope
  // relies on for ".".
  out.push_back({&d, namePath, where});
  for (ObjectDesc& c : d.children) {
    // Below a template's root, whose path is empty, a child is "Arm" and not "/Arm"; below a scene
    // root "A" it is "A/Arm".
    const std::string childPath = namePath.empty() ? c.name : namePath + "/" + c.name;
    CollectNodes(c, childPath, where + "/" + c.name, out);
  }
}

void Parser::ResolveScope(Scope& scope) {
  std::vector<Node> nodes;
  for (ObjectDesc* r : scope.roots) {
    if (scope.templ) CollectNodes(*r, "", scope.prefix, nodes);
    else CollectNodes(*r, r->name, scope.prefix + "/" + r->name, nodes);
  }
  std::unordered_map<std::string, int> byPath;
  // emplace keeps the first entry: when siblings share a name, their path means the one listed
  // earlier.
  for (std::size_t n = 0; n < nodes.size(); ++n) byPath.emplace(nodes[n].namePath, static_cast<int>(n));
  // Assigned, not emplaced, so "." means the root even if a child bears that name.
  if (scope.templ) byPath["."] = 0;
  std::vector<std::string> known;  // for suggestions, made at the first path that is not found
  const auto knownPaths = [&]() -> const std::vector<std::string>& {
    if (known.empty()) known = KnownPaths(byPath);
    return known;
  };

  for (Node& node : nodes) {
    for (std::size_t k = 0; k < node.desc->components.size(); ++k) {
      ComponentDesc& c = node.desc->components[k];
      const std::string label = node.where + "/" + Label(*node.desc, k);
      for (auto& entry : c.values) {
        // Named, not a structured binding: clang 14 cannot capture bindings in the lambda below.
        const FieldInfo* field = entry.first;
        FieldValue& value = entry.second;
        if (field->kind != FieldKind::object && field->kind != FieldKind::component) continue;
        auto one = [&](FieldValue& e, const std::string& at) {
          if (e.s.empty()) return;
          auto it = byPath.find(e.s);
          if (it == byPath.end()) {
            Error(scope.file, at, "no object at path \"" + Clipped(e.s) + "\"" + DidYouMean(e.s, knownPaths()) +
                                      (scope.templ ? " inside template \"" + scope.templ->name + "\" (paths start below its root; \".\" is the root)"
                                                   : " (paths start at a root object's name)"));
            return;
          }
          // A component reference still names an object by its path; that object must carry a
          // component the field accepts.
          if (field->kind == FieldKind::component && !Carries(*nodes[static_cast<std::size_t>(it->second)].desc, *field)) {
            Error(scope.file, at, "expected " + Expected(*field) + ", but \"" + e.s + "\" has none");
            return;
          }
          // The index counts nodes in this scope's order, so it means nothing in another scope.
          e.i = it->second;
        };
        const std::string at = label + "." + field->name;
        if (value.isList)
          for (std::size_t e = 0; e < value.list.size(); ++e) one(value.list[e], at + "[" + std::to_string(e) + "]");
        else
          one(value, at);
      }
      // By now this component's own references have been tried, but those of later components have
      // not.
      RunClassCheck(c, *node.desc, scope.file, label);
    }
  }
}

std::vector<std::string> Parser::KnownPaths(const std::unordered_map<std::string, int>& byPath) {
  std::vector<std::string> paths;
  for (const auto& [path, node] : byPath) paths.push_back(path);
  std::sort(paths.begin(), paths.end());  // the same suggestion whatever the map's order
  return paths;
}

bool Parser::Carries(const ObjectDesc& target, const FieldInfo& field) {
  for (const ComponentDesc& c : target.components)
    if (field.accepts(*c.cls->defaults)) return true;
  return false;
}

void Parser::RunClassCheck(const ComponentDesc& c, const ObjectDesc& owner, const std::string& file,
                           const std::string& label) {
  // The key must be spelled just as ParseComponents stores it: file, newline, label.
  if (!c.cls->validate || refusedComponents_.count(file + "\n" + label)) return;
  std::unique_ptr<Component> probe = c.cls->create();
  // References are left unset on the probe, as there are no live objects to point at; the check is
  // handed the description and its owner as well.
  for (const auto& [field, value] : c.values)
    if (field->kind != FieldKind::object && field->kind != FieldKind::component) field->set(*probe, value);
  std::vector<std::string> problems;
  c.cls->validate(*probe, c, owner, problems);
  Report(file, label, ".", problems);
}

}  // namespace bc::level_loader_parts
