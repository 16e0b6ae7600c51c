#pragma once
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace bc {

class Board;
class Dot;
class KindGrid;

/// The match finder: marks every piece that stands in a line of three or more of one kind.
/// Each request scans the whole grid once, 0.2 s later; a row bomb in a line marks its row.
class FindMatches : public Behaviour {
 public:
  static constexpr double kScanDelay = 0.2;

  Ref<Board> board;
  /// Marked pieces not yet cleared, each once, in the order of marking.
  std::vector<Ref<SceneObject>> currentMatches;

  void OnFirstFrame() override;
  /// Requests one scan, 0.2 s from now; requests are not merged.
  void FindAllMatches();
  /// One scan of the grid, at once (what a request runs when its wait is over).
  void ScanBoard();

  static void Describe(ClassBuilder<FindMatches>& c);

 private:
  Routine FindAllMatchesCo();
  std::vector<SceneObject*> GetRowPieces(int row);
  void MarkRow(int row);
  void MarkPiece(Dot& piece);
  bool Listed(const SceneObject* piece) const;
  void ScanAcross(const Board& b, const KindGrid& kinds, int column, int row);
  void ScanAlong(const Board& b, const KindGrid& kinds, int column, int row);
  bool IsRowBomb(int column, int row) const;
};

}  // namespace bc
