#include "board/BackgroundTile.h"

namespace bc {

void BackgroundTile::OnFirstFrame() {}

void BackgroundTile::Initialize() {}

void BackgroundTile::Describe(ClassBuilder<BackgroundTile>& c) {
  c.Operation("Initialize", &BackgroundTile::Initialize);
}

}  // namespace bc
