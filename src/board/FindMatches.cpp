/*
 * Finds lines of equal kinds and marks their pieces for clearing. A request waits, then walks the
 * grid and tests the triple centred on each filled cell, across and along. Marking sets isMatched,
 * which the swap check and the board's refill read, and adds the piece to currentMatches, which is
 * not emptied here.
 */
#include "board/FindMatches.h"

#include <algorithm>

#include "board/Board.h"
#include "board/BoardLines.h"
#include "board/Dot.h"
#include "board/KindGrid.h"
#include "platform/Engine.h"

namespace bc {

void FindMatches::Describe(ClassBuilder<FindMatches>& c) {
  c.Field("board", &FindMatches::board);
  c.Observed("currentMatches", &FindMatches::currentMatches);
  c.Operation("FindAllMatches", &FindMatches::FindAllMatches);
}

void FindMatches::OnFirstFrame() { board = GetEngine().FindOne<Board>(); }

// Gliding pieces ask on every frame, so many scans can be waiting at once; repeated marking is
// harmless because the list takes a piece once.
void FindMatches::FindAllMatches() { StartRoutine(FindAllMatchesCo()); }

Routine FindMatches::FindAllMatchesCo() {
  co_await Wait(kScanDelay);
  ScanBoard();
}

void FindMatches::ScanBoard() {
  Board* b = board.Get();
  if (!b) return;
  // Kinds are read once: marking changes neither the grid nor a tag, and the scan never yields.
  const KindGrid kinds = b->ReadKinds();
  for (int i = 0; i < b->width; ++i)
    for (int j = 0; j < b->height; ++j) {
      if (!b->InGrid(i, j) || kinds.At(i, j) == KindGrid::kEmpty) continue;
      // Longer lines need no special case: four in columns 2 to 5 are covered by the triples
      // centred on 3 and 4.
      ScanAcross(*b, kinds, i, j);
      ScanAlong(*b, kinds, i, j);
    }
}

// A scan looks at the triple centred on each cell.
void FindMatches::ScanAcross(const Board& b, const KindGrid& kinds, int i, int j) {
  if (i >= b.width - 1 || !board_lines::IsLine(kinds, i - 1, j, board_lines::kAcross)) return;
  // All three cells share row j, so one call serves whichever of them is the bomb.
  if (IsRowBomb(i, j) || IsRowBomb(i - 1, j) || IsRowBomb(i + 1, j)) MarkRow(j);
  MarkPiece(*board->DotAt(i - 1, j));
  MarkPiece(*board->DotAt(i + 1, j));
  MarkPiece(*board->DotAt(i, j));
}

void FindMatches::ScanAlong(const Board& b, const KindGrid& kinds, int i, int j) {
  if (j >= b.height - 1 || !board_lines::IsLine(kinds, i, j - 1, board_lines::kAlong)) return;
  // Here the three cells lie in different rows, so each bomb marks its own.
  if (IsRowBomb(i, j)) MarkRow(j);
  if (IsRowBomb(i, j + 1)) MarkRow(j + 1);
  if (IsRowBomb(i, j - 1)) MarkRow(j - 1);
  MarkPiece(*board->DotAt(i, j + 1));
  MarkPiece(*board->DotAt(i, j - 1));
  MarkPiece(*board->DotAt(i, j));
}

bool FindMatches::IsRowBomb(int column, int row) const {
  const Dot* d = board->DotAt(column, row);
  return d && d->isRowBomb;
}

bool FindMatches::Listed(const SceneObject* piece) const {
  return std::any_of(currentMatches.begin(), currentMatches.end(),
                     [&](const Ref<SceneObject>& m) { return m.Get() == piece; });
}

void FindMatches::MarkPiece(Dot& piece) {
  if (!Listed(piece.Object())) currentMatches.emplace_back(piece.Object());
  // Set even when the piece is already listed.
  piece.isMatched = true;
}

std::vector<SceneObject*> FindMatches::GetRowPieces(int row) {
  std::vector<SceneObject*> pieces;
  for (int c = 0; c < board->width; ++c) {
    Dot* d = board->DotAt(c, row);
    if (!d) continue;
    pieces.push_back(d->Object());
    // Collecting also marks, whatever the kind; empty cells are skipped.
    d->isMatched = true;
  }
  return pieces;
}

void FindMatches::MarkRow(int row) {
  for (SceneObject* piece : GetRowPieces(row))
    if (!Listed(piece)) currentMatches.emplace_back(piece);
}

}  // namespace bc
