/*
 * Gathers the live pieces at each frame end, tests the board's rules in a fixed order and keeps
 * the first failure as text. One rule walks the grid's cells and others go by the column and row
 * each piece stores, so the two records check each other. How long the gate has stood open decides
 * whether the at-rest rule joins in.
 */
#include "board/BoardInvariants.h"

#include <map>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/Dot.h"
#include "platform/Contract.h"

namespace bc {

namespace {

std::string CellText(int column, int row) {
  return "[" + std::to_string(column) + ", " + std::to_string(row) + "]";
}

// Counts only cells inside both the current width and height and the grid made at start-up, so
// raising width later adds no room.
std::optional<std::string> TooManyPieces(const Board& board, const std::vector<Dot*>& pieces) {
  std::size_t cells = 0;
  for (int c = 0; c < board.width; ++c)
    for (int r = 0; r < board.height; ++r)
      if (board.InGrid(c, r)) ++cells;
  if (pieces.size() <= cells) return std::nullopt;
  return std::to_string(pieces.size()) + " live pieces on a board of " + std::to_string(cells) + " cells";
}

std::optional<std::string> PieceInTwoCells(const Board& board) {
  std::map<const SceneObject*, std::pair<int, int>> seen;
  for (int c = 0; c < board.width; ++c)
    for (int r = 0; r < board.height; ++r) {
      const SceneObject* piece = board.At(c, r);
      if (!piece) continue;
      const auto [it, added] = seen.emplace(piece, std::pair{c, r});
      if (!added)
        return "piece " + piece->Name() + " is in two cells, " + CellText(it->second.first, it->second.second) +
               " and " + CellText(c, r);
    }
  return std::nullopt;
}

std::optional<std::string> CellClaimedTwice(const std::vector<Dot*>& pieces) {
  std::map<std::pair<int, int>, const Dot*> claims;
  for (const Dot* d : pieces) {
    // emplace keeps the earlier entry, so on a clash `it` still names the first claimant.
    const auto [it, added] = claims.emplace(std::pair{d->column, d->row}, d);
    if (!added)
      return "two pieces claim cell " + CellText(d->column, d->row) + ": " + it->second->Object()->Name() +
             " and " + d->Object()->Name();
  }
  return std::nullopt;
}

// At gives nullptr for a cell outside the grid, so a piece with an off-grid column or row fails
// here too.
std::optional<std::string> PieceOutOfTheGrid(const Board& board, const std::vector<Dot*>& pieces) {
  for (const Dot* d : pieces)
    if (board.At(d->column, d->row) != d->Object())
      return "piece " + d->Object()->Name() + " of cell " + CellText(d->column, d->row) +
             " is not in the grid there with the gate open";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> BoardInvariants::Broken(const Engine& engine, const Board& board, bool atRest) {
  std::vector<Dot*> pieces = engine.FindAll<Dot>(true);
  // Clearing empties a cell at once, so a piece still being removed must not count against its
  // replacement.
  std::erase_if(pieces, [](const Dot* d) { return d->Object()->IsBeingRemoved(); });
  if (auto broken = TooManyPieces(board, pieces)) return broken;
  if (auto broken = PieceInTwoCells(board)) return broken;
  if (auto broken = CellClaimedTwice(pieces)) return broken;
  if (atRest) return PieceOutOfTheGrid(board, pieces);
  return std::nullopt;
}

void BoardInvariants::OnFrameEnd(Engine& engine) {
  const Board* board = engine.FindOne<Board>(true);
  const bool open = board && board->currentSate == GameState::move;
  // Any frame end with the gate shut restarts the wait.
  if (!open) gateOpenSince_.reset();
  else if (!gateOpenSince_) gateOpenSince_ = engine.Now();
  if (!board || firstBreak_) return;
  // The small tolerance absorbs rounding in the time difference: 0.4999999999 s still counts as
  // 0.5.
  const bool atRest = open && engine.Now() - *gateOpenSince_ >= kRestAfter - 1e-9;
  const auto broken = Broken(engine, *board, atRest);
  if (!broken) return;
  firstBreak_ = "frame " + std::to_string(engine.FrameCount()) + " (t = " + std::to_string(engine.Now()) +
                " s): " + *broken;
  BC_EXPECT(!stopOnBreak_, "the board broke its own state: " + *firstBreak_);
}

void BoardInvariants::OnLog(Engine&, std::string_view line) {
  if (line == Board::kStrandedMatchesLine) ++strandedClears_;
}

}  // namespace bc
