#pragma once
#include <string>
#include <vector>

namespace bc {

struct SceneDesc;

/// Checks that a level file which loads is also a level that plays: what the loader cannot see
/// field by field. Each problem is one line naming the file, the object, the field and what is
/// wrong, in the loader's style (`level.json: /objects/Board/Board.dots: ...`).
///
/// - every spawner's wall points can be walked to on the navigation mesh from its spawn disc;
/// - a board draws at least three kinds of piece;
/// - every weapon kind on the board has its weapon and its clearing effect;
/// - the controller's tick and glow icons hold one icon per wave, glow icons with "default";
/// - every button's target carries the operation it names.
std::vector<std::string> CheckLevel(const SceneDesc& scene);

/// Advice that does not stop a level from playing: each line names the file, the object and the
/// field, as the checks do. Warns when the main camera, at the reference screen of 720 x 1280,
/// shows a cell shorter than kComfortableCellReach swipe thresholds across or along the board,
/// so that a drag from a piece to its neighbour's centre may not swap.
std::vector<std::string> FramingWarnings(const SceneDesc& scene);

/// Template libraries in `dir` (the levels' templates folder) that no level includes: they are
/// checked only through the levels that use them, so one that none uses is never checked.
std::vector<std::string> CheckTemplateLibraries(const std::string& dir, const std::vector<const SceneDesc*>& levels);

}  // namespace bc
