#include "platform/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/Component.h"
#include "platform/Contract.h"
#include "platform/JsonKeys.h"
#include "platform/Wording.h"

namespace bc {

using json = nlohmann::json;
namespace fs = std::filesystem;

bool ReadTextFile(const std::string& path, std::string& out) {
  // Plain files only: a folder opens and reads as nothing, a device or a pipe may never end.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > LevelLimits::kMaxFileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

const Template* SceneDesc::FindTemplate(std::string_view templateName) const {
  auto it = templates.find(templateName);
  return it == templates.end() ? nullptr : it->second.get();
}

namespace {

// The sections and the checks are part of the catalogue the registry freezes: filled with the
// classes, before any engine runs, and only read from then on.
std::map<std::string, SectionCheck, std::less<>>& Sections() {
  static std::map<std::string, SectionCheck, std::less<>> sections;
  return sections;
}

std::map<std::string, SceneCheck, std::less<>>& SceneChecks() {
  static std::map<std::string, SceneCheck, std::less<>> checks;
  return checks;
}

void ExpectCatalogueOpen(const std::string& what) {
  BC_EXPECT(!Registry::Get().Frozen(), what + " was registered after the catalogue was frozen; register it "
                                              "with the classes, before the first engine is made");
}

std::string Shown(const json& j) {
  // Strings come out as the file has them, so a name that is not valid UTF-8 cannot throw here.
  return Clipped(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::vector<std::string> Names(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

std::vector<std::string> FieldNames(const ClassInfo& cls) {
  std::vector<std::string> names{"type", "enabled"};
  for (const FieldInfo& f : cls.fields) names.push_back(f.name);
  return names;
}

std::vector<std::string> ClassNames() {
  std::vector<std::string> names;
  for (const auto& c : Registry::Get().Classes()) names.push_back(c->name);
  return names;
}

/// Line and column (from 1) of a byte offset, for messages a person can find in an editor.
std::string LineColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') { ++line; col = 1; } else { ++col; }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

/// At a string or a comment that starts at `i`: the index of its last byte (past the end for a
/// string left open, npos for a comment that runs to the end). Anywhere else: `i` itself.
std::size_t SkipStringOrComment(std::string_view text, std::size_t i) {
  const char c = text[i];
  const char next = i + 1 < text.size() ? text[i + 1] : '\0';
  if (c == '"') {
    for (++i; i < text.size() && text[i] != '"'; ++i)
      if (text[i] == '\\') ++i;
    return i;
  }
  if (c == '/' && next == '/') return text.find('\n', i);
  if (c == '/' && next == '*') {
    const std::size_t end = text.find("*/", i + 2);
    return end == std::string_view::npos ? end : end + 1;
  }
  return i;
}

/// Where arrays and objects first nest deeper than `limit`, or npos. A flat scan of the bytes
/// (strings and comments skipped), so that no recursive code ever sees a file nested too deep.
std::size_t TooDeepAt(std::string_view text, int limit) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t skipped = SkipStringOrComment(text, i);
    if (skipped == std::string_view::npos) break;
    if (skipped != i) {
      i = skipped;
    } else if (text[i] == '[' || text[i] == '{') {
      if (++depth > limit) return i;
    } else if (text[i] == ']' || text[i] == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

/// Where `token` first stands outside strings and comments, or npos.
std::size_t FindToken(std::string_view text, std::string_view token) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t skipped = SkipStringOrComment(text, i);
    if (skipped == std::string_view::npos) break;
    if (skipped != i) {
      i = skipped;
    } else if (text.compare(i, token.size(), token) == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

/// Every template a description's fields name, directly (not through other templates).
void TemplatesNamed(const ObjectDesc& d, std::vector<const Template*>& out) {
  for (const ComponentDesc& c : d.components)
    for (const auto& entry : c.values) {
      if (entry.first->kind != FieldKind::templ) continue;
      if (entry.second.templ) out.push_back(entry.second.templ);
      for (const FieldValue& e : entry.second.list)
        if (e.templ) out.push_back(e.templ);
    }
  for (const ObjectDesc& child : d.children) TemplatesNamed(child, out);
}

std::string LimitText(const FieldInfo& f) {
  std::string t;
  auto num = [](double v) {
    std::ostringstream ss;
    ss << v;
    return ss.str();
  };
  if (f.min) t += " \u2265 " + num(*f.min);
  if (f.min && f.max) t += " and";
  if (f.max) t += " \u2264 " + num(*f.max);
  return t;
}

std::string LimitNumber() {
  std::ostringstream ss;
  ss << LevelLimits::kLargestNumber;
  return ss.str();
}

std::string Expected(const FieldInfo& f) {
  switch (f.kind) {
    case FieldKind::boolean: return "true or false";
    case FieldKind::integer: return "an integer" + LimitText(f);
    case FieldKind::real: return "a number" + LimitText(f);
    case FieldKind::text: return "a text";
    case FieldKind::vector3:
      return "three numbers [x, y, z] within \u00b1" + LimitNumber() + (f.min || f.max ? ", each" + LimitText(f) : "");
    case FieldKind::rotation: return "Euler angles in degrees [x, y, z] within \u00b1" + LimitNumber();
    case FieldKind::enumeration: {
      std::string names;
      for (const std::string& n : f.enumInfo->names) names += (names.empty() ? "\"" : ", \"") + n + "\"";
      return "one of " + names + (f.anyNumber ? ", or a whole number" : "");
    }
    case FieldKind::object: return "a path to an object, or null";
    case FieldKind::component: {
      const ClassInfo* target = Registry::Get().FindByType(f.refType);
      return "a path to an object carrying a " + (target ? target->name : std::string("matching component")) +
             ", or null";
    }
    case FieldKind::templ: return "a template name, or null";
  }
  return "a value";
}

const std::vector<FieldOverride> kNoOverrides;

/// `path` made absolute and normal, without a trailing separator, for comparing folders.
fs::path Absolute(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path.empty() ? fs::path(".") : path, ec).lexically_normal();
  if (ec) p = path.lexically_normal();
  if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
  return p;
}

/// `path` is `folder` or lies below it (both as Absolute gives them).
bool Within(const fs::path& path, const fs::path& folder) {
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

/// Reads one level file (and, through includes, its template libraries) into a SceneDesc.
class Parser {
 public:
  Parser(SceneDesc& scene, std::vector<std::string>& errors, const std::vector<FieldOverride>& overrides = kNoOverrides,
         std::string levelsDir = {})
      : scene_(scene), errors_(errors), overrides_(overrides), overrideUsed_(overrides.size(), false),
        levelsDir_(std::move(levelsDir)) {}

  /// Reads an override's value as the field's; errors read "--set Class.field=VALUE: value: ...".
  bool ReadOverrideValue(const FieldOverride& o, const FieldInfo& f, FieldValue& v) {
    return ReadField(OverrideJson(o), f, false, v, "--set " + o.Text(), "value");
  }

  /// A value given as JSON, or else taken as a bare text.
  static json OverrideJson(const FieldOverride& o) {
    json j = json::parse(o.value, nullptr, false);
    return j.is_discarded() ? json(o.value) : j;
  }

  void ParseLevel(std::string_view text, const std::string& file) {
    // The JSON library reports its own problems (numbers too large for a double, text that is not
    // UTF-8, ...) as exceptions: each becomes an error of this file, never an abort.
    try {
      ParseLevelUnguarded(text, file);
    } catch (const json::exception& e) {
      Error(file, "/", std::string("cannot be read: ") + e.what());
    }
  }

 private:
  void ParseLevelUnguarded(std::string_view text, const std::string& file) {
    json doc;
    if (!ParseJson(text, file, doc)) return;
    if (!doc.is_object()) return Error(file, "/", "expected a level: an object with \"objects\"");
    for (auto& [key, value] : doc.items()) {
      if (key == "name" || key == "include" || key == "templates" || key == "objects") continue;
      auto section = Sections().find(key);
      if (section == Sections().end()) {
        std::string known = "\"name\", \"include\", \"templates\", \"objects\"";
        std::vector<std::string> knownNames = Names({"name", "include", "templates", "objects"});
        for (const auto& [name, check] : Sections()) {
          known += ", \"" + name + "\"";
          knownNames.push_back(name);
        }
        Error(file, "/" + Clipped(key), "unknown key" + DidYouMean(key, knownNames) + "; a level has " + known);
        continue;
      }
      const std::string sectionText = value.dump(-1, ' ', false, json::error_handler_t::replace);
      std::vector<std::string> problems;
      NumbersBeyondLimit(value, "", problems);
      // A section's own check reads the numbers as floats (1e300 becomes infinite); it sees only
      // numbers a level may hold, and a number beyond them is one problem, told once.
      if (problems.empty() && section->second) section->second(sectionText, problems);
      Report(file, "/" + key, "", problems);
      scene_.sections[key] = sectionText;
    }
    if (doc.contains("name")) {
      if (doc["name"].is_string()) scene_.name = doc["name"].get<std::string>();
      else Error(file, "/name", "expected a text, got " + Shown(doc["name"]));
    }
    levelFolder_ = fs::path(file).parent_path();
    visiting_.insert(Canonical(file));
    ParseIncludes(doc, file);
    ParseTemplates(doc, file);
    if (doc.contains("objects")) {
      const json& objects = doc["objects"];
      if (!objects.is_array()) {
        Error(file, "/objects", "expected a list of objects, got " + Shown(objects));
      } else {
        scopes_.push_back({file, "/objects", nullptr, {}});
        for (const json& o : objects) {
          ObjectDesc d;
          if (ParseObject(o, file, "/objects", "Object", d)) scene_.roots.push_back(std::move(d));
        }
        for (ObjectDesc& r : scene_.roots) scopes_.back().roots.push_back(&r);
      }
    } else {
      Error(file, "/", "a level needs \"objects\"");
    }
    ResolveTemplateNames();
    CheckTemplateChains();
    for (Scope& s : scopes_) ResolveScope(s);
    ReportUnusedOverrides(file);
  }

  /// Objects whose references resolve among themselves: the scene, or one template.
  struct Scope {
    std::string file;
    std::string prefix;    // "/objects" or "/templates/Name"
    const Template* templ;  // nullptr for the scene
    std::vector<ObjectDesc*> roots;
  };
  struct Node {
    ObjectDesc* desc;
    std::string namePath;  // "A/B" from a scene root; for a template, from below its root
    std::string where;     // "/objects/A/B"
  };

  void Error(const std::string& file, const std::string& where, const std::string& what) {
    errors_.push_back(file + ": " + where + ": " + what);
  }

  /// Checks give "place: problem" lines; the place extends `where` (joined by `join`).
  void Report(const std::string& file, const std::string& where, const std::string& join,
              const std::vector<std::string>& problems) {
    for (const std::string& p : problems) {
      const std::size_t colon = p.find(": ");
      if (colon == std::string::npos) Error(file, where, p);
      else Error(file, where + join + p.substr(0, colon), p.substr(colon + 2));
    }
  }

  /// A name or tag within LevelLimits::kLongestName; else an error at `where`. `what` is "name" or "tag".
  bool Fits(const std::string& text, const std::string& what, const std::string& file, const std::string& where) {
    if (text.size() <= LevelLimits::kLongestName) return true;
    Error(file, where, "a " + what + " of " + std::to_string(text.size()) + " characters; " + what + "s may hold at most " +
                           std::to_string(LevelLimits::kLongestName));
    return false;
  }

  /// An object's path (its names from the scene's or the template's root) within
  /// LevelLimits::kLongestPath; `where` is its place, "/objects/A/B" or "/templates/T/A".
  bool PathFits(const std::string& file, const std::string& where) {
    const std::size_t start = std::min(where.find('/', 1), where.size());
    const std::size_t length = where.size() - start;
    if (length <= LevelLimits::kLongestPath) return true;
    Error(file, Clipped(where), "an object path of " + std::to_string(length) + " characters; a path may hold at most " +
                                    std::to_string(LevelLimits::kLongestPath) + " (shorter names, or less nesting)");
    return false;
  }

  bool ParseJson(std::string_view text, const std::string& file, json& out) {
    if (text.size() > LevelLimits::kMaxFileBytes) {
      Error(file, "/", "the file holds " + std::to_string(text.size()) + " bytes; a level file may hold at most " +
                           std::to_string(LevelLimits::kMaxFileBytes));
      return false;
    }
    if (const std::size_t deep = TooDeepAt(text, LevelLimits::kMaxNesting); deep != std::string_view::npos) {
      Error(file, LineColumn(text, deep),
            "lists and objects nest deeper than " + std::to_string(LevelLimits::kMaxNesting) + " levels");
      return false;
    }
    try {
      out = json::parse(text.begin(), text.end(), nullptr, true, true);
      for (const RepeatedKey& r : RepeatedKeys(text)) Error(file, r.again.Text(), RepeatedKeyProblem(r));
      return true;
    } catch (const json::parse_error& e) {
      std::string what = e.what();
      if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
      Error(file, LineColumn(text, e.byte > 0 ? e.byte - 1 : 0), "not valid JSON: " + ValidUtf8(Clipped(what, 200)));
      return false;
    } catch (const json::exception& e) {
      // Such as a number too large for a double: the message quotes the token, which finds it.
      const std::string what = e.what();
      std::size_t at = std::string_view::npos;
      if (const auto open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open + 1)
        at = FindToken(text, what.substr(open + 1, close - open - 1));
      Error(file, at == std::string_view::npos ? "/" : LineColumn(text, at), "not valid JSON: " + Clipped(what, 200));
      return false;
    }
  }

  static std::string Canonical(const std::string& file) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(file), ec);
    return ec ? file : p.string();
  }

  void ParseIncludes(const json& doc, const std::string& file) {
    if (!doc.contains("include")) return;
    const json& inc = doc["include"];
    if (!inc.is_array()) return Error(file, "/include", "expected a list of template files, got " + Shown(inc));
    for (std::size_t i = 0; i < inc.size(); ++i) {
      const std::string where = "/include[" + std::to_string(i) + "]";
      if (!inc[i].is_string()) {
        Error(file, where, "expected a file name, got " + Shown(inc[i]));
        continue;
      }
      const std::string& named = inc[i].get_ref<const std::string&>();
      const std::string path = (fs::path(file).parent_path() / named).lexically_normal().string();
      if (const std::string outside = Outside(named, path); !outside.empty()) {
        Error(file, where, outside);
        continue;
      }
      const std::string canon = Canonical(path);
      if (visiting_.count(canon)) continue;  // already read, or an include cycle
      visiting_.insert(canon);
      std::string text;
      if (!ReadTextFile(path, text)) {
        Error(file, where, "cannot read the template file: " + UnreadableFile(path));
        continue;
      }
      json lib;
      if (!ParseJson(text, path, lib)) continue;
      if (!lib.is_object()) {
        Error(path, "/", "expected a template library: an object with \"templates\"");
        continue;
      }
      for (auto& [key, value] : lib.items())
        if (key != "include" && key != "templates")
          Error(path, "/" + Clipped(key), "unknown key" + DidYouMean(key, Names({"include", "templates"})) +
                                              "; a template library has \"include\" and \"templates\"");
      ParseIncludes(lib, path);
      ParseTemplates(lib, path);
    }
  }

  /// Why a file a level names (as `named`, found at `path`) is not one it may read, or empty: it
  /// must lie in the level's own folder or the levels folder, so a level from elsewhere cannot
  /// read (and quote in its errors) any file of the machine.
  std::string Outside(const std::string& named, const std::string& path) const {
    const std::string shown = "\"" + ValidUtf8(Clipped(named)) + "\"";
    const std::string own = "the level's own folder (" + ValidUtf8(FolderText(levelFolder_)) + ")";
    const std::string levels = levelsDir_.empty() ? "" : "the levels folder (" + ValidUtf8(levelsDir_) + ")";
    if (fs::path(named).is_absolute())
      return shown + " is an absolute path; a level names its files relative to itself, in " + own +
             (levels.empty() ? "" : " or " + levels);
    const fs::path target = Absolute(path);
    if (Within(target, Absolute(levelFolder_)) || (!levelsDir_.empty() && Within(target, Absolute(levelsDir_))))
      return {};
    return shown + " leads out of " + own + (levels.empty() ? "" : " and " + levels) + "; a level may read files only there";
  }

  static std::string FolderText(const fs::path& folder) { return folder.empty() ? "." : folder.string(); }

  void ParseTemplates(const json& doc, const std::string& file) {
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
      Template* raw = t.get();
      scene_.templates.emplace(name, std::move(t));
      scopes_.push_back({file, where, raw, {&raw->root}});
    }
  }

  /// `parentWhere` is the path of the object's parent (or of the template it is the root of);
  /// `fallbackName` names it when the file does not.
  bool ParseObject(const json& j, const std::string& file, const std::string& parentWhere,
                   const std::string& fallbackName, ObjectDesc& out, bool isTemplateRoot = false) {
    if (!j.is_object()) {
      Error(file, parentWhere, "expected an object, got " + Shown(j));
      return false;
    }
    if (++objectCount_ > LevelLimits::kMaxObjects) {
      if (objectCount_ == LevelLimits::kMaxObjects + 1)
        Error(file, parentWhere, "more than " + std::to_string(LevelLimits::kMaxObjects) +
                                     " objects (templates and their parts included); a level may hold at most that many");
      return false;
    }
    out.name = fallbackName;
    if (j.contains("name")) {
      if (j["name"].is_string()) out.name = j["name"].get<std::string>();
      else Error(file, parentWhere + "/" + fallbackName + ".name", "expected a text, got " + Shown(j["name"]));
    }
    // A refused name is kept cut short, so that its children's places stay readable.
    if (!Fits(out.name, "name", file, (isTemplateRoot ? parentWhere : parentWhere + "/" + Clipped(out.name)) + ".name"))
      out.name = Clipped(out.name);
    const std::string where = isTemplateRoot ? parentWhere : parentWhere + "/" + out.name;
    if (!PathFits(file, where)) return false;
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
    return true;
  }

  static bool ReadVec3(const json& j, Vec3& v) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int k = 0; k < 3; ++k) {
      const json& e = j[static_cast<std::size_t>(k)];
      if (!e.is_number() || !WithinLimit(e.get<double>())) return false;
      v[k] = e.get<float>();
    }
    return true;
  }

  static bool WithinLimit(double d) { return std::isfinite(d) && std::fabs(d) <= LevelLimits::kLargestNumber; }

  /// Every number of a section that lies beyond the limit of all level numbers, as "/key: problem".
  static void NumbersBeyondLimit(const json& j, const std::string& place, std::vector<std::string>& out) {
    if (j.is_number() && !WithinLimit(j.get<double>()))
      out.push_back(place + ": expected a number within \u00b1" + LimitNumber() + ", got " + Shown(j));
    if (j.is_object())
      for (const auto& [key, value] : j.items()) NumbersBeyondLimit(value, place + "/" + Clipped(key), out);
    if (j.is_array())
      for (const json& e : j) NumbersBeyondLimit(e, place, out);
  }

  static std::string Label(const ObjectDesc& d, std::size_t componentIndex) {
    const ClassInfo* cls = d.components[componentIndex].cls;
    int same = 0;
    for (std::size_t k = 0; k < componentIndex; ++k)
      if (d.components[k].cls == cls) ++same;
    return same == 0 ? cls->name : cls->name + "[" + std::to_string(same) + "]";
  }

  void ParseComponents(const json& list, const std::string& file, const std::string& where, ObjectDesc& out) {
    if (!list.is_array()) return Error(file, where + ".components", "expected a list of components, got " + Shown(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& cj = list[i];
      const std::string at = where + ".components[" + std::to_string(i) + "]";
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
      out.components.push_back(std::move(cd));
      ComponentDesc& c = out.components.back();
      const std::string label = where + "/" + Label(out, out.components.size() - 1);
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
      ApplyOverrides(c, type, file, label);
      CheckRequired(c, file, label);
      // The class's own checks would see the defaults in place of the refused values and report
      // the same problem a second time: one problem, one line.
      if (errors_.size() != errorsBefore) refusedComponents_.insert(file + "\n" + label);
    }
  }

  /// Overrides of this class replace the file's values, checked as if the file gave them.
  void ApplyOverrides(ComponentDesc& c, const std::string& type, const std::string& file, const std::string& label) {
    for (std::size_t k = 0; k < overrides_.size(); ++k) {
      const FieldOverride& o = overrides_[k];
      if (o.className != type) continue;
      overrideUsed_[k] = true;
      const FieldInfo* f = c.cls->FindField(o.field);
      if (!f) {
        Error(file, label + "." + o.field, "--set " + o.Text() + ": no field \"" + o.field + "\" on " + type);
        continue;
      }
      FieldValue v;
      if (!ReadField(OverrideJson(o), *f, false, v, file, label + "." + o.field + " (--set)")) continue;
      std::erase_if(c.values, [f](const auto& given) { return given.first == f; });
      c.values.emplace_back(f, std::move(v));
    }
  }

  void ReportUnusedOverrides(const std::string& file) {
    for (std::size_t k = 0; k < overrides_.size(); ++k)
      if (!overrideUsed_[k])
        Error(file, "/", "--set " + overrides_[k].Text() + ": no " + overrides_[k].className +
                             " in this level or its templates");
  }

  /// Fields the game uses without a check must be given, and not as null or an empty list.
  void CheckRequired(const ComponentDesc& c, const std::string& file, const std::string& label) {
    for (const FieldInfo& f : c.cls->fields) {
      if (!f.required) continue;
      const FieldValue* given = nullptr;
      for (const auto& [field, value] : c.values)
        if (field == &f) given = &value;
      const bool empty = !given || (f.isList ? given->list.empty()
                                             : (f.kind == FieldKind::object || f.kind == FieldKind::component ||
                                                f.kind == FieldKind::templ) && given->s.empty());
      if (!empty) continue;
      std::string what = Expected(f);
      if (const std::size_t orNull = what.rfind(", or null"); orNull != std::string::npos) what.erase(orNull);
      Error(file, label + "." + f.name, "must be set: expected " + std::string(f.isList ? "a list of " : "") + what);
    }
  }

  bool ReadField(const json& j, const FieldInfo& f, bool element, FieldValue& v, const std::string& file,
                 const std::string& where) {
    v.kind = f.kind;
    if (f.isList && !element) {
      v.isList = true;
      if (j.is_null()) return true;
      if (!j.is_array()) {
        Error(file, where, "expected a list of " + Expected(f) + ", got " + Shown(j));
        return false;
      }
      bool ok = true;
      for (std::size_t k = 0; k < j.size(); ++k) {
        FieldValue e;
        ok = ReadField(j[k], f, true, e, file, where + "[" + std::to_string(k) + "]") && ok;
        v.list.push_back(std::move(e));
      }
      return ok;
    }
    auto bad = [&] {
      Error(file, where, "expected " + Expected(f) + ", got " + Shown(j));
      return false;
    };
    // A value of the right kind beyond the field's limits: the refusal says why the limits stand.
    auto outOfRange = [&] {
      const std::string why = f.rangeReason.empty() ? "" : "; " + f.rangeReason;
      Error(file, where, "expected " + Expected(f) + ", got " + Shown(j) + why);
      return false;
    };
    auto beyondLimits = [&f](double d) { return (f.min && d < *f.min) || (f.max && d > *f.max); };
    switch (f.kind) {
      case FieldKind::boolean:
        if (!j.is_boolean()) return bad();
        v.b = j.get<bool>();
        return true;
      case FieldKind::integer: {
        if (!j.is_number_integer()) return bad();
        const long long n = j.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                         j.get<unsigned long long>(), 1ull << 40))
                                                   : j.get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) return bad();
        if (beyondLimits(static_cast<double>(n))) return outOfRange();
        v.i = static_cast<std::int32_t>(n);
        return true;
      }
      case FieldKind::real: {
        if (!j.is_number()) return bad();
        const double d = j.get<double>();
        if (!WithinLimit(d)) {
          Error(file, where, "expected a number within \u00b1" + LimitNumber() + ", got " + Shown(j));
          return false;
        }
        if (beyondLimits(d)) return outOfRange();
        v.f = static_cast<float>(d);
        return true;
      }
      case FieldKind::text:
        if (!j.is_string()) return bad();
        if (j.get_ref<const std::string&>().size() > LevelLimits::kLongestText) {
          Error(file, where, "a text of " + std::to_string(j.get_ref<const std::string&>().size()) +
                                 " characters; texts may hold at most " + std::to_string(LevelLimits::kLongestText));
          return false;
        }
        v.s = j.get<std::string>();
        return true;
      case FieldKind::vector3:
        if (!ReadVec3(j, v.v)) return bad();
        for (int k = 0; k < 3; ++k)
          if (beyondLimits(j[static_cast<std::size_t>(k)].get<double>())) return outOfRange();
        return true;
      case FieldKind::rotation: {
        Vec3 e;
        if (!ReadVec3(j, e)) return bad();
        v.q = EulerDegrees(e);
        return true;
      }
      case FieldKind::enumeration: {
        const auto& names = f.enumInfo->names;
        if (j.is_string()) {
          for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == j.get<std::string>()) {
              v.i = static_cast<std::int32_t>(k);
              return true;
            }
          return bad();
        }
        const long long lowest = f.anyNumber ? std::numeric_limits<std::int32_t>::min() : 0;
        const long long highest =
            f.anyNumber ? std::numeric_limits<std::int32_t>::max() : static_cast<long long>(names.size()) - 1;
        if (j.is_number_integer() && j.get<long long>() >= lowest && j.get<long long>() <= highest) {
          v.i = j.get<std::int32_t>();
          return true;
        }
        return bad();
      }
      case FieldKind::object:
      case FieldKind::component:
      case FieldKind::templ:
        v.i = -1;
        if (j.is_null()) return true;
        if (!j.is_string() || j.get<std::string>().empty()) return bad();
        v.s = j.get<std::string>();  // resolved once every object and template is read
        return true;
    }
    return bad();
  }

