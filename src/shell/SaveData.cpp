#include "shell/SaveData.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/LevelLoader.h"

namespace bc {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kSaveFolder = "barricade";
constexpr const char* kSaveName = "save.json";

/// A volume as the player set it, in hundredths ("0.8", not the float's "0.800000011920929").
double Hundredths(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

json SettingsJson(const Settings& s) {
  return json{{"effectsVolume", Hundredths(s.effectsVolume)}, {"musicVolume", Hundredths(s.musicVolume)},
              {"mute", s.mute},                   {"gameSpeed", s.gameSpeed},
              {"hint", s.hint},                   {"screenShake", s.screenShake},
              {"overlayKeyHint", s.overlayKeyHint}};
}

/// Reads the fields a JSON object has and leaves the others at their defaults; throws
/// json::type_error on a field of the wrong kind.
void ReadSettings(const json& j, Settings& s) {
  auto real = [&](const char* key, float& out) {
    if (j.contains(key)) out = std::clamp(j.at(key).get<float>(), 0.0f, 1.0f);
  };
  auto flag = [&](const char* key, bool& out) {
    if (j.contains(key)) out = j.at(key).get<bool>();
  };
  real("effectsVolume", s.effectsVolume);
  real("musicVolume", s.musicVolume);
  flag("mute", s.mute);
  if (j.contains("gameSpeed")) s.gameSpeed = j.at("gameSpeed").get<int>() >= 2 ? 2 : 1;
  flag("hint", s.hint);
  flag("screenShake", s.screenShake);
  flag("overlayKeyHint", s.overlayKeyHint);
}

/// A part of the save that must be a JSON object; anything else is a value of the wrong kind.
const json& ObjectAt(const json& j, const char* what) {
  if (!j.is_object()) throw json::type_error::create(302, std::string(what) + " must be an object", &j);
  return j;
}

LevelRecord ReadRecord(const json& record) {
  const json& j = ObjectAt(record, "a level's record");
  LevelRecord r;
  if (j.contains("won")) r.won = j.at("won").get<bool>();
  if (j.contains("bestStars")) r.bestStars = std::clamp(j.at("bestStars").get<int>(), 0, 3);
  if (j.contains("bestWallHealth")) r.bestWallHealth = j.at("bestWallHealth").get<float>();
  if (!r.won) {  // a record that was never won carries no best
    r.bestStars = 0;
    r.bestWallHealth = -1.0f;
  }
  return r;
}

std::string ErrnoText() { return std::strerror(errno); }

/// "20240131-174502": the UTC time, for a name that sorts by age.
std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

/// A path that does not exist yet: `base`, or `base` with a number added.
std::string FreeName(const std::string& base) {
  std::error_code ec;
  if (!fs::exists(base, ec)) return base;
  for (int n = 2;; ++n) {
    const std::string candidate = base + "-" + std::to_string(n);
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

bool WriteAll(int fd, const std::string& contents) {
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string SaveToJson(const SaveData& save) {
  json levels = json::object();
  for (const auto& [name, r] : save.levels)
    levels[name] = json{{"won", r.won}, {"bestStars", r.bestStars}, {"bestWallHealth", r.bestWallHealth}};
  const json doc{{"version", SaveData::kVersion}, {"levels", levels}, {"settings", SettingsJson(save.settings)}};
  return doc.dump(2) + "\n";
}

std::optional<SaveData> SaveFromJson(const std::string& text, std::string& error) {
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("version") || !doc["version"].is_number_integer()) {
    error = "not a save file (no \"version\")";
    return std::nullopt;
  }
  if (doc["version"].get<int>() != SaveData::kVersion) {
    error = "a save of version " + doc["version"].dump() + "; this game reads version " +
            std::to_string(SaveData::kVersion);
    return std::nullopt;
  }
  SaveData save;
  try {
    if (doc.contains("levels"))
      for (const auto& [name, record] : ObjectAt(doc.at("levels"), "\"levels\"").items())
        save.levels[name] = ReadRecord(record);
    if (doc.contains("settings")) ReadSettings(ObjectAt(doc.at("settings"), "\"settings\""), save.settings);
  } catch (const json::exception& e) {
    error = std::string("a value of the wrong kind (") + e.what() + ")";
    return std::nullopt;
  }
  return save;
}

EnvLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::string> DefaultSavePath(const EnvLookup& env) {
  // A relative XDG_DATA_HOME is to be ignored, as the base-directory rules say.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && fs::path(*xdg).is_absolute())
    return (fs::path(*xdg) / kSaveFolder / kSaveName).string();
  if (auto home = env("HOME"); home && !home->empty())
    return (fs::path(*home) / ".local" / "share" / kSaveFolder / kSaveName).string();
  return std::nullopt;
}

SaveFile::SaveFile(std::string path) : path_(std::move(path)), writes_(true) { Read(); }

void SaveFile::Read() {
  std::error_code ec;
  if (!fs::exists(path_, ec) && !ec) return;  // a first session: a fresh save
  std::string text;
  std::string problem;
  if (!ReadTextFile(path_, text)) problem = "cannot be read";
  else if (auto save = SaveFromJson(text, problem)) {
    data_ = std::move(*save);
    return;
  }
  setAside_ = FreeName(path_ + ".bad-" + TimeStamp());
  fs::rename(path_, setAside_, ec);
  if (ec) {
    notice_ = "save file " + path_ + " " + (problem == "cannot be read" ? problem : "is damaged (" + problem + ")") +
              " and cannot be moved aside (" + ec.message() + "); playing without saving, the file is left as it is";
    setAside_.clear();
    writes_ = false;
    return;
  }
  notice_ = "save file " + path_ + " " + (problem == "cannot be read" ? problem : "is damaged (" + problem + ")") +
            "; kept it as " + setAside_ + " and started a fresh save";
}

bool SaveFile::Write(std::string& error) const {
  if (!writes_) return true;
  return WriteFileAtomically(path_, SaveToJson(data_), error);
}

SaveFile OpenSave(const std::string& saveOption, bool noSave, const EnvLookup& env) {
  if (noSave) return SaveFile();
  if (!saveOption.empty()) return SaveFile(saveOption);
  if (auto path = DefaultSavePath(env)) return SaveFile(*path);
  SaveFile memory;
  memory.notice_ = "no save folder (neither XDG_DATA_HOME nor HOME is set); progress is kept for this session only";
  return memory;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = folder.string() + ": cannot make the folder (" + ec.message() + ")";
    return false;
  }
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = temp + ": cannot write (" + ErrnoText() + ")";
    return false;
  }
  const bool written = WriteAll(fd, contents) && ::fsync(fd) == 0;
  const std::string writeError = written ? "" : ErrnoText();
  if (::close(fd) != 0 || !written) {
    error = temp + ": cannot write (" + (written ? ErrnoText() : writeError) + ")";
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot replace (" + ErrnoText() + ")";
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk only with the folder's own entry.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace bc
