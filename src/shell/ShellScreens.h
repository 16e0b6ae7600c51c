#pragma once
// The screens around the levels: title, level select, settings, pause menu and the extras of a
// level's end screen. Pure logic: drawing code shows Current() and passes the player's choice
// in; what the game must do comes back as a ShellAction.
#include <optional>
#include <string>
#include <vector>

#include "shell/Progress.h"
#include "shell/SaveData.h"

namespace bc {

enum class Screen { title, levelSelect, settings, playing, pause, levelEnd };
const char* ScreenName(Screen screen);

/// What the game is asked to do after a choice.
struct ShellAction {
  enum class Kind {
    none,
    loadLevel,        ///< load build index `level` (a fresh start of that level)
    resume,           ///< leave the pause menu: game frames run again
    quit,             ///< close the program
    settingsChanged,  ///< apply Settings (volumes, speed, ...) and write the save
  };
  Kind kind = Kind::none;
  int level = -1;
  bool operator==(const ShellAction&) const = default;
  static ShellAction None() { return {}; }
  static ShellAction Load(int index) { return {Kind::loadLevel, index}; }
};

enum class TitleItem { play, levels, settings, quit };
enum class PauseItem { resume, restart, settings, levels, title };
enum class SettingId { effectsVolume, musicVolume, mute, gameSpeed, hint, screenShake, overlayKeyHint };

/// One tile of the level select grid.
struct LevelTile {
  int index = 0;
  std::string name;
  bool locked = true;
  bool won = false;
  int bestStars = 0;
  float bestWallHealth = -1.0f;
};

/// What the end screen shows beside the level's own buttons.
struct EndScreenInfo {
  bool won = false;
  int stars = 0;
  double time = 0.0;    ///< seconds of game time the level took
  bool newBest = false; ///< more stars or more wall health left than any earlier win
  bool dimBackdrop = true;  ///< draw a dimmed backdrop behind the end screen's buttons
};

class ShellScreens {
 public:
  /// Starts on the title screen.
  ShellScreens(Progress& progress, Settings& settings) : progress_(progress), settings_(settings) {}

  Screen Current() const { return screen_; }
  /// Game frames run only while a level is played or its end screen is up, never in menus.
  bool GameRuns() const { return screen_ == Screen::playing || screen_ == Screen::levelEnd; }
  /// The level played (or paused, or ended) last; -1 before any.
  int CurrentLevel() const { return level_; }
  /// The title is up, or the level select or settings opened from it: screens apart from any
  /// level, drawn over the turning scene even when a level stands still behind them (TITLE from
  /// the pause menu).
  bool OverTitle() const;

  // ---- Choices on the screens ----
  ShellAction ChooseTitle(TitleItem item);
  /// Straight into a level (`play --level N`), from any screen.
  ShellAction PlayLevel(int index) { return Begin(index); }
  /// Every scene of the list with its lock and best result, in build order.
  std::vector<LevelTile> LevelTiles() const;
  /// A locked level is refused (nothing happens).
  ShellAction ChooseLevel(int index);
  ShellAction ChoosePause(PauseItem item);
  /// Sets a setting (toggles take 0 or 1, the speed 1 or 2, volumes 0–1); out-of-range values
  /// are brought into range.
  ShellAction ChangeSetting(SettingId id, float value);
  /// A setting's value as ChangeSetting takes it.
  float SettingValue(SettingId id) const;
  /// Back from a menu to where it was opened from (Esc in menus, the "Back" button).
  ShellAction Back();
  /// Esc, P or the pause button: pauses a level, resumes it from the pause menu, goes back
  /// elsewhere.
  ShellAction PauseKey();

  // ---- What the game tells the shell ----
  /// A level's scene was loaded (by a shell action or by the level's own buttons). Choices that
  /// load a level leave the menus at once; this only follows loads the shell did not ask for.
  void LevelStarted(int index);
  /// The level was decided and its end screen is up.
  void LevelEnded(const LevelResult& result, const RecordedResult& recorded);
  const std::optional<EndScreenInfo>& EndInfo() const { return end_; }

 private:
  void Open(Screen next);
  /// Leaves the menus for a level that the returned action loads.
  ShellAction Begin(int index);

  Progress& progress_;
  Settings& settings_;
  Screen screen_ = Screen::title;
  std::vector<Screen> backStack_;  // where Back returns to
  int level_ = -1;
  std::optional<EndScreenInfo> end_;
};

}  // namespace bc
