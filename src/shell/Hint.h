#pragma once
// A hint for a player who has not swiped for a while: one swap that makes a line, found with the
// same move search the bot uses. It only watches the engine; drawing it is the window's.
#include <optional>

#include "platform/Engine.h"

namespace bc {

class Board;

/// A swap of the piece in [column, row] with the one in [column + dc, row + dr].
struct HintSwap {
  int column = 0;
  int row = 0;
  int dc = 0;
  int dr = 0;
  bool operator==(const HintSwap&) const = default;
};

class Hint : public EngineObserver {
 public:
  /// Seconds of game time the board must take input, with no press, before a hint shows.
  static constexpr double kIdleDelay = 5.0;

  /// The hint to draw now, if any.
  const std::optional<HintSwap>& Current() const { return current_; }
  /// The setting: off clears any hint and shows none.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  /// Seconds the board has taken input since the last press (or since the scene began).
  double IdleTime() const { return idle_; }

  /// The level's tutorial is showing its hand (a move of its own).
  static bool TutorialShowsAMove(const Engine& engine);

  void OnSceneLoaded(Engine&, int buildIndex, const std::string& name) override;
  void OnPointer(Engine&, std::string_view kind, Vec2 screen, int button) override;
  void OnFrameEnd(Engine&) override;

 private:
  void Clear();

  bool enabled_ = true;
  double idle_ = 0.0;
  std::optional<HintSwap> current_;
};

}  // namespace bc
