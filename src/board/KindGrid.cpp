#include "board/KindGrid.h"

#include <algorithm>

namespace bc {

KindGrid::KindGrid(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      kinds_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kEmpty) {}

std::int16_t KindGrid::KindAfter(const Swap& swap, int column, int row) const {
  if (column == swap.ac && row == swap.ar) return At(swap.bc, swap.br);
  if (column == swap.bc && row == swap.br) return At(swap.ac, swap.ar);
  return At(column, row);
}

bool KindGrid::IsTriple(const Swap* swap, int column, int row, int dc, int dr) const {
  auto kind = [&](int k) {
    const int c = column + dc * k, r = row + dr * k;
    return swap ? KindAfter(*swap, c, r) : At(c, r);
  };
  const std::int16_t first = kind(0);
  return first != kEmpty && kind(1) == first && kind(2) == first;
}

int KindGrid::CountTriples() const {
  int count = 0;
  for (int c = 0; c < width_; ++c)
    for (int r = 0; r < height_; ++r) {
      if (c < width_ - 2 && IsTriple(nullptr, c, r, 1, 0)) ++count;
      if (r < height_ - 2 && IsTriple(nullptr, c, r, 0, 1)) ++count;
    }
  return count;
}

bool KindGrid::HasLine() const { return CountTriples() > 0; }

template <class F>
void KindGrid::ForEachTripleTouching(const Swap& swap, F&& visit) const {
  // Triples across start at most two columns left of a cell; triples along, two rows below.
  auto across = [&](int row, int fromColumn, int toColumn) {
    for (int c = std::max(fromColumn, 0); c <= std::min(toColumn, width_ - 3); ++c) visit(c, row, 1, 0);
  };
  auto along = [&](int column, int fromRow, int toRow) {
    for (int r = std::max(fromRow, 0); r <= std::min(toRow, height_ - 3); ++r) visit(column, r, 0, 1);
  };
  if (swap.ar == swap.br) {  // neighbours in one row
    across(swap.ar, std::min(swap.ac, swap.bc) - 2, std::max(swap.ac, swap.bc));
    along(swap.ac, swap.ar - 2, swap.ar);
    along(swap.bc, swap.br - 2, swap.br);
  } else {  // neighbours in one column
    along(swap.ac, std::min(swap.ar, swap.br) - 2, std::max(swap.ar, swap.br));
    across(swap.ar, swap.ac - 2, swap.ac);
    across(swap.br, swap.bc - 2, swap.bc);
  }
}

bool KindGrid::SwapMakesLine(const Swap& swap, int triplesOnGrid) const {
  // A line that holds neither swapped cell survives the swap; only the triples through the two
  // cells can change, so count how many of the grid's lines they account for.
  int touchedBefore = 0;
  bool lineAfter = false;
  ForEachTripleTouching(swap, [&](int c, int r, int dc, int dr) {
    if (IsTriple(nullptr, c, r, dc, dr)) ++touchedBefore;
    if (!lineAfter && IsTriple(&swap, c, r, dc, dr)) lineAfter = true;
  });
  return lineAfter || triplesOnGrid > touchedBefore;
}

bool KindGrid::HasPossibleMove() const {
  const int triples = CountTriples();
  for (int c = 0; c < width_; ++c)
    for (int r = 0; r < height_; ++r) {
      if (At(c, r) == kEmpty) continue;
      if (c < width_ - 1 && SwapMakesLine({c, r, c + 1, r}, triples)) return true;
      if (r < height_ - 1 && SwapMakesLine({c, r, c, r + 1}, triples)) return true;
    }
  return false;
}

}  // namespace bc
