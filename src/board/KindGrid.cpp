#include "board/KindGrid.h"

#include <algorithm>

#include "board/BoardLines.h"

namespace bc {

KindGrid::KindGrid(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      kinds_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kEmpty) {}

/// The grid as it would be with the two cells of a swap exchanged.
class KindGrid::Swapped {
 public:
  Swapped(const KindGrid& grid, const Swap& swap) : grid_(grid), swap_(swap) {}
  int Width() const { return grid_.Width(); }
  int Height() const { return grid_.Height(); }
  std::int16_t At(int column, int row) const {
    if (column == swap_.ac && row == swap_.ar) return grid_.At(swap_.bc, swap_.br);
    if (column == swap_.bc && row == swap_.br) return grid_.At(swap_.ac, swap_.ar);
    return grid_.At(column, row);
  }
  static bool IsEmpty(std::int16_t kind) { return KindGrid::IsEmpty(kind); }

 private:
  const KindGrid& grid_;
  const Swap& swap_;
};

bool KindGrid::HasLine() const { return board_lines::HasLine(*this); }

template <class F>
void KindGrid::ForEachTripleTouching(const Swap& swap, F&& visit) const {
  // Triples across start at most two columns left of a cell; triples along, two rows below.
  using board_lines::kShortestLine;
  constexpr int kReach = kShortestLine - 1;
  auto across = [&](int row, int fromColumn, int toColumn) {
    for (int c = std::max(fromColumn, 0); c <= std::min(toColumn, width_ - kShortestLine); ++c)
      visit(c, row, board_lines::kAcross);
  };
  auto along = [&](int column, int fromRow, int toRow) {
    for (int r = std::max(fromRow, 0); r <= std::min(toRow, height_ - kShortestLine); ++r)
      visit(column, r, board_lines::kAlong);
  };
  if (swap.ar == swap.br) {  // neighbours in one row
    across(swap.ar, std::min(swap.ac, swap.bc) - kReach, std::max(swap.ac, swap.bc));
    along(swap.ac, swap.ar - kReach, swap.ar);
    along(swap.bc, swap.br - kReach, swap.br);
  } else {  // neighbours in one column
    along(swap.ac, std::min(swap.ar, swap.br) - kReach, std::max(swap.ar, swap.br));
    across(swap.ar, swap.ac - kReach, swap.ac);
    across(swap.br, swap.bc - kReach, swap.bc);
  }
}

bool KindGrid::SwapMakesLine(const Swap& swap, int triplesOnGrid) const {
  // A line that holds neither swapped cell survives the swap; only the triples through the two
  // cells can change, so count how many of the grid's lines they account for.
  const Swapped after(*this, swap);
  int touchedBefore = 0;
  bool lineAfter = false;
  ForEachTripleTouching(swap, [&](int c, int r, board_lines::Step step) {
    if (board_lines::IsLine(*this, c, r, step)) ++touchedBefore;
    if (!lineAfter && board_lines::IsLine(after, c, r, step)) lineAfter = true;
  });
  return lineAfter || triplesOnGrid > touchedBefore;
}

bool KindGrid::HasPossibleMove() const {
  const int triples = board_lines::CountTriples(*this);
  for (int c = 0; c < width_; ++c)
    for (int r = 0; r < height_; ++r) {
      if (At(c, r) == kEmpty) continue;
      if (c < width_ - 1 && SwapMakesLine({c, r, c + 1, r}, triples)) return true;
      if (r < height_ - 1 && SwapMakesLine({c, r, c, r + 1}, triples)) return true;
    }
  return false;
}

}  // namespace bc
