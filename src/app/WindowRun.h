#pragma once
// The window's run, one object: what it holds is declared here; its steps live in the files named
// for what they do (WindowRun.cpp: start, levels, outputs, end; WindowFrame.cpp: one drawn frame;
// WindowInput.cpp: the pointer and the menus; WindowReload.cpp: play --reload; WindowShots.cpp:
// screenshots).
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <set>

#include "GameClasses.h"
#include "bot/Bot.h"
#include "tools/ExitCodes.h"
#include "tools/LevelChecks.h"
#include "app/MainLoop.h"
#include "level/GameManager.h"
#include "platform/Button.h"
#include "platform/TextLabel.h"
#include "tools/FileWatch.h"
#include "tools/PointerFeed.h"
#include "tools/RunReplay.h"
#include "tools/RunSummary.h"
#include "tools/StartChecks.h"
#include "tools/StopSignal.h"
#include "tools/WriteErrors.h"
#include "board/BoardInvariants.h"
#include "board/Dot.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "render/FrameRate.h"
#include "render/FrameRenderer.h"
#include "render/GameScreen.h"
#include "render/PointerTracker.h"
#include "render/Screenshot.h"
#include "render/ShotSchedule.h"
#include "render/Window.h"
#include "shell/GameShell.h"
#include "shell/ShellMenu.h"
#include "shell/audio/AudioOut.h"
#include "render/HudLayout.h"
#include "shell/HudState.h"
#include "shell/view/HudDrawing.h"
#include "shell/view/SceneEffects.h"
#include "shell/view/TitleBackdrop.h"
#include "shell/view/ShellDrawing.h"
#include "app/Play.h"

