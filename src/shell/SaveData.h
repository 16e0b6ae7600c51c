#pragma once
// The player's save: progress and best results per level, and the settings. One small JSON file
// in the user's data folder, written whole and atomically.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace bc {

/// The player's settings; the save keeps them between sessions.
struct Settings {
  float effectsVolume = 0.8f;  ///< 0–1
  float musicVolume = 0.5f;    ///< 0–1
  bool mute = false;
  int gameSpeed = 1;           ///< game frames per fixed step of the window: 1 or 2
  bool hint = true;            ///< show a possible swap after a while without a swipe
  bool screenShake = true;
  bool overlayKeyHint = true;  ///< show which key opens the designer overlay
  bool operator==(const Settings&) const = default;
};

/// The best a player did on one level.
struct LevelRecord {
  bool won = false;
  int bestStars = 0;             ///< 0 until won, then 1–3
  float bestWallHealth = -1.0f;  ///< best wall health left in a win; < 0: never won
  bool operator==(const LevelRecord&) const = default;
};

struct SaveData {
  static constexpr int kVersion = 1;
  /// Records by scene name (as scenes.json names them), so reordering the list keeps them.
  std::map<std::string, LevelRecord> levels;
  Settings settings;
  bool operator==(const SaveData&) const = default;
};

/// The save as JSON text (pretty, stable key order). Every number is brought into range first,
/// and one that is not finite is written as its default: JSON has no infinity.
std::string SaveToJson(const SaveData& save);
/// Reads save text; nullopt with the reason in `error` for a text that is not a save of ours (not
/// JSON, no version, a newer version). Within a save of ours one bad field resets that field
/// alone: a number out of range (a volume of 1.5) is brought into range, and a value that is
/// missing, not finite or of the wrong kind takes its default.
std::optional<SaveData> SaveFromJson(const std::string& text, std::string& error);

/// The better of two records of one level: won if either was, the most stars and the most wall
/// health left of either.
LevelRecord BestOf(const LevelRecord& a, const LevelRecord& b);
/// Settings merged from two games that started from `base`: each setting as `ours` has it when
/// we changed it since `base`, else as `theirs` has it.
Settings MergeSettings(const Settings& base, const Settings& ours, const Settings& theirs);

/// Looks up an environment variable; nullopt when unset. Injected so tests can set the scene.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
/// The process's own environment.
EnvLookup ProcessEnvironment();

/// The save file's path: $XDG_DATA_HOME/barricade/save.json when XDG_DATA_HOME is an absolute
/// path, else $HOME/.local/share/barricade/save.json; nullopt when neither can be found.
std::optional<std::string> DefaultSavePath(const EnvLookup& env);

/// A save on disk (or in memory only, for --no-save and when no path can be found).
class SaveFile {
 public:
  /// In memory only: nothing is read or written.
  SaveFile() = default;
  /// Reads `path` now. A missing file starts a fresh save. A file that is not a save of ours is
  /// renamed aside to "<path>.bad-<UTC time>" and a fresh save starts; when it cannot even be
  /// renamed, writing is turned off for the session so that it is never overwritten. Temporary
  /// files that a game killed mid-write left beside the save are removed.
  explicit SaveFile(std::string path);

  SaveData& Data() { return data_; }
  const SaveData& Data() const { return data_; }
  /// Where the save lives; empty for a save in memory.
  const std::string& Path() const { return path_; }
  bool Writes() const { return writes_; }
  /// What happened on reading that the player should hear of (a bad save set aside), or empty.
  const std::string& Notice() const { return notice_; }
  /// The notice, once: the caller logs it, and a later one (a save found damaged when writing)
  /// replaces it.
  std::string TakeNotice() { return std::exchange(notice_, std::string()); }
  /// Where a bad save was put aside, or empty.
  const std::string& SetAsidePath() const { return setAside_; }

  /// Writes the save, merged with what another game sharing the file wrote meanwhile: under a
  /// lock on the save's folder it reads the file again, keeps the best record of every level of
  /// both and each setting as the game that last changed it has it (Data() becomes that merge),
  /// and writes it atomically (temporary file in the same folder, flushed to disk, renamed over
  /// the old one). True when written or when this save is not written at all; false with the
  /// reason in `error`.
  bool Write(std::string& error);

 private:
  /// The file's save now; nullopt when there is none or it is damaged (then set aside, or
  /// writing turned off when it cannot be).
  std::optional<SaveData> ReadFile();
  /// Renames a damaged file aside, or turns writing off when it cannot be, with the notice.
  void SetAside(const std::string& problem);
  /// Takes in what the file holds now: the best of each level, each setting from whichever game
  /// changed it last.
  void MergeFrom(const SaveData& onFile);
  friend SaveFile OpenSave(const std::string&, bool, const EnvLookup&);

  std::string path_;
  bool writes_ = false;
  SaveData data_;
  /// The settings as the file last had them for this game (read or written), which tells the
  /// settings this game changed from those another game changed.
  Settings fileSettings_;
  std::string notice_;
  std::string setAside_;
};

/// The save for `barricade play`'s options: --no-save keeps it in memory, --save FILE uses that
/// file, and otherwise it lives at DefaultSavePath (in memory, with a notice, if there is none).
SaveFile OpenSave(const std::string& saveOption, bool noSave, const EnvLookup& env = ProcessEnvironment());

/// Writes `contents` to `path` atomically: a temporary file beside it, fsync, rename, and an
/// fsync of the folder. Creates the folder when missing. False with the reason in `error`.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

}  // namespace bc
