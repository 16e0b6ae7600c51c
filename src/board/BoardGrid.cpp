// The grid and its start-up: generation without ready-made lines or adoption of the placed
// pieces, the cells, their positions and target points, and the kinds read from the pieces.
#include "board/Board.h"

#include <algorithm>

#include "board/BoardParts.h"
#include "board/Dot.h"
#include "board/FindMatches.h"
#include "platform/Engine.h"

namespace bc {

using board_parts::PieceKinds;

namespace {

std::string PieceName(int column, int row) {
  return "( " + std::to_string(column) + ", " + std::to_string(row) + " )";
}

}  // namespace

// ---- Start-up --------------------------------------------------------------------------------

void Board::OnFirstFrame() {
  findMatches = GetEngine().FindOne<FindMatches>();
  gridWidth_ = std::max(width, 0);
  gridHeight_ = std::max(height, 0);
  allDots.assign(static_cast<std::size_t>(gridWidth_) * static_cast<std::size_t>(gridHeight_), Ref<Dot>());
  if (isAutomaticGeneration) SetUp();
  else InitialSetup();
  StartRoutine(WatchStrandedMatchesWhileDisabled());
}

void Board::SetUp() {
  if (dots.empty()) return;
  Random& rng = GetEngine().Rng();
  const int kinds = static_cast<int>(dots.size());
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      int k = rng.Range(0, kinds);
      // The last redraw stands even if it completes a line (two kinds may leave no choice).
      for (int redraw = 0; redraw < kMaxRedraws && MatchesAt(c, r, dots[k]->root.tag); ++redraw)
        k = rng.Range(0, kinds);
      CreatePiece(c, r, *dots[k]);
    }
  if (IsDeadLocked()) ShuffleBoard();
}

void Board::InitialSetup() {
  for (Dot* d : Object()->GetComponentsInChildren<Dot>())
    if (InGrid(d->column, d->row)) SetAt(d->column, d->row, d->Object());
}

bool Board::MatchesAt(int column, int row, const std::string& kind) const {
  // The grid fills column by column from the bottom: a new piece can only end a line.
  const PieceKinds withPiece(*this, column, row, kind);
  constexpr int kBack = board_lines::kShortestLine - 1;
  return board_lines::IsLine(withPiece, column - kBack, row, board_lines::kAcross) ||
         board_lines::IsLine(withPiece, column, row - kBack, board_lines::kAlong);
}

SceneObject* Board::CreatePiece(int column, int row, const Template& piece) {
  SceneObject* clone = GetEngine().Clone(piece, CellPosition(column, row), kIdentity);
  if (Dot* d = clone->GetComponent<Dot>()) {
    d->row = row;
    d->column = column;
  }
  clone->SetParent(Object(), true);
  clone->SetName(PieceName(column, row));
  SetAt(column, row, clone);
  return clone;
}

// ---- The grid --------------------------------------------------------------------------------

bool Board::InGrid(int column, int row) const {
  return column >= 0 && column < gridWidth_ && row >= 0 && row < gridHeight_;
}

std::size_t Board::CellIndex(int column, int row) const {
  return static_cast<std::size_t>(column) * static_cast<std::size_t>(gridHeight_) + static_cast<std::size_t>(row);
}

Dot* Board::DotAt(int column, int row) const {
  return InGrid(column, row) ? allDots[CellIndex(column, row)].Get() : nullptr;
}

SceneObject* Board::At(int column, int row) const {
  const Dot* d = DotAt(column, row);
  return d ? d->Object() : nullptr;
}

void Board::SetAt(int column, int row, SceneObject* piece) {
  if (!InGrid(column, row)) return;
  allDots[CellIndex(column, row)] = Ref<Dot>(piece ? piece->GetComponent<Dot>() : nullptr);
}

Vec3 Board::CellPosition(int column, int row) const {
  return gridOrigin + Vec3(gridSpacingOffset * static_cast<float>(column), 0.0f,
                           offset + gridSpacingOffset * static_cast<float>(row));
}

Vec3 Board::TargetPoint(int column, int row) const {
  // incSpacing is added once per row, as the aim has always been computed.
  float distance = normalInitPos;
  for (int r = 0; r < row; ++r) distance += incSpacing;
  distance += gridSpacingOffset * static_cast<float>(row);
  return gridOrigin + Vec3(gridSpacingOffset * static_cast<float>(column), -kTargetDrop, distance);
}

std::int16_t Board::KindIdOf(const SceneObject& piece) const {
  // Asked for every cell several times per frame: looked up by tag id, each name compared once.
  constexpr std::int16_t kUnseen = -1;
  const std::uint32_t tagId = piece.TagId();
  if (tagId >= kindOfTag_.size()) kindOfTag_.resize(tagId + 1, kUnseen);
  std::int16_t& kind = kindOfTag_[tagId];
  if (kind == kUnseen) {
    auto known = std::find(kindNames_.begin(), kindNames_.end(), piece.Tag());
    if (known == kindNames_.end()) known = kindNames_.insert(kindNames_.end(), piece.Tag());
    kind = static_cast<std::int16_t>(known - kindNames_.begin());
  }
  return kind;
}

KindGrid Board::ReadKinds() const {
  // Asked several times per frame: the object table is fetched once, not once per cell.
  const ObjectTable& table = GetEngine().Objects();
  KindGrid kinds(gridWidth_, gridHeight_);
  for (int c = 0; c < gridWidth_; ++c)
    for (int r = 0; r < gridHeight_; ++r) {
      const Ref<Dot>& cell = allDots[CellIndex(c, r)];
      if (table.IsAlive(cell.Id())) kinds.Set(c, r, KindIdOf(*cell.Raw()->Object()));
    }
  return kinds;
}

}  // namespace bc
