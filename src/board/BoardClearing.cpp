// Clearing and weapon launch: matched pieces leave the grid, weapon kinds show their effect and
// launch their weapon aimed at the cell's target point; pieces matched while no settle work
// runs are cleared by the board itself.
#include "board/Board.h"

#include <algorithm>
#include <iterator>

#include "board/AimedWeapon.h"
#include "board/Dot.h"
#include "board/FindMatches.h"
#include "board/WeaponKinds.h"
#include "platform/Contract.h"
#include "platform/Engine.h"

namespace bc {

// ---- Matched pieces that nothing would clear -------------------------------------------------

Board::SettleWork::SettleWork(Board* board) : board_(board) {
  if (board) ++board->settleWork_;
}

Board::SettleWork::~SettleWork() {
  // A routine's locals end with it, also when its object is removed mid-wait.
  if (Board* b = board_.Get()) --b->settleWork_;
}

void Board::OnFrame() { ClearStrandedMatches(); }

Routine Board::WatchStrandedMatchesWhileDisabled() {
  for (;;) {
    co_await NextFrame();
    if (!IsActiveAndEnabled()) ClearStrandedMatches();
  }
}

void Board::OpenGateAfter(const SettleWork&) {
  if (settleWork_ <= 1) currentSate = GameState::move;
}

void Board::ClearStrandedMatches() {
  // Only a swap check or a refill clears matched pieces. A line can form with neither under way:
  // a swap-back landing beside a later swipe, or a scan that marks a refill after its check at a
  // long frame time. Such pieces would hold the gate shut for good; they are cleared like a
  // cascade instead, and the refill that follows opens the gate again.
  if (settleWork_ > 0 || !MatchesOnBoard()) return;
  currentSate = GameState::wait;
  DestroyMatches();
  GetEngine().GetLog().Write(kStrandedMatchesLine);
}

// ---- Clearing and weapon launch --------------------------------------------------------------

void Board::DestroyMatches() {
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r)
      if (At(c, r)) DestroyMatchesAt(c, r);
  StartRoutine(DecreaseRowCo());
}

void Board::DestroyMatchesAt(int column, int row) {
  Dot* d = DotAt(column, row);
  if (!d || !d->isMatched) return;
  SceneObject* piece = d->Object();
  if (FindMatches* finder = findMatches.Get()) {
    auto& list = finder->currentMatches;
    auto it = std::find_if(list.begin(), list.end(), [&](const Ref<SceneObject>& m) { return m.Get() == piece; });
    if (it != list.end()) list.erase(it);
  }
  tempPosition = TargetPoint(column, row);
  ShowClearing(*piece, column, row);
  GetEngine().Destroy(piece);
  SetAt(column, row, nullptr);
}

void Board::ShowClearing(const SceneObject& piece, int column, int row) {
  const WeaponKind* kind = FindWeaponKind(piece.Tag());
  if (!kind) return;
  Engine& engine = GetEngine();
  const Vec3 effectPosition = gridOrigin + Vec3(gridSpacingOffset * static_cast<float>(column), 0.0f,
                                                gridSpacingOffset * static_cast<float>(row));
  if (const TemplateRef effect = this->*kind->effect) {
    SceneObject* clone = engine.Clone(*effect, effectPosition, kIdentity);
    clone->GetTransform().Rotate(Vec3(-90.0f, 0.0f, 0.0f));  // effects are modelled standing up
    engine.Destroy(clone, kEffectLifetime);
  }
  if (kind->aimed && crossHair_Effect)
    engine.Destroy(engine.Clone(*crossHair_Effect, tempPosition, kIdentity), kMarkerLifetime);
  StartRoutine(SpawnItems(piece.GetTransform().Position(), tempPosition, this->*kind->weapon));
}

Routine Board::SpawnItems(Vec3 startPos, Vec3 target, TemplateRef item) {
  co_await Wait(kLaunchDelay);
  if (!item) co_return;
  SceneObject* weapon = GetEngine().Clone(*item, startPos, kIdentity);
  if (IsAimedWeaponTag(weapon->Tag())) AimWeapon(*weapon, target);
}

void Board::AimWeapon(SceneObject& weapon, const Vec3& target) {
  for (const auto& component : weapon.Components())
    if (auto* aimed = dynamic_cast<AimedWeapon*>(component.get())) {
      aimed->AimAt(target);
      return;
    }
  BC_EXPECT(false, "the weapon \"" + weapon.Name() + "\" (tag \"" + weapon.Tag() +
                       "\") was launched with no target: its kind is thrown at the cell's target point, but it "
                       "carries no component that takes one (an AimedWeapon, such as Bomb)");
}

}  // namespace bc
