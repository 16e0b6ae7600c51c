/*
 * Repeats the step until it returns false, then finishes.
 */
#include "app/MainLoop.h"

namespace bc {

int RunMainLoop(std::function<bool()> step, std::function<int()> finish) {
  while (step()) {
  }
  return finish();
}

}  // namespace bc
