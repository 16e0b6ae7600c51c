#include "shell/SaveData.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "horde/WallHealth.h"
#include "platform/LevelLoader.h"

namespace bc {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kSaveFolder = "barricade";
constexpr const char* kSaveName = "save.json";
/// Between the save's name and the writer's process id in the name of a temporary file.
constexpr const char* kTemporaryMark = ".tmp-";
/// A level's best wall health when there is none: never won, or a value that could not be read.
constexpr float kNoWallHealth = LevelRecord{}.bestWallHealth;

/// A volume as the player set it, in hundredths ("0.8", not the float's "0.800000011920929").
double Hundredths(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// The ranges of the save's numbers, for reading and for writing alike. They take doubles so that
// a number beyond a float's or an int's range is clamped before it is converted.

float VolumeInRange(double v, float fallback) {
  return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : fallback;
}

int GameSpeedInRange(double v) { return std::isfinite(v) && v >= 2.0 ? 2 : 1; }

int StarsInRange(double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, 3.0)) : 0; }

/// Wall health left in a win lies between 0 and the health every level starts with; anything
/// below 0 or not finite is no best at all.
float WallHealthInRange(double v) {
  if (!std::isfinite(v) || v < 0.0) return kNoWallHealth;
  return static_cast<float>(std::min(v, static_cast<double>(WallHealth::kStartHealth)));
}

LevelRecord InRange(LevelRecord r) {
  if (!r.won) return LevelRecord{};  // a record that was never won carries no best
  r.bestStars = StarsInRange(r.bestStars);
  r.bestWallHealth = WallHealthInRange(r.bestWallHealth);
  return r;
}

Settings InRange(Settings s) {
  const Settings defaults;
  s.effectsVolume = VolumeInRange(s.effectsVolume, defaults.effectsVolume);
  s.musicVolume = VolumeInRange(s.musicVolume, defaults.musicVolume);
  s.gameSpeed = GameSpeedInRange(s.gameSpeed);
  return s;
}

json SettingsJson(const Settings& settings) {
  const Settings s = InRange(settings);
  return json{{"effectsVolume", Hundredths(s.effectsVolume)}, {"musicVolume", Hundredths(s.musicVolume)},
              {"mute", s.mute},                   {"gameSpeed", s.gameSpeed},
              {"hint", s.hint},                   {"screenShake", s.screenShake},
              {"overlayKeyHint", s.overlayKeyHint}};
}

// A field that is missing or of another kind reads as nothing, which leaves it at its default.

