#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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
};

/// Plays a scene headless as fast as it can and prints a summary. Returns the exit code.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

/// Checks level files (every scene of the scene list when `files` is empty); prints every error.
int ValidateLevels(const std::vector<std::string>& files, const std::string& levelsDir, std::ostream& out,
                   std::ostream& err);

/// The levels folder: `given` if set, else ./levels, else the one beside the program.
std::string FindLevelsDir(const std::string& given, const std::string& programPath);

}  // namespace bc
