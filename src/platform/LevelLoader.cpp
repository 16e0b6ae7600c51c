// The loader: the level sections and scene checks of the catalogue, the files it has read, and
// the parser's walk over a level file's keys. The parser's other parts: LevelLoaderParts.h.
#include "platform/LevelLoader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Contract.h"
#include "platform/LevelLoaderParts.h"
#include "platform/Wording.h"

namespace bc {

namespace fs = std::filesystem;

// Leaves `out` untouched on failure. An empty file is a success with an empty text.
bool ReadTextFile(const std::string& path, std::string& out) {
  // Plain files only: a folder opens and reads as nothing, a device or a pipe may never end.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = fs::file_size(path, ec);
  // The size is tested before anything is read into memory; exactly kMaxFileBytes is still
  // accepted. When file_size fails, `ec` is set and its return value means nothing.
  if (ec || size > LevelLimits::kMaxFileBytes) return false;
  // Binary mode keeps the bytes as they are on disk, without line-end translation.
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

namespace level_loader_parts {

// The sections and the checks are part of the catalogue the registry freezes: filled with the
// classes, before any engine runs, and only read from then on.
std::map<std::string, SectionCheck, std::less<>>& Sections() {
  // Built on the first call, so a registration made while other static objects are being set up
  // still finds a live map.
  static std::map<std::string, SectionCheck, std::less<>> sections;
  return sections;
}

std::map<std::string, SceneCheck, std::less<>>& SceneChecks() {
  static std::map<std::string, SceneCheck, std::less<>> checks;
  return checks;
}

std::vector<std::string> Names(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

void Parser::ParseLevel(std::string_view text, const std::string& file) {
  // The JSON library reports its own problems (numbers too large for a double, text that is not
  // UTF-8, ...) as exceptions: each becomes an error of this file, never an abort.
  try {
    ParseLevelUnguarded(text, file);
  } catch (const json::exception& e) {
    Error(file, "/", std::string("cannot be read: ") + e.what());
  }
}

// Sections, name, includes, templates and objects are read first, and names, template chains and
// scopes are resolved only after that. Apart from text that is not a JSON object, problems do not
// stop the walk, so one pass can report errors from several parts.
void Parser::ParseLevelUnguarded(std::string_view text, const std::string& file) {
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
    // Bytes that are not valid UTF-8 are replaced here, where the default handling would throw.
    const std::string sectionText = value.dump(-1, ' ', false, json::error_handler_t::replace);
    std::vector<std::string> problems;
    NumbersBeyondLimit(value, "", problems);
    // A section's own check reads the numbers as floats (1e300 becomes infinite); it sees only
    // numbers a level may hold, and a number beyond them is one problem, told once.
    if (problems.empty() && section->second) section->second(sectionText, problems);
    // The section's problems carry places relative to it, so an empty join is enough: "/physics"
    // and "/layers[2]" become "/physics/layers[2]".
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
      // Pointers to the roots are taken only once the list is complete: push_back may move the
      // elements, which would leave earlier pointers dangling.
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

// NameOverridesInErrors finds the place between the first two ": " of a line, so this layout must
// stay in step with it.
void Parser::Error(const std::string& file, const std::string& where, const std::string& what) {
  errors_.push_back(file + ": " + where + ": " + what);
}

void Parser::Report(const std::string& file, const std::string& where, const std::string& join,
                    const std::vector<std::string>& problems) {
  // Splits at the first ": " into place and message; a problem without one is reported at `where`
  // itself. A message may hold further colons, since only the first is used.
  for (const std::string& p : problems) {
    const std::size_t colon = p.find(": ");
    if (colon == std::string::npos) Error(file, where, p);
    else Error(file, where + join + p.substr(0, colon), p.substr(colon + 2));
  }
}

}  // namespace level_loader_parts

namespace {

void ExpectCatalogueOpen(const std::string& what) {
  BC_EXPECT(!Registry::Get().Frozen(), what + " was registered after the catalogue was frozen; register it "
                                              "with the classes, before the first engine is made");
}

}  // namespace

using level_loader_parts::Parser;
using level_loader_parts::SceneChecks;
using level_loader_parts::Sections;

void LevelLoader::RegisterSection(const std::string& name, SectionCheck check) {
  ExpectCatalogueOpen("the level section \"" + name + "\"");
  // A second registration under the same name replaces the first. An empty check is allowed: the
  // section is then accepted and stored, with only its numbers checked.
  Sections()[name] = std::move(check);
}

void LevelLoader::RegisterSceneCheck(const std::string& name, SceneCheck check) {
  ExpectCatalogueOpen("the scene check \"" + name + "\"");
  // The map is ordered by name, so Parse runs the checks in name order, not in order of
  // registration.
  SceneChecks()[name] = std::move(check);
}

// The first matching value wins. Without one, the field is read from the class's defaults object,
// and a field the class lacks gives an empty FieldValue.
FieldValue EffectiveValue(const ComponentDesc& component, std::string_view field) {
  for (const auto& [f, v] : component.values)
    if (f->name == field) return v;
  const FieldInfo* f = component.cls->FindField(field);
  return f ? f->get(*component.cls->defaults) : FieldValue{};
}

namespace {

/// The override that gave the field at `place` ("/objects/Board/Board.width"), or nullptr.
const FieldOverride* OverrideAt(std::string_view place, const std::vector<FieldOverride>& overrides) {
  for (const FieldOverride& o : overrides) {
    const std::string tail = "/" + o.className;
    // Searches from the end because an object may share its class's name: in
    // "/objects/Board/Board.width" the last "/Board" is the component, which leaves
    // "/objects/Board" as the object's place.
    const std::size_t at = place.rfind(tail);
    if (at == std::string_view::npos) continue;
    std::string_view rest = place.substr(at + tail.size());
    // Drops an index after the class name, so "[1].width" becomes ".width". Without a "]", npos +
    // 1 wraps to 0 and the text stays whole, then fails the next test.
    if (rest.starts_with("[")) rest = rest.substr(std::min(rest.find(']') + 1, rest.size()));
    // The exact match also rejects longer class names: looking for Board in "/BoardView.width"
    // leaves "View.width".
    if (rest != "." + o.field) continue;
    if (o.Covers(std::string(place.substr(0, at)))) return &o;
  }
  return nullptr;
}

}  // namespace

void NameOverridesInErrors(std::vector<std::string>& errors, std::size_t from,
                           const std::vector<FieldOverride>& overrides) {
  for (std::size_t k = from; k < errors.size(); ++k) {
    std::string& line = errors[k];
    // A line that already names an override is left alone, so it is not marked twice.
    if (line.find("--set ") != std::string::npos) continue;
    const std::size_t first = line.find(": ");
    const std::size_t second = first == std::string::npos ? first : line.find(": ", first + 2);
    if (second == std::string::npos) continue;
    // In "a.json: /objects/Board/Board.width: too big" the place lies between the two separators,
    // and the note goes in just before the second.
    if (const FieldOverride* o = OverrideAt(std::string_view(line).substr(first + 2, second - first - 2), overrides))
      line.insert(second, " (--set " + o->Text() + ")");
  }
}

std::unique_ptr<SceneDesc> LevelLoader::Parse(std::string_view text, const std::string& file,
                                              std::vector<std::string>& errors) const {
  auto scene = std::make_unique<SceneDesc>();
  scene->file = file;
  // The file's stem serves as the name unless the level gives its own "name" text, which replaces
  // it.
  scene->name = ValidUtf8(fs::path(file).stem().string());
  const std::size_t before = errors.size();
  Parser(*scene, errors, overrides_, levelsDir_).ParseLevel(text, file);
  // The scene checks run only on a level read without errors, so they need not cope with a
  // half-filled scene. Errors from before this call do not count.
  if (errors.size() == before)
    for (const auto& [name, check] : SceneChecks())
      if (check) check(*scene, errors);
  NameOverridesInErrors(errors, before, overrides_);
  if (errors.size() != before) return nullptr;
  return scene;
}

// Neither fills the cache nor runs the loader's own load check; LoadFile adds both.
std::unique_ptr<SceneDesc> LevelLoader::ParseFile(const std::string& path, std::vector<std::string>& errors) const {
  std::string text;
  if (!ReadTextFile(path, text)) {
    errors.push_back(UnreadableFile(path));
    return nullptr;
  }
  return Parse(text, path, errors);
}

const SceneDesc* LevelLoader::Reload(const std::string& path, std::vector<std::string>& errors) {
  auto old = cache_.find(path);
  std::unique_ptr<SceneDesc> kept;
  // The old entry must leave the cache first, or LoadFile would return it instead of reading the
  // file. Only the owning pointer moves, so the description's address, and pointers handed out to
  // it, stay good.
  if (old != cache_.end()) {
    kept = std::move(old->second);
    cache_.erase(old);
  }
  const SceneDesc* fresh = LoadFile(path, errors);
  // On failure the old description goes back under its path; on success it moves to retired_,
  // which keeps it alive as long as the loader.
  if (!fresh && kept) cache_.emplace(path, std::move(kept));
  else if (kept) retired_.push_back(std::move(kept));
  return fresh;
}

// Failures are not cached, so the next call reads the file again. The key is the path as written:
// two spellings of one file give two descriptions.
const SceneDesc* LevelLoader::LoadFile(const std::string& path, std::vector<std::string>& errors) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second.get();
  std::unique_ptr<SceneDesc> scene = ParseFile(path, errors);
  if (!scene) return nullptr;
  if (loadCheck_) {
    const std::size_t before = errors.size();
    loadCheck_(*scene, errors);
    NameOverridesInErrors(errors, before, overrides_);
    if (errors.size() != before) return nullptr;
  }
  // Taken before the move, which leaves `scene` empty; the cache owns the description from then
  // on.
  const SceneDesc* raw = scene.get();
  cache_.emplace(path, std::move(scene));
  return raw;
}

}  // namespace bc
