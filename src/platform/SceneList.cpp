#include "platform/SceneList.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/LevelLoader.h"
#include "platform/Wording.h"

namespace bc {

namespace fs = std::filesystem;

const SceneEntry* SceneList::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

static std::string CanonicalPath(const std::string& file) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(file, ec);
  return ec ? file : p.string();
}

int SceneList::IndexOfFile(const std::string& file) const {
  const std::string wanted = CanonicalPath(file);
  for (int i = 0; i < Count(); ++i)
    if (CanonicalPath(entries_[static_cast<std::size_t>(i)].file) == wanted) return i;
  return -1;
}

bool SceneList::Read(const std::string& path, SceneList& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    error = UnreadableFile(path);
    return false;
  }
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = path + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}";
    return false;
  }
  std::vector<SceneEntry> entries;
  const fs::path dir = fs::path(path).parent_path();
  for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
    const auto& s = doc["scenes"][i];
    if (!s.is_object() || !s.contains("file") || !s["file"].is_string() ||
        (s.contains("name") && !s["name"].is_string())) {
      error = path + ": /scenes[" + std::to_string(i) + "]: expected {\"name\": text, \"file\": text}";
      return false;
    }
    const std::string file = s["file"].get<std::string>();
    const std::string name = s.contains("name") ? s["name"].get<std::string>() : fs::path(file).stem().string();
    entries.push_back({name, (dir / file).lexically_normal().string()});
  }
  out = SceneList(std::move(entries));
  return true;
}

}  // namespace bc
