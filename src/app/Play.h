#pragma once
#include <ostream>
#include <string>

#include "tools/Runner.h"

namespace bc {

/// What `barricade play` was asked for.
struct PlayOptions {
  /// Which scene (sceneFile, level, levelsDir), the seed, the game step (dt), whether the bot
  /// plays, and the replay, trace and reports to write (recordFile, traceFile, watches, eventsFile).
  RunOptions scene;
  double duration = -1.0;    ///< seconds of game time, then the window closes; < 0: until closed
  std::string shotsDir;      ///< screenshots go here when set
  double shotEvery = 1.0;    ///< seconds of game time between screenshots
  int width = 540;           ///< window size in window coordinates
  int height = 960;
  std::string inputFile;     ///< timed pointer events to play instead of the player's (docs/input.md)
  bool designOverlay = false;  ///< start with the designer overlay shown (F1 toggles it)
  bool verbose = false;        ///< print the renderer, the frame rate and the run's summary
  float renderScale = 1.0f;    ///< the scene's share of the window's pixels in each direction
  bool title = false;          ///< open on the title screen instead of going straight into the level
  std::string saveFile;        ///< the save to use instead of the one in the user's data folder
  bool noSave = false;         ///< keep progress and settings in memory only
  bool reload = false;         ///< watch the level's files and reload the scene when one changes
};

/// Opens the window and plays until it is closed or the duration is over: the game runs on
/// fixed frames of scene.dt, as many per drawn frame as real time asks for. Prints the frame
/// rate and the summary `run` prints. Returns the exit code.
int PlayInWindow(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bc
