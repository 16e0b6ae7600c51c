// A level's objects and their components, their names and paths within their lengths.
#include "platform/LevelLoaderParts.h"

#include "platform/Wording.h"

namespace bc::level_loader_parts {

namespace {

// Turns a level's JSON objects into ObjectDesc trees with their components. ParseObject reads one
// object and calls itself for its children, handing down the place text that errors and overrides
// go by. ParseComponents finds each class in the registry, reads the fields, applies overrides and
// then checks the required ones. A wrong value is reported and left out while the rest of its
// object is still read; an object is dropped as a whole only if it is no JSON object, exceeds the
// object count or has too long a path.
std::vector<std::string> FieldNames(const ClassInfo& cls) {
  // These two keys are read by ParseComponents itself; they are listed so that a misspelt one can
  // be suggested too.
  std::vector<std::string> names{"type", "enabled"};
  for (const FieldInfo& f : cls.fields) names.push_back(f.name);
  return names;
}

std::vector<std::string> ClassNames() {
  std::vector<std::string> names;
  for (const auto& c : Registry::Get().Classes()) names.push_back(c->name);
  return names;
}

}  // namespace

bool Parser::Fits(const std::string& text, const std::string& what, const std::string& file, const std::string& where) {
  if (text.size() <= LevelLimits::kLongestName) return true;
  Error(file, where, "a " + what + " of " + std::to_string(text.size()) + " characters; " + what + "s may hold at most " +
                         std::to_string(LevelLimits::kLongestName));
  return false;
}

bool Parser::PathFits(const std::string& file, const std::string& where) {
  // Finds the slash after the first part of the place, so that part is not counted: in
  // "/objects/A/B" start is 8 and "/A/B" gives a length of 4. With no second slash, min turns npos
  // into the size and the length is 0.
  const std::size_t start = std::min(where.find('/', 1), where.size());
  const std::size_t length = where.size() - start;
  if (length <= LevelLimits::kLongestPath) return true;
  Error(file, Clipped(where), "an object path of " + std::to_string(length) + " characters; a path may hold at most " +
                                  std::to_string(LevelLimits::kLongestPath) + " (shorter names, or less nesting)");
  return false;
}

bool Parser::ParseObject(const json& j, const std::string& file, const std::string& parentWhere,
                         const std::string& fallbackName, ObjectDesc& out, bool isTemplateRoot) {
  if (!j.is_object()) {
    Error(file, parentWhere, "expected an object, got " + Shown(j));
    return false;
  }
  // The count runs over the whole read, children included. Only the first object beyond the limit
  // is reported; the later ones are dropped silently, so a huge file gives one line and not
  // thousands.
  if (++objectCount_ > LevelLimits::kMaxObjects) {
    if (objectCount_ == LevelLimits::kMaxObjects + 1)
      Error(file, parentWhere, "more than " + std::to_string(LevelLimits::kMaxObjects) +
                                   " objects (templates and their parts included); a level may hold at most that many");
    return false;
  }
  out.name = fallbackName;
  // Read ahead of the other keys, wherever it stands in the object, because the places in all
  // later messages are built from it.
  if (j.contains("name")) {
    if (j["name"].is_string()) out.name = j["name"].get<std::string>();
    else Error(file, parentWhere + "/" + fallbackName + ".name", "expected a text, got " + Shown(j["name"]));
  }
  // A refused name is kept cut short, so that its children's places stay readable.
  if (!Fits(out.name, "name", file, (isTemplateRoot ? parentWhere : parentWhere + "/" + Clipped(out.name)) + ".name"))
    out.name = Clipped(out.name);
  // A template root's parentWhere already ends in the template's name, so adding the name again
  // would give "/templates/T/T".
  const std::string where = isTemplateRoot ? parentWhere : parentWhere + "/" + out.name;
  // Stops before the children are read: their paths would be longer still, and each would be
  // refused in turn.
  if (!PathFits(file, where)) return false;
  // Noted even for an object without components, so that ReportUnusedOverrides can tell a missing
  // object from one that lacks the class.
  NoteOverrideScope(where);
  for (auto& [key, value] : j.items()) {
    if (key == "name") continue;
    if (key == "tag") {
      if (!value.is_string()) Error(file, where + ".tag", "expected a text, got " + Shown(value));
      else if (Fits(value.get_ref<const std::string&>(), "tag", file, where + ".tag")) out.tag = value.get<std::string>();
    } else if (key == "active") {
      if (value.is_boolean()) out.active = value.get<bool>();
      else Error(file, where + ".active", "expected true or false, got " + Shown(value));
    } else if (key == "position" || key == "scale" || key == "rotation") {
      Vec3 v;
      // On a refused triple the object keeps the value its description started with.
      if (!ReadVec3(value, v)) {
        Error(file, where + "." + key, "expected three numbers [x, y, z] within \u00b1" + LimitNumber() + ", got " + Shown(value));
        continue;
      }
      if (key == "position") out.position = v;
      else if (key == "scale") out.scale = v;
      else out.rotation = EulerDegrees(v);
    } else if (key == "components") {
      ParseComponents(value, file, where, out);
    } else if (key == "children") {
      if (!value.is_array()) {
        Error(file, where + ".children", "expected a list of objects, got " + Shown(value));
        continue;
      }
      for (const json& c : value) {
        // Read on the side and moved in only when accepted, so a refused child leaves nothing
        // half-read in the list.
        ObjectDesc child;
        if (ParseObject(c, file, where, "Object", child)) out.children.push_back(std::move(child));
      }
    } else {
      Error(file, where + "." + Clipped(key),
            "unknown key" +
                DidYouMean(key, Names({"name", "tag", "active", "position", "rotation", "scale", "components", "children"})) +
                "; an object has \"name\", \"tag\", \"active\", \"position\", \"rotation\", \"scale\", "
                "\"components\" and \"children\"");
    }
  }
  // True also when single keys were refused; those show only in errors_.
  return true;
}

std::string Parser::Label(const ObjectDesc& d, std::size_t componentIndex) {
  const ClassInfo* cls = d.components[componentIndex].cls;
  int same = 0;
  // Counts earlier components of the same class: for classes A, B, A the labels are "A", "B" and
  // "A[1]". The label depends on order alone, so ResolveScope arrives at the same one as
  // ParseComponents.
  for (std::size_t k = 0; k < componentIndex; ++k)
    if (d.components[k].cls == cls) ++same;
  return same == 0 ? cls->name : cls->name + "[" + std::to_string(same) + "]";
}

void Parser::ParseComponents(const json& list, const std::string& file, const std::string& where, ObjectDesc& out) {
  if (!list.is_array()) return Error(file, where + ".components", "expected a list of components, got " + Shown(list));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& cj = list[i];
    const std::string at = where + ".components[" + std::to_string(i) + "]";
    // The order matters: looking up a missing key with [] on a const json is undefined, so
    // contains must come first.
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      Error(file, at, "expected a component: an object with \"type\" naming its class");
      continue;
    }
    const std::string type = cj["type"].get<std::string>();
    const ClassInfo* cls = Registry::Get().Find(type);
    if (!cls) {
      Error(file, at, "unknown component class \"" + Clipped(type) + "\"" + DidYouMean(type, ClassNames()));
      continue;
    }
    ComponentDesc cd;
    cd.cls = cls;
    // Added before its fields are read, because Label looks the component up by its index. The
    // reference taken next holds only while nothing else is added to this list.
    out.components.push_back(std::move(cd));
    ComponentDesc& c = out.components.back();
    const std::string label = where + "/" + Label(out, out.components.size() - 1);
    // Any error after this point, from a field, an override or a missing required value, marks the
    // component as refused.
    const std::size_t errorsBefore = errors_.size();
    for (auto& [key, value] : cj.items()) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (value.is_boolean()) c.enabled = value.get<bool>();
        else Error(file, label + ".enabled", "expected true or false, got " + Shown(value));
        continue;
      }
      const FieldInfo* f = cls->FindField(key);
      if (!f) {
        Error(file, label + "." + Clipped(key),
              "no field \"" + Clipped(key) + "\" on " + cls->name + DidYouMean(key, FieldNames(*cls)));
        continue;
      }
      FieldValue v;
      if (ReadField(value, *f, false, v, file, label + "." + key)) c.values.emplace_back(f, std::move(v));
    }
    // Overrides come before the required check, so a --set value can supply a field the file
    // leaves out.
    ApplyOverrides(c, type, file, where, label);
    CheckRequired(c, file, label);
    // The class's own checks would see the defaults in place of the refused values and report
    // the same problem a second time: one problem, one line.
    if (errors_.size() != errorsBefore) refusedComponents_.insert(file + "\n" + label);
  }
}

}  // namespace bc::level_loader_parts
