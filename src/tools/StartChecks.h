#pragma once
// What `run` and `play` check against the first level before the game starts: what the options
// ask of the level must make sense in it.
#include <ostream>
#include <string>
#include <vector>

#include "platform/InputScript.h"
#include "platform/Template.h"

namespace bc {

/// The swipes of an input script (read from `file`) that start off the level's board, as
/// "file:line: what is wrong". None when the level has no board to judge them by.
std::vector<std::string> SwipesOffTheBoard(const InputScript& script, const std::string& file, const SceneDesc& level);

/// Prints the --watch targets that the level cannot have (errors) and those it has only once a
/// clone takes the path (warnings); false when there is an error.
bool CheckWatchTargets(const std::vector<std::string>& watches, const SceneDesc& level, std::ostream& err);

}  // namespace bc
