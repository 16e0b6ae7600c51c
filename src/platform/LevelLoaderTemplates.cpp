// A level's templates, the templates its fields name, and chains of templates naming templates.
#include "platform/LevelLoaderParts.h"

#include "platform/Wording.h"

namespace bc::level_loader_parts {

namespace {

/// Every template a description's fields name, directly (not through other templates).
void TemplatesNamed(const ObjectDesc& d, std::vector<const Template*>& out) {
  // Only pointers already resolved are collected, so ResolveTemplateNames has to run first; a name
  // it could not find adds nothing. A template named by two fields is listed twice.
  for (const ComponentDesc& c : d.components)
    for (const auto& entry : c.values) {
      if (entry.first->kind != FieldKind::templ) continue;
      if (entry.second.templ) out.push_back(entry.second.templ);
      for (const FieldValue& e : entry.second.list)
        if (e.templ) out.push_back(e.templ);
    }
  for (const ObjectDesc& child : d.children) TemplatesNamed(child, out);
}

}  // namespace

// An entry that is refused is reported or skipped on its own and the rest are still read. Names of
// other templates stay plain text here, so a template may name one defined further down or in
// another file.
void Parser::ParseTemplates(const json& doc, const std::string& file) {
  if (!doc.contains("templates")) return;
  const json& ts = doc["templates"];
  if (!ts.is_object()) return Error(file, "/templates", "expected an object of named templates, got " + Shown(ts));
  for (auto& [name, body] : ts.items()) {
    if (!Fits(name, "name", file, "/templates/" + Clipped(name))) continue;
    const std::string where = "/templates/" + name;
    if (const Template* existing = scene_.FindTemplate(name)) {
      Error(file, where, "a template named \"" + name + "\" is already defined in " + existing->file);
      continue;
    }
    auto t = std::make_unique<Template>();
    t->name = name;
    t->file = file;
    if (!ParseObject(body, file, where, name, t->root, true)) continue;
    // The pointer is taken before the move empties t. Ownership passes to the scene, but the
    // Template stays at the same heap address, so the scope can keep pointing at its root.
    Template* raw = t.get();
    scene_.templates.emplace(name, std::move(t));
    scopes_.push_back({file, where, raw, {&raw->root}});
  }
}

std::vector<std::string> Parser::TemplateNames() const {
  std::vector<std::string> names;
  for (const auto& [name, t] : scene_.templates) names.push_back(name);
  return names;
}

void Parser::ResolveTemplateNames() {
  const std::vector<std::string> known = TemplateNames();
  for (Scope& s : scopes_) {
    std::vector<Node> nodes;
    // A template scope's prefix already ends in the template's name, as in /templates/Crate, so it
    // is used alone. Other scopes can hold several roots, and each adds its own name.
    for (ObjectDesc* r : s.roots) CollectNodes(*r, "", s.templ ? s.prefix : s.prefix + "/" + r->name, nodes);
    for (Node& node : nodes)
      for (std::size_t k = 0; k < node.desc->components.size(); ++k) {
        const std::string label = node.where + "/" + Label(*node.desc, k);
        for (auto& entry : node.desc->components[k].values) {
          const FieldInfo& f = *entry.first;
          if (f.kind != FieldKind::templ) continue;
          auto one = [&](FieldValue& e, const std::string& at) {
            // An empty name is how ReadField leaves a null, so it stays without a template and is
            // no error.
            if (e.s.empty()) return;
            e.templ = scene_.FindTemplate(e.s);
            if (e.templ) return;
            Error(s.file, at, "no template named \"" + Clipped(e.s) + "\"" + DidYouMean(e.s, known));
            // The key stops at the component, without field or list index, so several bad names in
            // one component give the same key.
            refusedComponents_.insert(s.file + "\n" + label);
          };
          const std::string at = label + "." + f.name;
          if (entry.second.isList)
            for (std::size_t e = 0; e < entry.second.list.size(); ++e)
              one(entry.second.list[e], at + "[" + std::to_string(e) + "]");
          else
            one(entry.second, at);
        }
      }
  }
}

void Parser::CheckTemplateChains() {
  std::map<const Template*, std::vector<const Template*>> named;
  for (const auto& [name, t] : scene_.templates) TemplatesNamed(t->root, named[t.get()]);
  for (const auto& [name, t] : scene_.templates) {
    // Each template gets its own walk, so a loop is reported once for every template on it: A and
    // B naming each other give A → B → A and B → A → B.
    std::vector<const Template*> chain{t.get()};
    if (!LongestChain(named, chain)) {
      std::string shown;
      for (const Template* c : chain) shown += (shown.empty() ? "" : " \u2192 ") + c->name;
      Error(t->file, "/templates/" + name,
            (chain.size() > 1 && chain.front() == chain.back()
                 ? "templates name each other in a loop: "
                 : "templates name templates more than " + std::to_string(LevelLimits::kMaxTemplateDepth) +
                       " deep: ") +
                shown);
    }
  }
}

// Walks depth first with chain as the current path, and returns true when every path from its last
// template ends within the limit. On false the chain is left as it stood, because
// CheckTemplateChains prints it.
bool Parser::LongestChain(const std::map<const Template*, std::vector<const Template*>>& named,
                          std::vector<const Template*>& chain) {
  // The starting template counts too, so a limit of 3 would refuse a chain of four. This test also
  // ends the recursion in loops that never come back to the front.
  if (chain.size() > static_cast<std::size_t>(LevelLimits::kMaxTemplateDepth)) return false;
  const auto it = named.find(chain.back());
  if (it == named.end()) return true;
  for (const Template* next : it->second) {
    chain.push_back(next);
    if (next == chain.front() || !LongestChain(named, chain)) return false;
    chain.pop_back();
  }
  return true;
}

}  // namespace bc::level_loader_parts
