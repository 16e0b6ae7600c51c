#pragma once
// Everything around a played level in one place for the window: the save, progress, the
// screens, sound cues, the hint and the watch for a level's end.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/SceneList.h"
#include "shell/Hint.h"
#include "shell/Motion.h"
#include "shell/Progress.h"
#include "shell/SaveData.h"
#include "shell/ShellScreens.h"
#include "shell/SoundCues.h"

namespace bc {

class Button;

/// Sees a level's scene start and its end (the controller decided and its end screen shows).
class LevelEndWatch : public EngineObserver {
 public:
  /// The end of the level since the last call, once per scene load.
  std::optional<LevelResult> TakeEnd();
  int SceneIndex() const { return index_; }
  bool SceneLoadedSinceLastCall();

  void OnSceneLoaded(Engine&, int buildIndex, const std::string& name) override;
  void OnFrameEnd(Engine&) override;

 private:
  int index_ = -1;
  double start_ = 0.0;
  bool decided_ = false;
  bool loaded_ = false;
  std::optional<LevelResult> end_;
};

class GameShell {
 public:
  /// `save` must outlive the shell; `scenes` is the engine's scene list.
  GameShell(SaveFile& save, const SceneList& scenes);
  ~GameShell();
  GameShell(const GameShell&) = delete;
  GameShell& operator=(const GameShell&) = delete;

  /// Starts watching the engine (sound cues, hint, level end). Detaches itself on destruction.
  void Attach(Engine& engine);
  void Detach();

  /// Call after the game frames of each drawn frame: keeps a finished level's result in the
  /// save (written at once) and follows scene loads. Lines for the log go to `log`.
  void Update(Engine& engine, std::ostream& log);
  /// The sound cues of the game frames since the last call.
  std::vector<CueEvent> TakeCues() { return cues_.TakeCues(); }
  /// Writes the save (after a settings change), merged with what another game sharing it wrote
  /// meanwhile, so GetSettings() may change too; a failure goes to `log`, once per session.
  void WriteSave(std::ostream& log);

  ShellScreens& Screens() { return screens_; }
  const Progress& GetProgress() const { return progress_; }
  const Settings& GetSettings() const { return save_.Data().settings; }
  const Hint& GetHint() const { return hint_; }
  const Motion& GetMotion() const { return motion_; }
  /// The level's own NEXT button (one whose operation is NextScene), shown, while the level it
  /// leads to is still locked in the save (a lost level's end screen); else nullptr. The window
  /// draws it locked and keeps presses on it from the game. Headless games do not ask.
  const Button* LockedNextButton(const Engine& engine) const;
  /// Game frames to run per fixed step of the window: 0 in menus, else the speed setting.
  int GameFramesPerStep() const;

 private:
  static std::vector<std::string> NamesOf(const SceneList& scenes);
  StarThresholds ThresholdsOf(Engine& engine, int index) const;

  SaveFile& save_;
  const SceneList& scenes_;
  Progress progress_;
  ShellScreens screens_;
  SoundCues cues_;
  Hint hint_;
  Motion motion_;
  LevelEndWatch endWatch_;
  Engine* engine_ = nullptr;
  bool writeFailed_ = false;
};

}  // namespace bc
