// The window's loop in the browser: one step per animation frame of the page
// (requestAnimationFrame, through emscripten_set_main_loop with no fixed rate), the game's own
// fixed step inside it as natively.
#include <emscripten.h>

#include "app/MainLoop.h"
#include "web/PageCalls.h"

EM_JS(void, barricade_game_ended, (int code), {
  if (Module.onGameEnd) Module.onGameEnd(code);
});

namespace bc {

namespace {

struct Loop {
  std::function<bool()> step;
  std::function<int()> finish;
};

void OneFrame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->step()) return;
  emscripten_cancel_main_loop();
  const int code = loop->finish();
  barricade_game_ended(code);
}

}  // namespace

int RunMainLoop(std::function<bool()> step, std::function<int()> finish) {
  // Lives as long as the page: the loop is the page's from here on.
  auto* loop = new Loop{std::move(step), std::move(finish)};
  // Never returns (simulate_infinite_loop): the callers' objects on the stack stay as they are.
  emscripten_set_main_loop_arg(&OneFrame, loop, 0, 1);
  return 0;
}

}  // namespace bc
