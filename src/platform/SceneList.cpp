/*
 * Reads the game's list of scenes from a JSON file and finds scenes in it by index or by file.
 * Read loads the text, has ParseListText turn it into JSON, then checks and collects the entries
 * one by one. The first problem ends the read with a message, and the caller's list is replaced
 * only once every entry has passed.
 */
#include "platform/SceneList.h"

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/JsonKeys.h"
#include "platform/LevelLoader.h"
#include "platform/Wording.h"

namespace bc {

namespace fs = std::filesystem;

// The pointer leads into entries_, so it must not be kept past an assignment to the list or its
// destruction.
const SceneEntry* SceneList::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

// The weak form also accepts a path whose last parts don't exist; if resolving fails, the text is
// compared as given.
static std::string CanonicalPath(const std::string& file) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(file, ec);
  return ec ? file : p.string();
}

// Both sides are resolved, so "a/../b.json" matches "b.json". If several scenes share a file, the
// lowest index is returned.
int SceneList::IndexOfFile(const std::string& file) const {
  const std::string wanted = CanonicalPath(file);
  for (int i = 0; i < Count(); ++i)
    if (CanonicalPath(entries_[static_cast<std::size_t>(i)].file) == wanted) return i;
  return -1;
}

namespace {

/// The list's text as JSON; false with "file: place: what is wrong" in `error`.
bool ParseListText(const std::string& path, const std::string& text, nlohmann::json& doc, std::string& error) {
  try {
    // The last two arguments make bad text throw and let the list contain comments.
    doc = nlohmann::json::parse(text, nullptr, true, true);
  } catch (const nlohmann::json::exception& e) {
    std::string what = e.what();
    // Drops the library's bracketed error code in front of the readable part.
    if (const auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    error = path + ": not valid JSON: " + ValidUtf8(Clipped(what, 200));
    return false;
  }
  // The parsed document keeps one value per key, so repeats can only be found in the text itself.
  if (const auto repeated = RepeatedKeys(text); !repeated.empty()) {
    error = path + ": " + repeated.front().again.Text() + ": " + RepeatedKeyProblem(repeated.front());
    return false;
  }
  return true;
}

}  // namespace

bool SceneList::Read(const std::string& path, SceneList& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    error = UnreadableFile(path);
    return false;
  }
  nlohmann::json doc;
  if (!ParseListText(path, text, doc, error)) return false;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = path + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}";
    return false;
  }
  if (doc["scenes"].empty()) {
    error = path + ": /scenes: the list is empty; a game needs at least one scene";
    return false;
  }
  std::vector<SceneEntry> entries;
  std::map<std::string, std::size_t> firstOfName;
  const fs::path dir = fs::path(path).parent_path();
  for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
    const auto& s = doc["scenes"][i];
    const std::string place = path + ": /scenes[" + std::to_string(i) + "]: ";
    // The name may be left out, but if present it must be text.
    if (!s.is_object() || !s.contains("file") || !s["file"].is_string() ||
        (s.contains("name") && !s["name"].is_string())) {
      error = place + "expected {\"name\": text, \"file\": text}";
      return false;
    }
    const std::string file = s["file"].get<std::string>();
    // Without a name, "levels/Intro.json" is called "Intro", and that derived name must be unique
    // too.
    const std::string name = s.contains("name") ? s["name"].get<std::string>() : fs::path(file).stem().string();
    // The save keeps its records by scene name: two scenes of one name would share them.
    if (const auto [it, fresh] = firstOfName.emplace(name, i); !fresh) {
      error = place + "a second scene named \"" + ValidUtf8(Clipped(name)) + "\" (the first is /scenes[" +
              std::to_string(it->second) + "]); each scene needs a name of its own, which its records are kept under";
      return false;
    }
    // For a list at "data/scenes.json", the file "../levels/a.json" becomes "levels/a.json"; an
    // absolute file path replaces the folder.
    entries.push_back({name, (dir / file).lexically_normal().string()});
  }
  out = SceneList(std::move(entries));
  return true;
}

}  // namespace bc