  // ---- Resolution ----------------------------------------------------------------------

  template <class F>
  void ForEachValue(ObjectDesc& d, F&& visit) {
    for (ComponentDesc& c : d.components)
      for (auto& [field, value] : c.values) visit(*field, value);
    for (ObjectDesc& child : d.children) ForEachValue(child, visit);
  }

  std::vector<std::string> TemplateNames() const {
    std::vector<std::string> names;
    for (const auto& [name, t] : scene_.templates) names.push_back(name);
    return names;
  }

  /// Template fields name templates of the scene; a missing one is reported at the field.
  void ResolveTemplateNames() {
    const std::vector<std::string> known = TemplateNames();
    for (Scope& s : scopes_) {
      std::vector<Node> nodes;
      for (ObjectDesc* r : s.roots) CollectNodes(*r, "", s.templ ? s.prefix : s.prefix + "/" + r->name, nodes);
      for (Node& node : nodes)
        for (std::size_t k = 0; k < node.desc->components.size(); ++k) {
          const std::string label = node.where + "/" + Label(*node.desc, k);
          for (auto& entry : node.desc->components[k].values) {
            const FieldInfo& f = *entry.first;
            if (f.kind != FieldKind::templ) continue;
            auto one = [&](FieldValue& e, const std::string& at) {
              if (e.s.empty()) return;
              e.templ = scene_.FindTemplate(e.s);
              if (e.templ) return;
              Error(s.file, at, "no template named \"" + Clipped(e.s) + "\"" + DidYouMean(e.s, known));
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

  /// A template may name templates that name templates, to a bounded depth and never in a loop:
  /// a clone that (through others) clones itself never ends.
  void CheckTemplateChains() {
    std::map<const Template*, std::vector<const Template*>> named;
    for (const auto& [name, t] : scene_.templates) TemplatesNamed(t->root, named[t.get()]);
    for (const auto& [name, t] : scene_.templates) {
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

  /// Depth-first along the names from chain.back(); false (with the offending chain left in
  /// `chain`) on a loop back to the first template or a chain beyond the limit.
  static bool LongestChain(const std::map<const Template*, std::vector<const Template*>>& named,
                           std::vector<const Template*>& chain) {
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

  void CollectNodes(ObjectDesc& d, const std::string& namePath, const std::string& where, std::vector<Node>& out) {
    out.push_back({&d, namePath, where});
    for (ObjectDesc& c : d.children) {
      const std::string childPath = namePath.empty() ? c.name : namePath + "/" + c.name;
      CollectNodes(c, childPath, where + "/" + c.name, out);
    }
  }

  void ResolveScope(Scope& scope) {
    std::vector<Node> nodes;
    for (ObjectDesc* r : scope.roots) {
      if (scope.templ) CollectNodes(*r, "", scope.prefix, nodes);
      else CollectNodes(*r, r->name, scope.prefix + "/" + r->name, nodes);
    }
    std::unordered_map<std::string, int> byPath;
    for (std::size_t n = 0; n < nodes.size(); ++n) byPath.emplace(nodes[n].namePath, static_cast<int>(n));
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
            if (field->kind == FieldKind::component && !Carries(*nodes[static_cast<std::size_t>(it->second)].desc, *field)) {
              Error(scope.file, at, "expected " + Expected(*field) + ", but \"" + e.s + "\" has none");
              return;
            }
            e.i = it->second;
          };
          const std::string at = label + "." + field->name;
          if (value.isList)
            for (std::size_t e = 0; e < value.list.size(); ++e) one(value.list[e], at + "[" + std::to_string(e) + "]");
          else
            one(value, at);
        }
        RunClassCheck(c, *node.desc, scope.file, label);
      }
    }
  }

  static std::vector<std::string> KnownPaths(const std::unordered_map<std::string, int>& byPath) {
    std::vector<std::string> paths;
    for (const auto& [path, node] : byPath) paths.push_back(path);
    std::sort(paths.begin(), paths.end());  // the same suggestion whatever the map's order
    return paths;
  }

  static bool Carries(const ObjectDesc& target, const FieldInfo& field) {
    for (const ComponentDesc& c : target.components)
      if (field.accepts(*c.cls->defaults)) return true;
    return false;
  }

  void RunClassCheck(const ComponentDesc& c, const ObjectDesc& owner, const std::string& file, const std::string& label) {
    if (!c.cls->validate || refusedComponents_.count(file + "\n" + label)) return;
    std::unique_ptr<Component> probe = c.cls->create();
    for (const auto& [field, value] : c.values)
      if (field->kind != FieldKind::object && field->kind != FieldKind::component) field->set(*probe, value);
    std::vector<std::string> problems;
    c.cls->validate(*probe, c, owner, problems);
    Report(file, label, ".", problems);
  }

  SceneDesc& scene_;
  std::vector<std::string>& errors_;
  std::set<std::string> visiting_;
  std::vector<Scope> scopes_;
  std::set<std::string> refusedComponents_;  // "file\nplace" of components with a refused field
  int objectCount_ = 0;
  const std::vector<FieldOverride>& overrides_;
  std::vector<bool> overrideUsed_;
  std::string levelsDir_;
  fs::path levelFolder_;  // the folder of the level file being read
};

}  // namespace

bool ParseOverride(std::string_view text, FieldOverride& out, std::string& error) {
  const std::size_t dot = text.find('.');
  const std::size_t eq = text.find('=');
  if (dot == std::string_view::npos || eq == std::string_view::npos || dot > eq || dot == 0 || eq == dot + 1) {
    error = "--set " + std::string(text) + ": expected Class.field=VALUE";
    return false;
  }
  out.className = std::string(text.substr(0, dot));
  out.field = std::string(text.substr(dot + 1, eq - dot - 1));
  out.value = std::string(text.substr(eq + 1));
  const ClassInfo* cls = Registry::Get().Find(out.className);
  if (!cls) {
    error = "--set " + out.Text() + ": unknown component class \"" + out.className + "\"";
    return false;
  }
  const FieldInfo* f = cls->FindField(out.field);
  if (!f) {
    error = "--set " + out.Text() + ": no field \"" + out.field + "\" on " + out.className;
    return false;
  }
  if (f->kind == FieldKind::object || f->kind == FieldKind::component || f->kind == FieldKind::templ) {
    error = "--set " + out.Text() + ": " + out.className + "." + out.field +
            " refers to a part of a level; set references in the level file";
    return false;
  }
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
  std::map<std::string, const std::string*, std::less<>> first;
  for (const std::string& text : texts) {
    const std::string field = text.substr(0, text.find('='));
    const auto [it, fresh] = first.emplace(field, &text);
    if (!fresh) return "gives " + Clipped(field) + " twice (" + Clipped(*it->second) + ", then " + Clipped(text) + ")";
  }
  return {};
}

void LevelLoader::RegisterSection(const std::string& name, SectionCheck check) {
  ExpectCatalogueOpen("the level section \"" + name + "\"");
  Sections()[name] = std::move(check);
}

void LevelLoader::RegisterSceneCheck(const std::string& name, SceneCheck check) {
  ExpectCatalogueOpen("the scene check \"" + name + "\"");
  SceneChecks()[name] = std::move(check);
}

FieldValue EffectiveValue(const ComponentDesc& component, std::string_view field) {
  for (const auto& [f, v] : component.values)
    if (f->name == field) return v;
  const FieldInfo* f = component.cls->FindField(field);
  return f ? f->get(*component.cls->defaults) : FieldValue{};
}

std::unique_ptr<SceneDesc> LevelLoader::Parse(std::string_view text, const std::string& file,
                                              std::vector<std::string>& errors) const {
  auto scene = std::make_unique<SceneDesc>();
  scene->file = file;
  scene->name = ValidUtf8(fs::path(file).stem().string());
  const std::size_t before = errors.size();
  Parser(*scene, errors, overrides_, levelsDir_).ParseLevel(text, file);
  if (errors.size() == before)
    for (const auto& [name, check] : SceneChecks())
      if (check) check(*scene, errors);
  if (errors.size() != before) return nullptr;
  return scene;
}

std::unique_ptr<SceneDesc> LevelLoader::ParseFile(const std::string& path, std::vector<std::string>& errors) const {
  std::string text;
  if (!ReadTextFile(path, text)) {
    errors.push_back(UnreadableFile(path));
    return nullptr;
  }
  return Parse(text, path, errors);
}

const SceneDesc* LevelLoader::LoadFile(const std::string& path, std::vector<std::string>& errors) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second.get();
  std::unique_ptr<SceneDesc> scene = ParseFile(path, errors);
  if (!scene) return nullptr;
  if (loadCheck_) {
    const std::size_t before = errors.size();
    loadCheck_(*scene, errors);
    if (errors.size() != before) return nullptr;
  }
  const SceneDesc* raw = scene.get();
  cache_.emplace(path, std::move(scene));
  return raw;
}

}  // namespace bc