std::optional<double> NumberAt(const json& j, const char* key) {
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::optional<bool> FlagAt(const json& j, const char* key) {
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find(key);
  if (it == j.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

Settings ReadSettings(const json& j) {
  Settings s;
  if (const auto v = NumberAt(j, "effectsVolume")) s.effectsVolume = VolumeInRange(*v, s.effectsVolume);
  if (const auto v = NumberAt(j, "musicVolume")) s.musicVolume = VolumeInRange(*v, s.musicVolume);
  if (const auto v = NumberAt(j, "gameSpeed")) s.gameSpeed = GameSpeedInRange(*v);
  const auto flag = [&](const char* key, bool& out) {
    if (const auto v = FlagAt(j, key)) out = *v;
  };
  flag("mute", s.mute);
  flag("hint", s.hint);
  flag("screenShake", s.screenShake);
  flag("overlayKeyHint", s.overlayKeyHint);
  return s;
}

LevelRecord ReadRecord(const json& j) {
  LevelRecord r;
  if (const auto v = FlagAt(j, "won")) r.won = *v;
  if (const auto v = NumberAt(j, "bestStars")) r.bestStars = StarsInRange(*v);
  if (const auto v = NumberAt(j, "bestWallHealth")) r.bestWallHealth = WallHealthInRange(*v);
  return InRange(r);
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

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

/// An advisory lock on a folder for as long as it lives, so that games sharing one save take
/// turns at reading and writing it. One that cannot be had (no folder yet, a file system without
/// locks) is gone without: the write itself stays atomic.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // and with it the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

/// The writer's process id in the name of a temporary file of `saveName` ("save.json.tmp-4242"),
/// or nullopt for any other file.
std::optional<pid_t> WriterOf(const std::string& fileName, const std::string& saveName) {
  const std::string prefix = saveName + kTemporaryMark;
  if (fileName.size() <= prefix.size() || fileName.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const char* last = fileName.data() + fileName.size();
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(fileName.data() + prefix.size(), last, pid);
  if (ec != std::errc() || end != last || pid <= 0) return std::nullopt;
  return pid;
}

/// Whether a process of that id runs; one of another user's does too.
bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

/// Removes the temporary files beside `save` of writers killed between writing and renaming. A
/// running process's file is left to it: it may be writing it now.
void RemoveAbandonedTemporaries(const fs::path& save) {
  const std::string saveName = save.filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(save), ec), end; !ec && it != end; it.increment(ec)) {
    const auto writer = WriterOf(it->path().filename().string(), saveName);
    std::error_code ignored;  // one that cannot be removed stays, as it would have without this
    if (writer && !ProcessRuns(*writer)) fs::remove(it->path(), ignored);
  }
}

}  // namespace

std::string SaveToJson(const SaveData& save) {
  json levels = json::object();
  for (const auto& [name, record] : save.levels) {
    const LevelRecord r = InRange(record);
    levels[name] = json{{"won", r.won}, {"bestStars", r.bestStars}, {"bestWallHealth", r.bestWallHealth}};
  }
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
  if (const auto levels = doc.find("levels"); levels != doc.end() && levels->is_object())
    for (const auto& [name, record] : levels->items()) save.levels[name] = ReadRecord(record);
  if (const auto settings = doc.find("settings"); settings != doc.end()) save.settings = ReadSettings(*settings);
  return save;
}

LevelRecord BestOf(const LevelRecord& a, const LevelRecord& b) {
  return InRange(LevelRecord{a.won || b.won, std::max(a.bestStars, b.bestStars),
                             std::max(a.bestWallHealth, b.bestWallHealth)});
}

Settings MergeSettings(const Settings& base, const Settings& ours, const Settings& theirs) {
  Settings merged = theirs;
  const auto keepOurChange = [&](auto Settings::*setting) {
    if (ours.*setting != base.*setting) merged.*setting = ours.*setting;
  };
  keepOurChange(&Settings::effectsVolume);
  keepOurChange(&Settings::musicVolume);
  keepOurChange(&Settings::mute);
  keepOurChange(&Settings::gameSpeed);
  keepOurChange(&Settings::hint);
  keepOurChange(&Settings::screenShake);
  keepOurChange(&Settings::overlayKeyHint);
  return merged;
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

SaveFile::SaveFile(std::string path) : path_(std::move(path)), writes_(true) {
  const FolderLock lock(FolderOf(path_));
  RemoveAbandonedTemporaries(path_);
  if (auto save = ReadFile()) data_ = std::move(*save);
  fileSettings_ = data_.settings;
}

std::optional<SaveData> SaveFile::ReadFile() {
  std::error_code ec;
  if (!fs::exists(path_, ec) && !ec) return std::nullopt;  // none yet: a first session
  std::string text;
  std::string problem;
  if (!ReadTextFile(path_, text)) problem = "cannot be read";
  else if (auto save = SaveFromJson(text, problem)) return save;
  SetAside(problem);
  return std::nullopt;
}

void SaveFile::SetAside(const std::string& problem) {
  const std::string what =
      "save file " + path_ + " " + (problem == "cannot be read" ? problem : "is damaged (" + problem + ")");
  setAside_ = FreeName(path_ + ".bad-" + TimeStamp());
  std::error_code ec;
  fs::rename(path_, setAside_, ec);
  if (ec) {
    notice_ = what + " and cannot be moved aside (" + ec.message() +
              "); playing without saving, the file is left as it is";
    setAside_.clear();
    writes_ = false;
    return;
  }
  notice_ = what + "; kept it as " + setAside_ + " and started a fresh save";
}

void SaveFile::MergeFrom(const SaveData& onFile) {
  for (const auto& [name, record] : onFile.levels) data_.levels[name] = BestOf(data_.levels[name], record);
  data_.settings = MergeSettings(fileSettings_, data_.settings, onFile.settings);
}

bool SaveFile::Write(std::string& error) {
  if (!writes_) return true;
  const fs::path folder = FolderOf(path_);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = folder.string() + ": cannot make the folder (" + ec.message() + ")";
    return false;
  }
  const FolderLock lock(folder);
  if (const auto onFile = ReadFile()) MergeFrom(*onFile);
  if (!writes_) {  // found damaged and it cannot be moved aside: it is left as it is
    error = notice_;
    return false;
  }
  if (!WriteFileAtomically(path_, SaveToJson(data_), error)) return false;
  fileSettings_ = data_.settings;
  return true;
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
  const fs::path folder = FolderOf(path);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = folder.string() + ": cannot make the folder (" + ec.message() + ")";
    return false;
  }
  const std::string temp = path + kTemporaryMark + std::to_string(::getpid());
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
