/*
 * Adds the board, piece, match finder and background tile classes to the shared registry, each
 * under its string name.
 */
#include "board/BoardClasses.h"

#include "board/BackgroundTile.h"
#include "board/Board.h"
#include "board/Dot.h"
#include "board/FindMatches.h"
#include "platform/Registry.h"

namespace bc {

void RegisterBoardClasses() {
  Registry& r = Registry::Get();
  r.Add<Board>("Board");
  r.Add<Dot>("Dot");
  r.Add<FindMatches>("FindMatches");
  r.Add<BackgroundTile>("BackgroundTile");
}

}  // namespace bc
