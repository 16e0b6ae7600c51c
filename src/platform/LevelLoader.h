#pragma once
// Level files: JSON (comments allowed) describing a scene's objects and the templates it clones.
// The format is described in docs/levels.md.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Template.h"

namespace bc {

/// What a level file may hold at most (docs/levels.md, "Limits"). Far above what any level
/// needs; they keep a damaged or hostile file from exhausting the stack, the memory or the time
/// of whoever loads it.
struct LevelLimits {
  static constexpr std::size_t kMaxFileBytes = 16u << 20;  ///< 16 MiB of text
  static constexpr int kMaxNesting = 128;                   ///< lists and objects inside each other
  static constexpr int kMaxObjects = 20000;                 ///< objects, template parts included
  static constexpr int kMaxTemplateDepth = 8;               ///< templates naming templates naming ...
  static constexpr double kLargestNumber = 1e6;             ///< any number field or coordinate, either sign
  static constexpr std::size_t kLongestText = 4096;         ///< a text field's characters
  static constexpr std::size_t kLongestName = 256;          ///< an object's name or tag, a template's name
  static constexpr std::size_t kLongestPath = 1024;         ///< an object's path: its names from the root, joined by "/"
};

/// Checks a level file's service section (such as "physics"): gets the section as JSON text and
/// adds "place: problem" lines (place relative to the section, e.g. "/layers[2]").
using SectionCheck = std::function<void(const std::string& sectionJson, std::vector<std::string>& problems)>;
/// Checks a whole level once it has been read without errors (for rules that join a section to
/// the components, such as collider layers named in "physics"); adds complete
/// "file: place: what is wrong" lines.
using SceneCheck = std::function<void(const SceneDesc& scene, std::vector<std::string>& errors)>;

/// A designer value given for every component of one class, as if each level file set it there
/// (`--set WallHealth.healthDecreaseSpeed=1.5` on the command line), or aimed at the components
/// of one template (`--set Template/Walker:NavAgent.speed=2`: its root and its parts) or of the
/// object at one path of the level (`--set "@/Spawner East:ZombieSpawner.noOfTRoops=9"`).
struct FieldOverride {
  std::string scope;  ///< "" (everywhere), "Template/NAME" or "@/PATH"
  std::string className;
  std::string field;
  std::string value;  ///< JSON (1.5, true, [0, 1, 2], "text"), or a bare text

  /// "[scope:]Class.field=value", as it was given.
  std::string Text() const { return (scope.empty() ? "" : scope + ":") + className + "." + field + "=" + value; }
  /// "[scope:]Class.field": what two overrides must not both give.
  std::string Target() const { return (scope.empty() ? "" : scope + ":") + className + "." + field; }
  bool Aimed() const { return !scope.empty(); }
  /// The loader's place of the scope's object or template: "/templates/Walker", "/objects/Spawner East".
  std::string ScopePlace() const;
  /// Whether a component of an object at the loader's place `where` is in the override's scope.
  bool Covers(const std::string& where) const;
};

/// Reads "[Template/NAME:|@/PATH:]Class.field=VALUE" and checks it as the loader checks a level file's value: a known
/// class and field, a value of the field's kind within its limits. References to objects and
/// templates are refused: they name parts of one level. False with the reason in `error`.
bool ParseOverride(std::string_view text, FieldOverride& out, std::string& error);

/// Puts " (--set OVERRIDE)" after the place of each error line from `from` on ("file: place: what")
/// whose place is a field an override gave: a check refused a value the file never held.
void NameOverridesInErrors(std::vector<std::string>& errors, std::size_t from,
                           const std::vector<FieldOverride>& overrides);

/// For values given as "Class.field=VALUE": the first field given twice, described as
/// "gives Board.width twice (Board.width=5, then Board.width=7)"; empty when each is given once.
/// One value would silently win over the other.
std::string FieldSetTwice(const std::vector<std::string>& texts);

/// Reads level files into scene descriptions. A file with any error is refused whole, with every
/// error listed as "file: place: what is wrong".
class LevelLoader {
 public:
  /// Allows a top-level section in level files (for a platform service); its text is kept in
  /// SceneDesc::sections and checked with `check` when a file is read.
  static void RegisterSection(const std::string& name, SectionCheck check);
  /// Adds (or, under the same name, replaces) a check run on every level read without errors.
  static void RegisterSceneCheck(const std::string& name, SceneCheck check);

  /// A check of this loader alone, run by LoadFile on every file it reads without errors (the
  /// command runs the designer's level checks this way); an error refuses the file.
  void SetLoadCheck(SceneCheck check) { loadCheck_ = std::move(check); }

  /// The levels folder: files a level names (its includes) must lie in it or in the level's own
  /// folder. Without one, only the level's own folder.
  void SetLevelsDir(std::string dir) { levelsDir_ = std::move(dir); }

  /// Values that replace the files' own (and the class defaults) in every file read from now on.
  /// A file that holds no component of an override's class is refused: the override would do nothing.
  void SetOverrides(std::vector<FieldOverride> overrides) { overrides_ = std::move(overrides); }
  const std::vector<FieldOverride>& Overrides() const { return overrides_; }

  /// Reads a level file once; later calls give the same description. nullptr on errors.
  const SceneDesc* LoadFile(const std::string& path, std::vector<std::string>& errors);
  /// Reads a level file anew (it changed on disk): on success later loads get the new description;
  /// on errors the old one stays. Descriptions handed out before stay valid (a running scene's
  /// templates point into them) until the loader goes.
  const SceneDesc* Reload(const std::string& path, std::vector<std::string>& errors);
  /// Reads level text as if it came from `file` (includes are found relative to it).
  std::unique_ptr<SceneDesc> Parse(std::string_view text, const std::string& file,
                                   std::vector<std::string>& errors) const;
  /// Reads a level file without keeping it.
  std::unique_ptr<SceneDesc> ParseFile(const std::string& path, std::vector<std::string>& errors) const;

 private:
  std::map<std::string, std::unique_ptr<SceneDesc>, std::less<>> cache_;
  std::vector<std::unique_ptr<SceneDesc>> retired_;  ///< replaced by Reload, kept for the scene still running
  SceneCheck loadCheck_;
  std::string levelsDir_;

  std::vector<FieldOverride> overrides_;
};

/// The value a component description gives a field: the designer's, or else the class default.
FieldValue EffectiveValue(const ComponentDesc& component, std::string_view field);

/// Reads a whole text file; false if it cannot be read, is not a plain file or holds more than
/// LevelLimits::kMaxFileBytes (UnreadableFile says which).
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace bc
