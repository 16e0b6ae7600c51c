// Collapse and refill: the settle cycle after a clearing, from the columns' collapse to the
// refill, the cascade it may make and the shuffle of a board left without a move.
#include "board/Board.h"
#include "board/Dot.h"
#include "platform/Engine.h"

namespace bc {

// ---- Collapse and refill ---------------------------------------------------------------------

Routine Board::DecreaseRowCo() {
  SettleWork work(this);
  co_await Wait(kCollapseDelay);
  CollapseColumns();
  co_await Wait(kRefillStartDelay);
  StartRoutine(FillBoardCo());
}

void Board::CollapseColumns() {
  for (int c = 0; c < width; ++c) {
    int gap = 0;
    for (int r = 0; r < height; ++r) {
      Dot* d = DotAt(c, r);
      if (!d) {
        ++gap;
      } else if (gap > 0) {
        d->row -= gap;  // the piece takes its new cell itself when it starts to glide
        SetAt(c, r, nullptr);
      }
    }
  }
}

void Board::RefillBoard() {
  if (dots.empty()) return;
  Random& rng = GetEngine().Rng();
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r)
      if (InGrid(c, r) && !At(c, r)) CreatePiece(c, r, *dots[rng.Range(0, static_cast<int>(dots.size()))]);
}

bool Board::MatchesOnBoard() const {
  const ObjectTable& table = GetEngine().Objects();
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      if (!InGrid(c, r)) continue;
      const Ref<Dot>& cell = allDots[CellIndex(c, r)];
      if (table.IsAlive(cell.Id()) && cell.Raw()->isMatched) return true;
    }
  return false;
}

Routine Board::FillBoardCo() {
  SettleWork work(this);
  currentSate = GameState::wait;
  co_await Wait(kRefillDelay);
  RefillBoard();
  co_await Wait(kSettleDelay);
  if (MatchesOnBoard()) {
    currentSate = GameState::wait;
    DestroyMatches();
    co_await Wait(kCascadeHold);
    OpenGateAfter(work);
    co_return;
  }
  // Only the last work of the cycle judges the board, and only a full grid: the deadlock test
  // and the shuffle would take holes for cells. A piece taken meanwhile is refilled first.
  if (settleWork_ == 1 && !GridIsFull()) {
    StartRoutine(FillBoardCo());
    co_return;
  }
  if (settleWork_ == 1 && IsDeadLocked()) {
    ShuffleWithGateShut();
    co_await Wait(kShuffleHold);
  }
  OpenGateAfter(work);
}

bool Board::GridIsFull() const {
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r)
      if (InGrid(c, r) && !At(c, r)) return false;
  return true;
}

}  // namespace bc
