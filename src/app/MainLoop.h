#pragma once
#include <functional>

namespace bc {

/// Runs the window's loop: `step` draws one frame and says whether to go on; once it says no,
/// `finish` ends the run and gives the exit code. Natively a plain loop that returns that code.
/// In the browser (src/web/WebMainLoop.cpp) each step is one of the page's animation frames,
/// and the call never returns: the page keeps running and is told the code when the game ends.
int RunMainLoop(std::function<bool()> step, std::function<int()> finish);

}  // namespace bc
