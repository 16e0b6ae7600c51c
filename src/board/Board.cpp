// The board's designer fields and the checks a level file's board must pass at load.
#include "board/Board.h"

#include <algorithm>

#include "board/Dot.h"
#include "platform/LevelLoader.h"

namespace bc {

namespace {

bool CarriesDot(const ObjectDesc& object) {
  const ClassInfo* dot = Registry::Get().FindByType(TypeIndexOf<Dot>());
  return std::any_of(object.components.begin(), object.components.end(),
                     [&](const ComponentDesc& c) { return c.cls == dot; });
}

void CheckPieceTemplates(const Board& board, std::vector<std::string>& problems) {
  if (board.dots.empty()) {
    problems.push_back("dots: expected at least one piece template, got none");
    return;
  }
  for (std::size_t k = 0; k < board.dots.size(); ++k) {
    const std::string at = "dots[" + std::to_string(k) + "]: ";
    if (!board.dots[k]) problems.push_back(at + "expected a piece template, got none");
    else if (!CarriesDot(board.dots[k]->root))
      problems.push_back(at + "template \"" + board.dots[k]->name + "\" has no Dot component; every piece needs one");
  }
}

/// The placed pieces are the Dot components in the board's subtree of the description.
void CheckPlacedPieces(const Board& board, const ObjectDesc& object, const std::string& path,
                       std::vector<std::string>& problems) {
  const ClassInfo* dot = Registry::Get().FindByType(TypeIndexOf<Dot>());
  for (const ComponentDesc& c : object.components) {
    if (c.cls != dot) continue;
    const int column = EffectiveValue(c, "column").i;
    const int row = EffectiveValue(c, "row").i;
    if (column < 0 || column >= board.width || row < 0 || row >= board.height)
      problems.push_back("the placed piece \"" + path + "\" names cell [" + std::to_string(column) + ", " +
                         std::to_string(row) + "], outside the grid of " + std::to_string(board.width) + " × " +
                         std::to_string(board.height) + " cells; give it a column of 0 … width − 1 and a row of 0 … height − 1");
  }
  for (const ObjectDesc& child : object.children)
    CheckPlacedPieces(board, child, path.empty() ? child.name : path + "/" + child.name, problems);
}

}  // namespace

void Board::Describe(ClassBuilder<Board>& c) {
  c.Field("isAutomaticGeneration", &Board::isAutomaticGeneration);
  c.Field("childs", &Board::childs);
  c.Field("currentSate", &Board::currentSate);
  c.Field("width", &Board::width).Min(0).Max(kMaxSide);
  c.Field("height", &Board::height).Min(0).Max(kMaxSide);
  c.Field("offset", &Board::offset);
  c.Field("tilePrefab", &Board::tilePrefab);
  c.Field("dots", &Board::dots);
  c.Field("destroyEffect_Bomb", &Board::destroyEffect_Bomb);
  c.Field("destroyEffect_Bullet", &Board::destroyEffect_Bullet);
  c.Field("destroyEffect_Granade", &Board::destroyEffect_Granade);
  c.Field("destroyEffect_Missile", &Board::destroyEffect_Missile);
  c.Field("crossHair_Effect", &Board::crossHair_Effect);
  c.Field("gridOrigin", &Board::gridOrigin);
  c.Field("normalInitPos", &Board::normalInitPos);
  c.Field("incSpacing", &Board::incSpacing);
  c.Field("Bomb", &Board::Bomb);
  c.Field("granade", &Board::granade);
  c.Field("missile", &Board::missile);
  c.Field("bullet", &Board::bullet);
  c.Observed("allDots", &Board::allDots);
  c.Operation("DestroyMatches", &Board::DestroyMatches);
  c.Validate([](const Board& board, const ComponentDesc&, const ObjectDesc& object, std::vector<std::string>& problems) {
    CheckPieceTemplates(board, problems);
    CheckPlacedPieces(board, object, object.name, problems);
  });
}

}  // namespace bc
