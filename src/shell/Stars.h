#pragma once
#include "shell/ShellSection.h"

namespace bc {

/// Stars a level's end earns: 0 for a loss; for a win 1, 2 or 3 by the wall health left
/// (at least `two` health left gives two stars, at least `three` gives three).
int StarsFor(bool won, float wallHealthLeft, const StarThresholds& thresholds);

}  // namespace bc
