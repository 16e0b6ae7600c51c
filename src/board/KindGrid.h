#pragma once
#include <cstdint>
#include <vector>

namespace bc {

/// The board's kinds as small numbers, one per cell, stored column by column like the grid.
/// Answers the line and possible-move questions without touching scene objects.
class KindGrid {
 public:
  static constexpr std::int16_t kEmpty = -1;

  KindGrid() = default;
  KindGrid(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::int16_t At(int column, int row) const { return kinds_[Index(column, row)]; }
  void Set(int column, int row, std::int16_t kind) { kinds_[Index(column, row)] = kind; }
  static bool IsEmpty(std::int16_t kind) { return kind == kEmpty; }

  /// Some three cells in a column or a row hold one kind.
  bool HasLine() const;
  /// Some swap of a non-empty cell with its +column or +row neighbour (which may be empty)
  /// leaves a line somewhere on the grid.
  bool HasPossibleMove() const;

  bool operator==(const KindGrid&) const = default;

 private:
  struct Swap {
    int ac, ar, bc, br;
  };
  class Swapped;

  int Index(int column, int row) const { return column * height_ + row; }
  /// Calls visit(column, row, step) for every triple that holds a cell of the swap, once each.
  template <class F>
  void ForEachTripleTouching(const Swap& swap, F&& visit) const;
  bool SwapMakesLine(const Swap& swap, int triplesOnGrid) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::int16_t> kinds_;
};

}  // namespace bc