namespace bc {

/// Measures the time between drawn frames on the steady clock.
class FrameClock {
 public:
  double Next() {
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

/// Everything one window run holds, so the loop reads as a list of steps.
class WindowRun {
 public:
  WindowRun(const PlayOptions& o, std::ostream& out, std::ostream& err);
  ~WindowRun();
  int Run();

 private:
  /// What the window leaves behind once its loop ends: the replay, trace and reports whole, the
  /// run's figures, the exit code.
  int Finish();
  int Start();

  // ---- play --reload ----

  /// The files of the level now loaded, to reload it when one changes.
  void WatchLevel(int index);

  /// Every quarter second of real time: a changed level file (or template library) is read
  /// anew and, if it reads without errors, its scene loaded in place of the running one.
  void ReloadIfChanged();

  /// --set values (or a replay's) for every level the window loads, restarts included.
  bool UseOverrides();

 public:
  /// Plays a recording instead of the player's pointer, on the screen it was recorded on.
  void PlayRecording(Replay replay);

 private:
  /// The save, the screens around the level, and the sound (silent without an audio device).
  void StartShell(const SceneList& list);
  bool LoadLevel(int index);

  /// Carries out what a choice on the shell's screens asks for.
  void Do(const ShellAction& action);

  /// Sound follows the settings, whether the player changed them here or another game sharing
  /// the save did (a write takes in that game's changes).
  void FollowSettings();
  bool InMenu() const { return !shell_->Screens().GameRuns(); }
  bool Paused() const { return shell_->Screens().Current() == Screen::pause; }

  /// The bot or the input script; a script is read for the screen the window will show and, when
  /// a level is given, checked against its board.
  bool LoadInput(const SceneDesc* level);

  /// The replay, the trace and the reports, as `run` writes them.
  bool StartOutputs(const SceneList& list, int start);
  void StopWatching();

  /// A signal asked to stop, or a file of the run could not be written.
  bool StopAsked() { return StopSignal() != 0 || AnyWriteFailed(files_, engine_); }

  /// The game has run the frames --duration asks for (as many as `run` would).
  bool DurationOver() const;
  void Step();

  /// The engine drawn: the game's, or on the title's screens the turning backdrop (made when the
  /// title first shows, which may be from the pause menu of a level started from the command line).
  const Engine& Shown();
  /// The title's screens over the backdrop: its scene, the menu, and nothing of a level that may
  /// stand still behind them (no HUD, no effects, no canvas of its own).
  FrameLook BackdropLook();
  void ShowDrawnFrame();

  /// As many fixed-length game frames as the real time asks for. A paused game runs none: time,
  /// routines, the board and the horde stand still, and the pointer is only followed.
  void RunGameFrames(double real);

  /// The queued inputs of one game frame (PointerTracker::OneFrameShare).
  void TakeInputsForOneFrame();

  /// Gives the next queued input to the pointer, unless it belongs to the pause button: a press
  /// there and its release are the window's, never the game's.
  void TakeInput();

  /// A press at this window point would land on the level's NEXT button while the next level is
  /// still locked: it does nothing, and the game never sees it.
  bool LockedNextAt(Vec2 at) const;

  /// Clicks on the shell's menus: a press and its release on the same button choose it. The pause
  /// button still works from the pause menu.
  void TakeMenuInputs();

  /// The pause button shows while a level is played, ended or paused; not in the other menus.
  ScreenBox ShownPauseButton() const;

  /// The level's own win or lose screen is up.
  bool EndScreenUp() const;

  /// How this frame is drawn: the scene with a blast's shake, the countdown's and badges' labels,
  /// and the shell's screens and marks around the game's own UI.
  FrameLook Look();

  /// What the pause button, Esc and P do: open the pause menu, or leave it.
  void TogglePause() { Do(shell_->Screens().PauseKey()); }

  /// The piece under a held press while the board takes input, else nullptr: a press on a
  /// closed board shows nothing picked up, and a piece is put down as its swipe starts the swap.
  const SceneObject* HeldPiece() const;

  /// The pause button: in the top right corner of the HUD bar, where no board cell lies.
  ScreenBox PauseButton() const { return HudLayout::For(window_->Size().x, window_->Size().y).pause; }
  void FollowWindowSize();

  /// One shot of each of the shell's screens the first time it shows ("title.png", "pause.png",
  /// "levelEnd.png" once its stars are in, ...), a few frames in so that it is drawn whole.
  void TakeScreenShot();
  void TakeShot();

  /// The run's figures and summary, for `--verbose`: a player who quits sees nothing printed.
  void PrintEnd();
  const PlayOptions o_;  // a copy: in the browser the caller's frame is gone while the page plays
  std::ostream& out_;
  std::ostream& err_;
  Engine engine_;
  SaveFile save_;
  SceneList scenes_;
  std::unique_ptr<GameShell> shell_;
  AudioOut audio_;
  std::optional<Settings> appliedSettings_;  ///< what the sound was last set to
  std::unique_ptr<TitleBackdrop> backdrop_;
  SceneEffects effects_;
  std::optional<MenuChoice> menuPress_;
  bool pauseButtonPress_ = false;
  double realTime_ = 0.0;             // seconds of real time the window has run
  std::optional<double> endShown_;    // real time the level's end screen came up
  std::unique_ptr<Window> window_;
  std::unique_ptr<FrameRenderer> renderer_;
  PointerFeed feed_;
  ReplayWriter recorder_;
  std::ofstream traceFile_;
  std::unique_ptr<Trace> trace_;
  RunFiles files_;
  RunCounter counter_;
  BoardInvariants boardContract_{/*stopOnBreak=*/true};  // checked in debug builds
  bool watching_ = false;
  std::deque<PointerTracker::Input> inputs_;
  PointerTracker pointer_;
  bool pausePressed_ = false;
  bool lockedPressed_ = false;
  std::optional<std::int64_t> pauseFinger_;
  ShotSchedule shots_;
  Screen lastScreen_ = Screen::playing;
  int framesOnScreen_ = 0;
  std::set<std::string> screensShot_;
  FrameClock clock_;
  double lag_ = 0.0;
  std::vector<double> frameTimes_;
  long long drawn_ = 0;
  bool drawnUnshown_ = false;  ///< a frame drawn and flushed, to be swapped to the screen
  bool overlay_ = false;
  FileWatch levelFiles_;       // play --reload: the running level's files
  double nextReloadCheck_ = 0.0;
  std::string reloadError_;    // why the changed level could not be read, shown over the game
  bool quit_ = false;
  bool failed_ = false;
};

}  // namespace bc
