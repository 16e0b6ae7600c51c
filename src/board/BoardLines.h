#pragma once
// The board's one line rule: three or more cells in a row or a column holding one kind. It is
// asked over several grids of kinds (the pieces themselves, the kind numbers of the deadlock
// test, the bot's copy of the board), so the generation, the match scan, the deadlock test and
// the bot all judge lines the same way. Each caller keeps its own scan order; these only answer
// for the cells they are given.
#include <concepts>
#include <vector>

namespace bc::board_lines {

/// The fewest cells that make a line.
inline constexpr int kShortestLine = 3;

/// One cell step along a line: across a row (+column) or along a column (+row).
struct Step {
  int dc;
  int dr;
};
inline constexpr Step kAcross{1, 0};
inline constexpr Step kAlong{0, 1};

struct Cell {
  int column;
  int row;
  auto operator<=>(const Cell&) const = default;
};

/// A grid of kinds: its size, the kind of a cell inside it, and which kind stands for an empty
/// cell. Equal kinds compare equal; an empty cell is in no line.
template <class Grid>
concept GridOfKinds = requires(const Grid& grid, int column, int row) {
  { grid.Width() } -> std::convertible_to<int>;
  { grid.Height() } -> std::convertible_to<int>;
  grid.At(column, row);
  { grid.IsEmpty(grid.At(column, row)) } -> std::convertible_to<bool>;
};

template <GridOfKinds Grid>
bool InGrid(const Grid& grid, int column, int row) {
  return column >= 0 && row >= 0 && column < grid.Width() && row < grid.Height();
}

/// The kShortestLine cells from [column, row] on along `step` lie in the grid and hold one kind.
template <GridOfKinds Grid>
bool IsLine(const Grid& grid, int column, int row, Step step) {
  constexpr int kLast = kShortestLine - 1;
  if (!InGrid(grid, column, row) || !InGrid(grid, column + kLast * step.dc, row + kLast * step.dr)) return false;
  const auto first = grid.At(column, row);
  if (grid.IsEmpty(first)) return false;
  for (int k = 1; k <= kLast; ++k)
    if (!(grid.At(column + k * step.dc, row + k * step.dr) == first)) return false;
  return true;
}

/// The triples on the grid (lines of exactly kShortestLine cells): a line of four holds two, and
/// crossing lines count each.
template <GridOfKinds Grid>
int CountTriples(const Grid& grid) {
  int count = 0;
  for (int c = 0; c < grid.Width(); ++c)
    for (int r = 0; r < grid.Height(); ++r) count += int{IsLine(grid, c, r, kAcross)} + int{IsLine(grid, c, r, kAlong)};
  return count;
}

/// Some line stands on the grid (cells are tried column by column, across before along).
template <GridOfKinds Grid>
bool HasLine(const Grid& grid) {
  for (int c = 0; c < grid.Width(); ++c)
    for (int r = 0; r < grid.Height(); ++r)
      if (IsLine(grid, c, r, kAcross) || IsLine(grid, c, r, kAlong)) return true;
  return false;
}

/// Adds the cells of the whole line along `step` that passes through [column, row] (every cell
/// of its kind that adjoins it that way without a gap), lowest first; nothing when the run is
/// shorter than a line or the cell is empty.
template <GridOfKinds Grid>
void AddLineThrough(const Grid& grid, int column, int row, Step step, std::vector<Cell>& cells) {
  if (!InGrid(grid, column, row)) return;
  const auto kind = grid.At(column, row);
  if (grid.IsEmpty(kind)) return;
  auto same = [&](int k) {
    const int c = column + k * step.dc, r = row + k * step.dr;
    return InGrid(grid, c, r) && grid.At(c, r) == kind;
  };
  int low = 0;
  int high = 0;
  while (same(-(low + 1))) ++low;
  while (same(high + 1)) ++high;
  if (low + high + 1 < kShortestLine) return;
  for (int k = -low; k <= high; ++k) cells.push_back({column + k * step.dc, row + k * step.dr});
}

/// Adds the cells of the lines across and along (in that order) through [column, row]; the cell
/// itself comes twice when two lines cross there.
template <GridOfKinds Grid>
void AddLinesThrough(const Grid& grid, int column, int row, std::vector<Cell>& cells) {
  AddLineThrough(grid, column, row, kAcross, cells);
  AddLineThrough(grid, column, row, kAlong, cells);
}

}  // namespace bc::board_lines
