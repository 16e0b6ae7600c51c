/*
 * Holds the run's options against the first level before the game starts. One check finds the
 * level's board and has the input script compare its swipes with the board's size; the other sorts
 * the watched paths into warnings and errors.
 */
#include "tools/StartChecks.h"

#include "board/Board.h"
#include "platform/LevelLoader.h"
#include "platform/Trace.h"

namespace bc {

namespace {

/// The first Board among the level's objects, depth-first, or nullptr.
const ComponentDesc* FindBoard(const ObjectDesc& object) {
  for (const ComponentDesc& c : object.components)
    if (c.cls->typeIndex == TypeIndexOf<Board>()) return &c;
  for (const ObjectDesc& child : object.children)
    if (const ComponentDesc* board = FindBoard(child)) return board;
  return nullptr;
}

}  // namespace

std::vector<std::string> SwipesOffTheBoard(const InputScript& script, const std::string& file, const SceneDesc& level) {
  for (const ObjectDesc& root : level.roots) {
    const ComponentDesc* board = FindBoard(root);
    // The first board found decides, and any later root is not looked at.
    if (!board) continue;
    const int columns = EffectiveValue(*board, "width").i;
    const int rows = EffectiveValue(*board, "height").i;
    if (columns <= 0 || rows <= 0) return {};  // no cells to judge by (only with --no-checks)
    return script.SwipesOffBoard(columns, rows, file);
  }
  return {};
}

bool CheckWatchTargets(const std::vector<std::string>& watches, const SceneDesc& level, std::ostream& err) {
  const Trace::TargetFindings found = Trace::CheckWatchTargets(watches, level);
  for (const std::string& w : found.warnings) err << "warning: --watch " << w << "\n";
  for (const std::string& e : found.errors) err << "--watch " << e << "\n";
  // Warnings alone let the run start, since a clone may still bring the watched path into being.
  return found.errors.empty();
}

}  // namespace bc
