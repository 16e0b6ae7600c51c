#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/RunSummary.h"

namespace bc {

struct RunOptions {
  std::string sceneFile;            ///< --scene: a level file
  int level = -1;                   ///< --level: a build index of the scene list
  std::string levelsDir;            ///< where scenes.json is; found when empty
  std::uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  double duration = -1.0;           ///< seconds of game time; < 0: until the end or the cap
  bool untilEnd = false;
  double maxTime = 900.0;           ///< cap of an --until-end run
  std::string traceFile;
  std::string inputFile;            ///< --input: timed pointer events (docs/input.md)
  std::vector<std::string> watches;
  bool bot = false;                 ///< --bot: the bot plays the board
  std::string eventsFile;           ///< --events: outside-service reports as JSON lines
  bool echoLog = true;              ///< the debug log to stderr as well
  bool skipChecks = false;          ///< --no-checks: load without the level checks of validate
  std::string recordFile;           ///< --record: write the run's pointer as a replay (docs/replays.md)
  std::string replayFile;           ///< --replay: play a recorded game (sets the scene, seed, step, length)
  std::vector<std::string> overrides;  ///< --set Class.field=VALUE, for every level file read
  std::vector<EngineObserver*> observers;  ///< watch the run too (not an option: batch sampling)
};

class SceneList;
class EngineObserver;
class Engine;
struct SceneDesc;

/// The scene list for a run: the game's list, or for a file outside it a list of that file alone,
/// so that build indices still mean something. False (with the reason in `err`) when neither works,
/// or when the build index is past the list's end. `levelNamedBy` is the place that named the
/// level (a replay's header), which the errors start with; "--level N" when empty.
bool BuildSceneList(const RunOptions& options, SceneList& list, int& startIndex, std::ostream& err,
                    const std::string& levelNamedBy = {});

/// The scene a game starts with (`start` of `list`), read and checked by the engine's loader as
/// the scene's load will take it (from the loader's cache); nullptr, the reasons in `err`, when
/// it is refused.
const SceneDesc* ReadFirstLevel(Engine& engine, const SceneList& list, int start, std::ostream& err);

struct FieldOverride;
/// Reads --set values ("[scope:]Class.field=VALUE") into `out`; false, every reason in `err`, on a
/// bad one or a field given twice.
bool ParseOverrides(const std::vector<std::string>& given, std::vector<FieldOverride>& out, std::ostream& err);

/// Plays a scene headless as fast as it can, writing the trace (when `trace` is given) there
/// instead of to options.traceFile. nullopt, with the reasons in `err`, when the run cannot start.
std::optional<RunSummary> PlayHeadless(const RunOptions& options, std::ostream& err, std::ostream* trace = nullptr);

/// Plays a scene headless as fast as it can and prints a summary. Returns the exit code.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

/// Checks level files (every scene of the scene list, the level checks and the template
/// libraries when `files` is empty); prints every error.
int ValidateLevels(const std::vector<std::string>& files, const std::string& levelsDir, std::ostream& out,
                   std::ostream& err);

/// The levels folder: `given` if set, else PREFIX/share/barricade/levels for a program installed
/// as PREFIX/bin/barricade, else ./levels, else a levels folder beside the program or above it.
std::string FindLevelsDir(const std::string& given, const std::string& programPath);

}  // namespace bc
