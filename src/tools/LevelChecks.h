#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/LevelLoader.h"

namespace bc {

class Engine;
struct SceneDesc;

/// What the level checks found: errors refuse the level; warnings are printed and do not.
struct LevelFindings {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

/// Checks that a level file which loads is also a level that plays: what the loader cannot see
/// field by field. Each problem is one line naming the file, the object, the field and what is
/// wrong, in the loader's style (`level.json: /objects/Board/Board.dots: ...`).
///
/// - every spawner's wall points can be walked to on the navigation mesh from its spawn disc;
/// - a board draws at least three kinds of piece;
/// - every weapon kind on the board has its weapon and its clearing effect;
/// - the controller's tick and glow icons hold one icon per wave, glow icons with "default";
/// - every button's target carries the operation it names;
/// - and the rules of docs/levels.md, "What barricade validate checks" (one board of at least
///   3 x 3 in a level, one controller, zombie templates that are zombies and walk, a finish line
///   that moves, a crowd large enough for the horde, ...).
LevelFindings ReviewLevel(const SceneDesc& scene);

/// The errors of ReviewLevel.
std::vector<std::string> CheckLevel(const SceneDesc& scene);

/// The level checks as a loader's load check: errors refuse the file, warnings are written to
/// `warnings` as they come.
SceneCheck LevelLoadCheck(std::ostream& warnings);

/// Makes the engine's loader run the level checks on every level file it reads, so that `run`
/// and `play` refuse what `validate` refuses.
void CheckEveryLoad(Engine& engine, std::ostream& warnings);

/// Advice that does not stop a level from playing: each line names the file, the object and the
/// field, as the checks do. Warns when the main camera, at the reference screen of 720 x 1280,
/// shows a cell shorter than kComfortableCellReach swipe thresholds across or along the board,
/// so that a drag from a piece to its neighbour's centre may not swap.
std::vector<std::string> FramingWarnings(const SceneDesc& scene);

/// Template libraries in `dir` (the levels' templates folder) that no level includes: they are
/// checked only through the levels that use them, so one that none uses is never checked.
std::vector<std::string> CheckTemplateLibraries(const std::string& dir, const std::vector<const SceneDesc*>& levels);

}  // namespace bc
