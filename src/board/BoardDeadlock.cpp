// Deadlock and shuffle: the trial swap, the possible-move test on the kinds of the grid, and
// the shuffle that deals the pieces anew until a move exists.
#include "board/Board.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "board/BoardLines.h"
#include "board/BoardParts.h"
#include "board/Dot.h"
#include "platform/Engine.h"

namespace bc {

using board_parts::PieceKinds;

namespace {

/// Written by every shuffle after the first in a chain, and by the settle cycle that starts it.
constexpr const char* kDeadLockedLine = "DEAD LOCKED!!!!!!";

}  // namespace

// ---- Deadlock and shuffle --------------------------------------------------------------------

void Board::SwitchPieces(int column, int row, const Vec3& direction) {
  const int column2 = column + static_cast<int>(direction.x);
  const int row2 = row + static_cast<int>(direction.z);
  if (!InGrid(column, row) || !InGrid(column2, row2)) return;
  std::swap(allDots[CellIndex(column, row)], allDots[CellIndex(column2, row2)]);
}

bool Board::CheckForMatches() const { return board_lines::HasLine(PieceKinds(*this)); }

bool Board::SwitchAndCheck(int column, int row, const Vec3& direction) {
  SwitchPieces(column, row, direction);
  const bool line = CheckForMatches();
  SwitchPieces(column, row, direction);
  return line;
}

bool Board::IsDeadLocked() const {
  KindGrid kinds = ReadKinds();
  if (!deadlockKnown_ || !(kinds == deadlockKinds_)) {
    deadlockAnswer_ = !kinds.HasPossibleMove();
    deadlockKinds_ = std::move(kinds);
    deadlockKnown_ = true;
  }
  return deadlockAnswer_;
}

void Board::ShuffleBoard() {
  DealPiecesAtRandom();
  if (!IsDeadLocked()) {
    shufflesInARow_ = 0;
    StartRoutine(FillBoardCo());
  } else if (++shufflesInARow_ < kMaxShuffles) {
    StartRoutine(ShuffleBoardCoCo());
  } else {
    // No arrangement found a move: this board may have none (too few cells or kinds). It stays
    // as dealt instead of shuffling for ever; its gate opens when the running shuffles end.
    shufflesInARow_ = 0;
  }
}

void Board::DealPiecesAtRandom() {
  std::vector<SceneObject*> pieces;
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r)
      if (SceneObject* piece = At(c, r)) pieces.push_back(piece);
  Random& rng = GetEngine().Rng();
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      if (!InGrid(c, r)) continue;
      // With empty cells the pieces run out early; the cells left over stay empty.
      if (pieces.empty()) {
        SetAt(c, r, nullptr);
        continue;
      }
      const auto k = static_cast<std::size_t>(rng.Range(0, static_cast<int>(pieces.size())));
      SceneObject* piece = pieces[k];
      Dot* d = &piece->Require<Dot>();
      d->column = c;
      d->row = r;
      SetAt(c, r, piece);
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

Routine Board::ShuffleBoardCoCo() {
  SettleWork work(this);
  ShuffleWithGateShut();
  co_await Wait(kShuffleHold);
  OpenGateAfter(work);
}

void Board::ShuffleWithGateShut() {
  currentSate = GameState::wait;
  ShuffleBoard();
  GetEngine().GetLog().Write(kDeadLockedLine);
}

}  // namespace bc
