#pragma once
// What the loader's files share: the parser that reads one level file (and, through includes,
// its template libraries) into a SceneDesc, and the helpers its parts all use. The parser is one
// class in seven files:
//   LevelLoader.cpp           the walk over a level's keys, errors, and the loader around it
//   LevelLoaderJson.cpp       the file's text as JSON: size, nesting, where a broken token stands
//   LevelLoaderValues.cpp     a designer value read as its field's kind, within its limits
//   LevelLoaderObjects.cpp    objects and their components, names and paths within their lengths
//   LevelLoaderIncludes.cpp   the template libraries a level includes, kept to the level's folders
//   LevelLoaderTemplates.cpp  templates, the template names fields give, and chains of templates
//   LevelLoaderChecks.cpp     required fields, references resolved in their scope, each class's check
//   LevelLoaderOverrides.cpp  values given with --set for every component of a class
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/LevelLoader.h"
#include "platform/Registry.h"

namespace bc::level_loader_parts {

using json = nlohmann::json;
namespace fs = std::filesystem;

/// The level sections and the scene checks: part of the catalogue the registry freezes.
std::map<std::string, SectionCheck, std::less<>>& Sections();
std::map<std::string, SceneCheck, std::less<>>& SceneChecks();

/// A value as a message quotes it, cut short.
std::string Shown(const json& j);
std::vector<std::string> Names(std::initializer_list<const char*> names);
/// What a field takes, as a refusal says it: "an integer ≥ 1", "a path to an object, or null".
std::string Expected(const FieldInfo& f);
/// The largest number a level may hold, as text.
std::string LimitNumber();

inline const std::vector<FieldOverride> kNoOverrides;

/// Reads one level file (and, through includes, its template libraries) into a SceneDesc.
class Parser {
 public:
  Parser(SceneDesc& scene, std::vector<std::string>& errors, const std::vector<FieldOverride>& overrides = kNoOverrides,
         std::string levelsDir = {})
      : scene_(scene), errors_(errors), overrides_(overrides), overrideUsed_(overrides.size(), false),
        overrideScopeSeen_(overrides.size(), false),
        levelsDir_(std::move(levelsDir)) {}

  /// Reads an override's value as the field's; errors read "--set Class.field=VALUE: value: ...".
  bool ReadOverrideValue(const FieldOverride& o, const FieldInfo& f, FieldValue& v);

  void ParseLevel(std::string_view text, const std::string& file);

 private:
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

  // LevelLoader.cpp
  void ParseLevelUnguarded(std::string_view text, const std::string& file);
  void Error(const std::string& file, const std::string& where, const std::string& what);
  /// Checks give "place: problem" lines; the place extends `where` (joined by `join`).
  void Report(const std::string& file, const std::string& where, const std::string& join,
              const std::vector<std::string>& problems);

  // LevelLoaderJson.cpp
  bool ParseJson(std::string_view text, const std::string& file, json& out);

  // LevelLoaderValues.cpp
  bool ReadField(const json& j, const FieldInfo& f, bool element, FieldValue& v, const std::string& file,
                 const std::string& where);
  static bool ReadVec3(const json& j, Vec3& v);
  static bool WithinLimit(double d);
  /// Every number of a section that lies beyond the limit of all level numbers, as "/key: problem".
  static void NumbersBeyondLimit(const json& j, const std::string& place, std::vector<std::string>& out);

  // LevelLoaderObjects.cpp
  /// `parentWhere` is the path of the object's parent (or of the template it is the root of);
  /// `fallbackName` names it when the file does not.
  bool ParseObject(const json& j, const std::string& file, const std::string& parentWhere,
                   const std::string& fallbackName, ObjectDesc& out, bool isTemplateRoot = false);
  void ParseComponents(const json& list, const std::string& file, const std::string& where, ObjectDesc& out);
  static std::string Label(const ObjectDesc& d, std::size_t componentIndex);
  /// A name or tag within LevelLimits::kLongestName; else an error at `where`. `what` is "name" or "tag".
  bool Fits(const std::string& text, const std::string& what, const std::string& file, const std::string& where);
  /// An object's path (its names from the scene's or the template's root) within
  /// LevelLimits::kLongestPath; `where` is its place, "/objects/A/B" or "/templates/T/A".
  bool PathFits(const std::string& file, const std::string& where);

  // LevelLoaderIncludes.cpp
  void ParseIncludes(const json& doc, const std::string& file);
  /// Why a file a level names (as `named`, found at `path`) is not one it may read, or empty: it
  /// must lie in the level's own folder or the levels folder, so a level from elsewhere cannot
  /// read (and quote in its errors) any file of the machine.
  std::string Outside(const std::string& named, const std::string& path) const;
  static std::string FolderText(const fs::path& folder);
  static std::string Canonical(const std::string& file);

  // LevelLoaderTemplates.cpp
  void ParseTemplates(const json& doc, const std::string& file);
  std::vector<std::string> TemplateNames() const;
  /// Template fields name templates of the scene; a missing one is reported at the field.
  void ResolveTemplateNames();
  /// A template may name templates that name templates, to a bounded depth and never in a loop:
  /// a clone that (through others) clones itself never ends.
  void CheckTemplateChains();
  /// Depth-first along the names from chain.back(); false (with the offending chain left in
  /// `chain`) on a loop back to the first template or a chain beyond the limit.
  static bool LongestChain(const std::map<const Template*, std::vector<const Template*>>& named,
                           std::vector<const Template*>& chain);

  // LevelLoaderChecks.cpp
  /// Fields the game uses without a check must be given, and not as null or an empty list.
  void CheckRequired(const ComponentDesc& c, const std::string& file, const std::string& label);
  void CollectNodes(ObjectDesc& d, const std::string& namePath, const std::string& where, std::vector<Node>& out);
  void ResolveScope(Scope& scope);
  static std::vector<std::string> KnownPaths(const std::unordered_map<std::string, int>& byPath);
  static bool Carries(const ObjectDesc& target, const FieldInfo& field);
  void RunClassCheck(const ComponentDesc& c, const ObjectDesc& owner, const std::string& file,
                     const std::string& label);

  // LevelLoaderOverrides.cpp
  /// A value given as JSON, or else taken as a bare text.
  static json OverrideJson(const FieldOverride& o);
  /// Overrides of this class replace the file's values, checked as if the file gave them.
  /// An aimed override wins over one for the whole class, whatever their order.
  void ApplyOverrides(ComponentDesc& c, const std::string& type, const std::string& file, const std::string& where,
                      const std::string& label);
  /// An object at `where` was read: the overrides aimed at it have found their target.
  void NoteOverrideScope(const std::string& where);
  void ReportUnusedOverrides(const std::string& file);

  SceneDesc& scene_;
  std::vector<std::string>& errors_;
  std::set<std::string> visiting_;
  std::vector<Scope> scopes_;
  std::set<std::string> refusedComponents_;  // "file\nplace" of components with a refused field
  int objectCount_ = 0;
  const std::vector<FieldOverride>& overrides_;
  std::vector<bool> overrideUsed_;
  std::vector<bool> overrideScopeSeen_;
  std::vector<std::string> objectPaths_;  // every scene object's path, for "did you mean"
  std::string levelsDir_;
  fs::path levelFolder_;  // the folder of the level file being read
};

}  // namespace bc::level_loader_parts
