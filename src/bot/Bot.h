#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Random.h"

namespace bc {

class Board;

/// Plays the board the way a person does: before each frame it sets the engine's pointer to
/// press a piece, drag it towards its neighbour and let go. It swipes only while the board takes
/// input, at most once every kMinSwipeInterval seconds, and prefers swaps that make lines of
/// weapon pieces aimed where the zombies will be. Ties are broken by the bot's own random engine,
/// seeded from the run's seed: a seed gives the same game every time, and the bot's draws never
/// move the game's own random numbers, so its recorded pointer events replay the same game.
class Bot {
 public:
  /// The bot's random engine is seeded from the run's seed, not shared with the game.
  explicit Bot(std::uint64_t runSeed);
  /// The seed of the bot's own random engine for a run seeded with `runSeed`.
  static std::uint64_t SeedFor(std::uint64_t runSeed);

  /// A person's pace: seconds of game time between the starts of two swipes.
  static constexpr double kMinSwipeInterval = 0.4;
  /// Drag frames between the press and the release.
  static constexpr int kDragFrames = 4;
  /// Pointer travel at depth 1 in front of the camera that a drag reaches at least; the pieces
  /// take more than 0.08 there as a swipe.
  static constexpr float kSwipeTravel = 0.15f;
  /// Seconds from a swipe to its weapons landing, for leading the zombies.
  static constexpr float kImpactLead = 2.0f;
  /// Zombies within this distance of a landing point count as hit.
  static constexpr float kBlastReach = 2.0f;
  /// Zombies within this distance of a column count as in a bullet's path.
  static constexpr float kBulletReach = 0.7f;

  /// One swap of a piece with its neighbour and what it is worth.
  struct Move {
    int column = 0;
    int row = 0;
    int dc = 0;  ///< the neighbour is [column + dc, row + dr]
    int dr = 0;
    int cleared = 0;       ///< pieces in the lines the swap makes
    int weaponPieces = 0;  ///< weapon pieces among them
    int zombiesHit = 0;    ///< zombies near where those weapons land
  };

  /// Sets the pointer for the frame about to run.
  void BeforeFrame(Engine& engine);
  /// The pointer set by the last BeforeFrame.
  const PointerState& Pointer() const { return pointer_; }
  int Swipes() const { return swipes_; }

  /// Every swap of the board that makes a line, scored; in grid order.
  static std::vector<Move> PossibleMoves(const Engine& engine, const Board& board);

 private:
  struct Swipe {
    Vec2 from{0.0f};
    Vec2 to{0.0f};
    int frame = 0;  // 0: press; 1 … kDragFrames: drags; then the release
  };

  bool ReadyToSwipe(const Engine& engine, const Board& board) const;
  std::optional<Move> Choose(const Engine& engine, const Board& board);
  std::optional<Swipe> Plan(const Engine& engine, const Board& board, const Move& move) const;
  void Step(Engine& engine);

  Random rng_;
  std::optional<Swipe> swipe_;
  PointerState pointer_;
  double lastSwipeStart_ = -1e9;
  int swipes_ = 0;
};

}  // namespace bc
