#pragma once
// What the board's own state must always be, whatever the player does: no more live pieces than
// cells, no piece in two cells, no cell claimed by two pieces, and once the gate has stood open
// a while, every piece in the grid at its own cell. Debug builds stop at the first break (the
// runs add a BoardInvariants observer); the soak counts breaks in release builds.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Contract.h"
#include "platform/Engine.h"

namespace bc {

class Board;

class BoardInvariants : public EngineObserver {
 public:
  /// The gate has stood open this long when every piece must be resting in its own cell.
  static constexpr double kRestAfter = 0.5;

  /// The first rule the board breaks now, said for a person; nothing when all hold. `atRest`
  /// adds the rule that every live piece is in the grid at its own column and row.
  static std::optional<std::string> Broken(const Engine& engine, const Board& board, bool atRest);

  /// `stopOnBreak`: stop the program at the first break (a broken contract) instead of recording it.
  explicit BoardInvariants(bool stopOnBreak = false) : stopOnBreak_(stopOnBreak) {}

  void OnSceneLoaded(Engine&, int, const std::string&) override { gateOpenSince_.reset(); }
  void OnFrameEnd(Engine& engine) override;
  void OnLog(Engine&, std::string_view line) override;

  /// The first break seen, with its frame and time; nothing while every rule held.
  const std::optional<std::string>& FirstBreak() const { return firstBreak_; }
  /// How often the board had to clear matched pieces that no settle cycle held (a safety net
  /// that sound play never needs).
  int StrandedClears() const { return strandedClears_; }

 private:
  bool stopOnBreak_;
  std::optional<double> gateOpenSince_;
  std::optional<std::string> firstBreak_;
  int strandedClears_ = 0;
};

}  // namespace bc
