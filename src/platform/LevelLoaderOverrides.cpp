// Values given with --set for every component of a class: read and checked as a level's own,
// then put in place of the files' values.
#include "platform/LevelLoaderParts.h"

#include <algorithm>

#include "platform/Wording.h"

namespace bc {

namespace {

// Takes values given as --set texts through two stages. ParseOverride splits one text into scope,
// class, field and value and checks it against the registry, for which it needs no level. While a
// level is read, NoteOverrideScope records which aimed scopes exist and ApplyOverrides puts the
// values into matching components. ReportUnusedOverrides has to come after all objects are read,
// and explains each override that matched nothing. overrideUsed_ and overrideScopeSeen_ run
// parallel to overrides_, index by index.
constexpr std::string_view kTemplateScope = "Template/";
// These prefixes must match the places the parser builds, such as "/objects/A" and
// "/templates/T/A", since Covers compares plain text.
constexpr std::string_view kObjectsPlace = "/objects";
constexpr std::string_view kTemplatesPlace = "/templates/";

std::vector<std::string> ClassNamesForHint() {
  std::vector<std::string> names;
  for (const auto& c : Registry::Get().Classes()) names.push_back(c->name);
  return names;
}

std::vector<std::string> FieldNamesForHint(const ClassInfo& cls) {
  std::vector<std::string> names;
  for (const FieldInfo& f : cls.fields) names.push_back(f.name);
  return names;
}

}  // namespace

namespace level_loader_parts {

bool Parser::ReadOverrideValue(const FieldOverride& o, const FieldInfo& f, FieldValue& v) {
  // The override's own text stands in for the file name, so a refusal points at the command line
  // and not at a level.
  return ReadField(OverrideJson(o), f, false, v, "--set " + o.Text(), "value");
}

json Parser::OverrideJson(const FieldOverride& o) {
  // With exceptions off, text that is not JSON comes back as discarded and is taken as it stands:
  // 5 is a number and true a boolean, while Walker becomes the text "Walker".
  json j = json::parse(o.value, nullptr, false);
  return j.is_discarded() ? json(o.value) : j;
}


void Parser::NoteOverrideScope(const std::string& where) {
  // Only the prefix is cut, not the slash after it: "/objects/A/B" is kept as "/A/B", the form a
  // path has after "@".
  if (where.starts_with(std::string(kObjectsPlace) + "/")) objectPaths_.push_back(where.substr(kObjectsPlace.size()));
  for (std::size_t k = 0; k < overrides_.size(); ++k)
    if (overrides_[k].Aimed() && overrides_[k].Covers(where)) overrideScopeSeen_[k] = true;
}

void Parser::ApplyOverrides(ComponentDesc& c, const std::string& type, const std::string& file,
                            const std::string& where, const std::string& label) {
  // Overrides for the whole class go in first and aimed ones second, each replacing what was
  // there. With Template/Walker:NavAgent.speed=3 and NavAgent.speed=5, a NavAgent in Walker ends
  // at 3 in either order. Within one pass the later override wins.
  for (const bool aimedPass : {false, true})
  for (std::size_t k = 0; k < overrides_.size(); ++k) {
    const FieldOverride& o = overrides_[k];
    if (o.className != type || o.Aimed() != aimedPass || (o.Aimed() && !o.Covers(where))) continue;
    // Set before the value is read, so a refused value is not reported again at the end as having
    // found no component.
    overrideUsed_[k] = true;
    const FieldInfo* f = c.cls->FindField(o.field);
    if (!f) {
      Error(file, label + "." + o.field, "--set " + o.Text() + ": no field \"" + o.field + "\" on " + type);
      continue;
    }
    FieldValue v;
    // A refused override leaves the file's value in place.
    if (!ReadField(OverrideJson(o), *f, false, v, file, label + "." + o.field)) continue;
    // Keeps one entry per field; RunClassCheck and ResolveScope walk all entries and would
    // otherwise meet the replaced value too.
    std::erase_if(c.values, [f](const auto& given) { return given.first == f; });
    c.values.emplace_back(f, std::move(v));
  }
}

void Parser::ReportUnusedOverrides(const std::string& file) {
  for (std::size_t k = 0; k < overrides_.size(); ++k) {
    if (overrideUsed_[k]) continue;
    const FieldOverride& o = overrides_[k];
    const std::string given = "--set " + o.Text() + ": ";
    if (!o.Aimed()) {
      Error(file, "/", given + "no " + o.className + " in this level or its templates");
    } else if (o.scope.starts_with(kTemplateScope)) {
      const std::string name = o.scope.substr(kTemplateScope.size());
      // The seen flag separates two mistakes: the template was never met, or it was met but
      // neither it nor its parts have the class.
      if (!overrideScopeSeen_[k])
        Error(file, "/", given + "no template \"" + name + "\" in this level or its libraries" +
                             DidYouMean(name, TemplateNames()));
      else
        Error(file, "/", given + "template \"" + name + "\" has no " + o.className + " (on its root or its parts)");
    } else {
      // Drops the "@", so "@/A/B" becomes "/A/B" and can be compared with objectPaths_.
      const std::string path = o.scope.substr(1);
      if (!overrideScopeSeen_[k])
        Error(file, "/", given + "no object at " + path + " in this level" + DidYouMean(path, objectPaths_));
      else
        Error(file, "/", given + "the object at " + path + " has no " + o.className);
    }
  }
}

}  // namespace level_loader_parts

using level_loader_parts::Parser;

// Translates a scope into the parser's places: "Template/Walker" gives "/templates/Walker" and
// "@/A/B" gives "/objects/A/B". Any other scope gives an empty text.
std::string FieldOverride::ScopePlace() const {
  if (scope.starts_with(kTemplateScope)) return std::string(kTemplatesPlace) + scope.substr(kTemplateScope.size());
  if (scope.starts_with("@")) return std::string(kObjectsPlace) + scope.substr(1);
  return {};
}

// Template/T covers "/templates/T" and "/templates/T/A" but, because of the added slash, not
// "/templates/T2". The scope @/A covers "/objects/A" and not "/objects/A/B".
bool FieldOverride::Covers(const std::string& where) const {
  if (scope.empty()) return true;
  const std::string place = ScopePlace();
  if (where == place) return true;
  // A template's parts are its own; an object's children are objects of their own.
  return scope.starts_with(kTemplateScope) && where.starts_with(place + "/");
}

bool ParseOverride(std::string_view whole, FieldOverride& out, std::string& error) {
  std::string_view text = whole;
  // Cleared because a text without a scope never sets it, and `out` may still hold an earlier one.
  out.scope.clear();
  const auto bad = [&](const std::string& why) {
    error = "--set " + std::string(whole) + ": " + why;
    return false;
  };
  if (text.starts_with(kTemplateScope) || text.starts_with("@")) {
    // A colon is looked for only after a scope's opening, so one in the value of Class.field=a:b
    // is left alone.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
      return bad("expected Template/NAME:Class.field=VALUE or @/PATH:Class.field=VALUE");
    out.scope = std::string(text.substr(0, colon));
    text = text.substr(colon + 1);
    if (out.scope == kTemplateScope) return bad("expected a template's name after Template/");
    // The shortest valid scope is "@/" and one letter, three characters.
    if (out.scope.starts_with("@") && (out.scope.size() < 3 || out.scope[1] != '/'))
      return bad("expected an object's path after @, from the level's top: @/Spawner East");
  }
  const std::size_t dot = text.find('.');
  const std::size_t eq = text.find('=');
  // Both are first occurrences. In Class=1.5 the dot lies after the "=" and belongs to the value,
  // so the text is refused; eq == dot + 1 means an empty field name. Further "=" signs stay in the
  // value, and an empty value is left to the field's own reading.
  if (dot == std::string_view::npos || eq == std::string_view::npos || dot > eq || dot == 0 || eq == dot + 1)
    return bad(out.scope.empty() ? "expected Class.field=VALUE (or Template/NAME:Class.field=VALUE, @/PATH:Class.field=VALUE)"
                                 : "expected Class.field=VALUE after \"" + out.scope + ":\"");
  out.className = std::string(text.substr(0, dot));
  out.field = std::string(text.substr(dot + 1, eq - dot - 1));
  out.value = std::string(text.substr(eq + 1));
  const ClassInfo* cls = Registry::Get().Find(out.className);
  if (!cls) {
    error = "--set " + out.Text() + ": unknown component class \"" + out.className + "\"" +
            DidYouMean(out.className, ClassNamesForHint());
    return false;
  }
  const FieldInfo* f = cls->FindField(out.field);
  if (!f) {
    error = "--set " + out.Text() + ": no field \"" + out.field + "\" on " + out.className +
            DidYouMean(out.field, FieldNamesForHint(*cls));
    return false;
  }
  if (f->kind == FieldKind::object || f->kind == FieldKind::component || f->kind == FieldKind::templ) {
    error = "--set " + out.Text() + ": " + out.className + "." + out.field +
            " refers to a part of a level; set references in the level file";
    return false;
  }
  // A parser over a throwaway scene and error list lets the value be read by the level's own rules
  // before there is a level. The result is dropped; ApplyOverrides reads the value again for each
  // component it reaches.
  SceneDesc scratch;
  std::vector<std::string> errors;
  FieldValue value;
  if (!Parser(scratch, errors).ReadOverrideValue(out, *f, value)) {
    error = errors.empty() ? "--set " + out.Text() + ": bad value" : errors.front();
    return false;
  }
  return true;
}

std::string FieldSetTwice(const std::vector<std::string>& texts) {
  // The pointers refer to elements of `texts`, which stays unchanged while the map lives.
  std::map<std::string, const std::string*, std::less<>> first;
  for (const std::string& text : texts) {
    FieldOverride parsed;
    // A text that does not parse is no error here; it is compared by what stands before its "=".
    std::string ignored;
    // The target with its scope: "Template/Walker:NavAgent.speed" and "NavAgent.speed" may both be given.
    const std::string field = ParseOverride(text, parsed, ignored) ? parsed.Target() : text.substr(0, text.find('='));
    // emplace leaves the earlier entry in place, so on a repeat `it` still leads to the first text
    // and the message can quote both.
    const auto [it, fresh] = first.emplace(field, &text);
    if (!fresh) return "gives " + Clipped(field) + " twice (" + Clipped(*it->second) + ", then " + Clipped(text) + ")";
  }
  return {};
}

}  // namespace bc
