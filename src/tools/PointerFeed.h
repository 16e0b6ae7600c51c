#pragma once
#include <memory>

#include "bot/Bot.h"
#include "tools/Replay.h"
#include "platform/Engine.h"
#include "platform/ScriptedInput.h"
#include "platform/UiPressFilter.h"

namespace bc {

/// The way a run's pointer takes to the game, the same in the window and headless: from its
/// source (the bot, an input script, a replay, or else the player's mouse and fingers), through
/// the UI button filter (a press on a button clicks the button and is hidden from the game),
/// into the engine. A recorder, when set, writes what the source gave before the filter, so a
/// replay goes through the same filter and clicks the same buttons.
class PointerFeed {
 public:
  std::unique_ptr<Bot> bot;
  std::unique_ptr<ScriptedInput> script;
  std::unique_ptr<ReplayPlayer> replay;
  ReplayWriter* recorder = nullptr;

  /// Sets the pointer of the frame about to run, `dt` seconds long. `player` is the pointer of
  /// the person at the window, used when no other source is set.
  void BeforeFrame(Engine& engine, double dt, const PointerState& player = {});
  /// The pointer the source gave for the last frame, before the filter.
  const PointerState& Raw() const { return raw_; }
  /// A button press is in progress: the game sees the primary button up.
  bool ButtonCaptured() const { return buttons_.Captured(); }

 private:
  UiPressFilter buttons_;
  PointerState raw_;
};

}  // namespace bc
