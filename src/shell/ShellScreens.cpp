/*
 * Keeps track of which screen is up and which screens lie beneath it, and answers the player's
 * choices with an action for the game to carry out. Opening a menu pushes the current screen on
 * the back stack and Back pops it, while starting a level or going to the title empties the stack.
 * Choices made for a screen that is not up do nothing. The game reports back through LevelStarted
 * and LevelEnded, which may move between play and end screen even while a menu covers them.
 * Settings are changed in place through the shared reference.
 */
#include "shell/ShellScreens.h"

#include <algorithm>
#include <cmath>

namespace bc {

const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::title: return "title";
    case Screen::levelSelect: return "levelSelect";
    case Screen::settings: return "settings";
    case Screen::playing: return "playing";
    case Screen::pause: return "pause";
    case Screen::levelEnd: return "levelEnd";
  }
  return "?";
}

// The stack runs from the outermost screen to the latest: settings opened from a paused level
// leave it as playing, pause.
void ShellScreens::Open(Screen next) {
  backStack_.push_back(screen_);
  screen_ = next;
}

bool ShellScreens::OverTitle() const {
  if (screen_ == Screen::title) return true;
  const bool menu = screen_ == Screen::levelSelect || screen_ == Screen::settings;
  // The bottom of the stack tells where the menus were entered. Settings opened from the title
  // have the title there; opened from the pause menu they have the level or its end screen.
  return menu && !backStack_.empty() && backStack_.front() == Screen::title;
}

ShellAction ShellScreens::ChooseTitle(TitleItem item) {
  if (screen_ != Screen::title) return ShellAction::None();
  switch (item) {
    case TitleItem::play: return Begin(progress_.ContinueIndex());
    case TitleItem::levels: Open(Screen::levelSelect); return ShellAction::None();
    case TitleItem::settings: Open(Screen::settings); return ShellAction::None();
    case TitleItem::quit: return {ShellAction::Kind::quit};
  }
  return ShellAction::None();
}

std::vector<LevelTile> ShellScreens::LevelTiles() const {
  std::vector<LevelTile> tiles;
  for (int i = 0; i < progress_.LevelCount(); ++i) {
    const LevelRecord r = progress_.RecordOf(i);
    // The values are matched to LevelTile's fields by position, so their order must follow the
    // struct. The lock is the inverse of IsUnlocked.
    tiles.push_back({i, progress_.NameOf(i), !progress_.IsUnlocked(i), r.won, r.bestStars, r.bestWallHealth});
  }
  return tiles;
}

ShellAction ShellScreens::ChooseLevel(int index) {
  if (screen_ != Screen::levelSelect || !progress_.IsUnlocked(index)) return ShellAction::None();
  return Begin(index);
}

ShellAction ShellScreens::ChoosePause(PauseItem item) {
  if (screen_ != Screen::pause) return ShellAction::None();
  switch (item) {
    // Pops to whatever was paused, the level or its end screen; both make Back return the resume
    // action.
    case PauseItem::resume: return Back();
    case PauseItem::restart: return Begin(level_);
    case PauseItem::settings: Open(Screen::settings); return ShellAction::None();
    case PauseItem::levels: Open(Screen::levelSelect); return ShellAction::None();
    case PauseItem::title:
      // The level stays loaded, stood still behind the title, until PLAY or a level starts anew.
      screen_ = Screen::title;
      // With the old stack left in place, Back on the title would lead into the level again, and
      // OverTitle would take settings opened from the title for those of a paused level.
      backStack_.clear();
      end_.reset();
      return ShellAction::None();
  }
  return ShellAction::None();
}

ShellAction ShellScreens::ChangeSetting(SettingId id, float value) {
  if (screen_ != Screen::settings) return ShellAction::None();
  const bool on = value >= 0.5f;
  // The finite test has to come first, because clamp passes NaN through. Infinity becomes 0 as
  // well, so it silences and does not give full volume.
  const float volume = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
  switch (id) {
    case SettingId::effectsVolume: settings_.effectsVolume = volume; break;
    case SettingId::musicVolume: settings_.musicVolume = volume; break;
    case SettingId::mute: settings_.mute = on; break;
    case SettingId::gameSpeed: settings_.gameSpeed = value >= 1.5f ? 2 : 1; break;
    case SettingId::hint: settings_.hint = on; break;
    case SettingId::screenShake: settings_.screenShake = on; break;
    case SettingId::overlayKeyHint: settings_.overlayKeyHint = on; break;
  }
  // Reported even when the new value equals the old one.
  return {ShellAction::Kind::settingsChanged};
}

float ShellScreens::SettingValue(SettingId id) const {
  switch (id) {
    case SettingId::effectsVolume: return settings_.effectsVolume;
    case SettingId::musicVolume: return settings_.musicVolume;
    case SettingId::mute: return settings_.mute ? 1.0f : 0.0f;
    case SettingId::gameSpeed: return static_cast<float>(settings_.gameSpeed);
    case SettingId::hint: return settings_.hint ? 1.0f : 0.0f;
    case SettingId::screenShake: return settings_.screenShake ? 1.0f : 0.0f;
    case SettingId::overlayKeyHint: return settings_.overlayKeyHint ? 1.0f : 0.0f;
  }
  return 0.0f;
}

ShellAction ShellScreens::Back() {
  if (backStack_.empty()) return ShellAction::None();  // the title and a played level have no back
  screen_ = backStack_.back();
  backStack_.pop_back();
  // Going from settings back to the pause menu asks nothing of the game; only a return to a level
  // or its end screen sets the frames running again.
  return GameRuns() ? ShellAction{ShellAction::Kind::resume} : ShellAction::None();
}

ShellAction ShellScreens::PauseKey() {
  switch (screen_) {
    case Screen::playing:
    case Screen::levelEnd: Open(Screen::pause); return ShellAction::None();
    case Screen::pause:
    case Screen::settings:
    case Screen::levelSelect: return Back();
    case Screen::title: return ShellAction::None();
  }
  return ShellAction::None();
}

// Switches to playing before the game has loaded anything, so the returned action must be carried
// out. When LevelStarted then reports the load, the screen is already right and stays as it is.
ShellAction ShellScreens::Begin(int index) {
  level_ = index;
  screen_ = Screen::playing;
  backStack_.clear();
  end_.reset();
  return ShellAction::Load(index);
}

void ShellScreens::LevelStarted(int index) {
  // A scene loaded behind the title (a backdrop) leaves the menus as they are; one loaded by the
  // level's own end-screen buttons is played.
  level_ = index;
  // Drops the previous run's result, so EndInfo() is empty until this run is decided.
  end_.reset();
  if (screen_ == Screen::levelEnd) screen_ = Screen::playing;
}

void ShellScreens::LevelEnded(const LevelResult& result, const RecordedResult& recorded) {
  // A first win is not flagged as a new best, since there is no earlier win to beat. A later win
  // with 3 stars after a best of 2 is, and so is one that improves the wall health alone.
  end_ = EndScreenInfo{result.won, recorded.stars, result.time,
                       result.won && !recorded.firstWin && (recorded.newBestStars || recorded.newBestHealth)};
  // A pause menu opened in the last moments stays open; it returns to the end screen.
  if (screen_ == Screen::playing) screen_ = Screen::levelEnd;
  else
    for (Screen& s : backStack_)
      if (s == Screen::playing) s = Screen::levelEnd;
}

}  // namespace bc
