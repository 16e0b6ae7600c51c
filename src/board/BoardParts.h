#pragma once
// What the board's files share: the pieces read as a grid of kinds for the line rule.
#include <optional>
#include <string_view>

#include "board/Board.h"
#include "board/BoardLines.h"

namespace bc::board_parts {

/// The board's pieces as a grid of kinds for the line rule: a piece's tag, nothing for an empty
/// cell. The grid is as wide and tall as the board says; cells outside the one made at start-up
/// read as empty.
class PieceKinds {
 public:
  using Kind = std::optional<std::string_view>;

  explicit PieceKinds(const Board& board) : board_(board) {}
  /// The pieces with one more, of the tag `kind`, standing in [column, row].
  PieceKinds(const Board& board, int column, int row, std::string_view kind)
      : board_(board), added_{column, row}, addedKind_(kind) {}

  int Width() const { return board_.width; }
  int Height() const { return board_.height; }
  Kind At(int column, int row) const {
    if (addedKind_ && column == added_.column && row == added_.row) return addedKind_;
    const SceneObject* piece = board_.At(column, row);
    return piece ? Kind(piece->Tag()) : std::nullopt;
  }
  static bool IsEmpty(const Kind& kind) { return !kind; }

 private:
  const Board& board_;
  board_lines::Cell added_{-1, -1};
  Kind addedKind_;
};

}  // namespace bc::board_parts
