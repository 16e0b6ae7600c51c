#pragma once
#include <functional>
#include <ostream>
#include <string>

#include "app/Runner.h"

namespace bc {

class Engine;

/// What `barricade play` was asked for.
struct PlayOptions {
  RunOptions scene;          ///< which scene (sceneFile, level, levelsDir), the seed, and whether the bot plays
  double duration = -1.0;    ///< seconds of game time, then the window closes; < 0: until closed
  std::string shotsDir;      ///< screenshots go here when set
  double shotEvery = 1.0;    ///< seconds of game time between screenshots
  int width = 540;           ///< window size in window coordinates
  int height = 960;
  std::string inputFile;     ///< timed pointer events to play instead of the player's (docs/input.md)
  bool designOverlay = false;  ///< start with the designer overlay shown (F1 toggles it)
  /// Sets the pointer before each frame instead of the player or the bot (any other driver);
  /// called with the frame's time. Empty: the bot with scene.bot, else the --input script, else
  /// the player's mouse and fingers.
  std::function<void(Engine&, double)> pointerDriver;
};

/// Opens the window and plays until it is closed or the duration is over. Returns the exit code.
int PlayInWindow(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bc
