/*
 * Feeds the engine one pointer per frame from a single source: a replay wins over the bot, the bot
 * over a script, and a script over the player. The source runs before the recorder, so a screen
 * size set by a replay is in place when the recorder asks for it.
 */
#include "tools/PointerFeed.h"

namespace bc {

void PointerFeed::BeforeFrame(Engine& engine, double dt, const PointerState& player) {
  if (replay) {
    replay->BeforeFrame(engine);
    raw_ = replay->Pointer();
  } else if (bot) {
    bot->BeforeFrame(engine);
    raw_ = bot->Pointer();
  } else if (script) {
    script->BeforeFrame(engine, dt);
    raw_ = script->Pointer();
  } else {
    raw_ = player;
  }
  if (recorder) {
    const long long frame = engine.FrameCount() + 1;  // the frame about to run sees it
    recorder->Screen(frame, {engine.ScreenWidth(), engine.ScreenHeight()});
    recorder->Pointer(frame, raw_);
  }
  engine.SetPointer(buttons_.Filter(engine, raw_));
}

}  // namespace bc
