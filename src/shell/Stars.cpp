/*
 * Rates a finished level by testing the highest star threshold first.
 */
#include "shell/Stars.h"

namespace bc {

int StarsFor(bool won, float wallHealthLeft, const StarThresholds& t) {
  if (!won) return 0;
  if (wallHealthLeft >= t.three) return 3;
  if (wallHealthLeft >= t.two) return 2;
  return 1;
}

}  // namespace bc
