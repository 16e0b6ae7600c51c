#include "board/Board.h"

#include <algorithm>

#include "board/AimedWeapon.h"
#include "board/Dot.h"
#include "board/FindMatches.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"

namespace bc {

namespace {

constexpr const char* kDeadLockedLine = "DEAD LOCKED!!!!!!";

std::string PieceName(int column, int row) {
  return "( " + std::to_string(column) + ", " + std::to_string(row) + " )";
}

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

// ---- Start-up --------------------------------------------------------------------------------

void Board::OnFirstFrame() {
  findMatches = GetEngine().FindOne<FindMatches>();
  gridWidth_ = std::max(width, 0);
  gridHeight_ = std::max(height, 0);
  allDots.assign(static_cast<std::size_t>(gridWidth_) * static_cast<std::size_t>(gridHeight_), Ref<Dot>());
  if (isAutomaticGeneration) SetUp();
  else InitialSetup();
}

void Board::SetUp() {
  if (dots.empty()) return;
  Random& rng = GetEngine().Rng();
  const int kinds = static_cast<int>(dots.size());
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      int k = rng.Range(0, kinds);
      // The last redraw stands even if it completes a line (two kinds may leave no choice).
      for (int redraw = 0; redraw < kMaxRedraws && MatchesAt(c, r, dots[k]->root.tag); ++redraw)
        k = rng.Range(0, kinds);
      CreatePiece(c, r, *dots[k]);
    }
  if (IsDeadLocked()) ShuffleBoard();
}

void Board::InitialSetup() {
  for (Dot* d : Object()->GetComponentsInChildren<Dot>())
    if (InGrid(d->column, d->row)) SetAt(d->column, d->row, d->Object());
}

bool Board::MatchesAt(int column, int row, const std::string& kind) const {
  auto holds = [&](int c, int r) {
    const SceneObject* piece = At(c, r);
    return piece && piece->Tag() == kind;
  };
  if (column >= 2 && holds(column - 1, row) && holds(column - 2, row)) return true;
  return row >= 2 && holds(column, row - 1) && holds(column, row - 2);
}

SceneObject* Board::CreatePiece(int column, int row, const Template& piece) {
  SceneObject* clone = GetEngine().Clone(piece, CellPosition(column, row), kIdentity);
  if (Dot* d = clone->GetComponent<Dot>()) {
    d->row = row;
    d->column = column;
  }
  clone->SetParent(Object(), true);
  clone->SetName(PieceName(column, row));
  SetAt(column, row, clone);
  return clone;
}

// ---- The grid --------------------------------------------------------------------------------

bool Board::InGrid(int column, int row) const {
  return column >= 0 && column < gridWidth_ && row >= 0 && row < gridHeight_;
}

std::size_t Board::CellIndex(int column, int row) const {
  return static_cast<std::size_t>(column) * static_cast<std::size_t>(gridHeight_) + static_cast<std::size_t>(row);
}

Dot* Board::DotAt(int column, int row) const {
  return InGrid(column, row) ? allDots[CellIndex(column, row)].Get() : nullptr;
}

SceneObject* Board::At(int column, int row) const {
  const Dot* d = DotAt(column, row);
  return d ? d->Object() : nullptr;
}

void Board::SetAt(int column, int row, SceneObject* piece) {
  if (!InGrid(column, row)) return;
  allDots[CellIndex(column, row)] = Ref<Dot>(piece ? piece->GetComponent<Dot>() : nullptr);
}

Vec3 Board::CellPosition(int column, int row) const {
  return gridOrigin + Vec3(gridSpacingOffset * static_cast<float>(column), 0.0f,
                           offset + gridSpacingOffset * static_cast<float>(row));
}

Vec3 Board::TargetPoint(int column, int row) const {
  // incSpacing is added once per row, as the aim has always been computed.
  float distance = normalInitPos;
  for (int r = 0; r < row; ++r) distance += incSpacing;
  distance += gridSpacingOffset * static_cast<float>(row);
  return gridOrigin + Vec3(gridSpacingOffset * static_cast<float>(column), -kTargetDrop, distance);
}

std::int16_t Board::KindIdOf(const SceneObject& piece) const {
  // Asked for every cell several times per frame: looked up by tag id, each name compared once.
  constexpr std::int16_t kUnseen = -1;
  const std::uint32_t tagId = piece.TagId();
  if (tagId >= kindOfTag_.size()) kindOfTag_.resize(tagId + 1, kUnseen);
  std::int16_t& kind = kindOfTag_[tagId];
  if (kind == kUnseen) {
    auto known = std::find(kindNames_.begin(), kindNames_.end(), piece.Tag());
    if (known == kindNames_.end()) known = kindNames_.insert(kindNames_.end(), piece.Tag());
    kind = static_cast<std::int16_t>(known - kindNames_.begin());
  }
  return kind;
}

KindGrid Board::ReadKinds() const {
  // Asked several times per frame: the object table is fetched once, not once per cell.
  const ObjectTable& table = GetEngine().Objects();
  KindGrid kinds(gridWidth_, gridHeight_);
  for (int c = 0; c < gridWidth_; ++c)
    for (int r = 0; r < gridHeight_; ++r) {
      const Ref<Dot>& cell = allDots[CellIndex(c, r)];
      if (table.IsAlive(cell.Id())) kinds.Set(c, r, KindIdOf(*cell.Raw()->Object()));
    }
  return kinds;
}

// ---- Matched pieces that nothing would clear -------------------------------------------------

Board::SettleWork::SettleWork(Board* board) : board_(board) {
  if (board) ++board->settleWork_;
}

Board::SettleWork::~SettleWork() {
  // A routine's locals end with it, also when its object is removed mid-wait.
  if (Board* b = board_.Get()) --b->settleWork_;
}

void Board::OnFrame() { ClearStrandedMatches(); }

void Board::ClearStrandedMatches() {
  // Only a swap check or a refill clears matched pieces. A line can form with neither under way:
  // a swap-back landing beside a later swipe, or a scan that marks a refill after its check at a
  // long frame time. Such pieces would hold the gate shut for good; they are cleared like a
  // cascade instead, and the refill that follows opens the gate again.
  if (settleWork_ > 0 || !MatchesOnBoard()) return;
  currentSate = GameState::wait;
  DestroyMatches();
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
  struct Kind {
    const char* tag;
    TemplateRef effect;
    bool aimed;
    TemplateRef weapon;
  };
  const Kind kinds[] = {{"bomb", destroyEffect_Bomb, true, Bomb},
                        {"granade", destroyEffect_Granade, true, granade},
                        {"missile", destroyEffect_Missile, true, missile},
                        {"bullet", destroyEffect_Bullet, false, bullet}};
  const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                 [&](const Kind& k) { return piece.CompareTag(k.tag); });
  if (kind == std::end(kinds)) return;
  Engine& engine = GetEngine();
  const Vec3 effectPosition = gridOrigin + Vec3(gridSpacingOffset * static_cast<float>(column), 0.0f,
                                                gridSpacingOffset * static_cast<float>(row));
  if (kind->effect) {
    SceneObject* effect = engine.Clone(*kind->effect, effectPosition, kIdentity);
    effect->GetTransform().Rotate(Vec3(-90.0f, 0.0f, 0.0f));  // effects are modelled standing up
    engine.Destroy(effect, kEffectLifetime);
  }
  if (kind->aimed && crossHair_Effect)
    engine.Destroy(engine.Clone(*crossHair_Effect, tempPosition, kIdentity), kMarkerLifetime);
  StartRoutine(SpawnItems(piece.GetTransform().Position(), tempPosition, kind->weapon));
}

Routine Board::SpawnItems(Vec3 startPos, Vec3 target, TemplateRef item) {
  co_await Wait(kLaunchDelay);
  if (!item) co_return;
  SceneObject* weapon = GetEngine().Clone(*item, startPos, kIdentity);
  if (!weapon->CompareTag("bullet")) AimWeapon(*weapon, target);
}

void Board::AimWeapon(SceneObject& weapon, const Vec3& target) {
  for (const auto& component : weapon.Components())
    if (auto* aimed = dynamic_cast<AimedWeapon*>(component.get())) {
      aimed->AimAt(target);
      return;
    }
}

// ---- Collapse and refill ---------------------------------------------------------------------

Routine Board::DecreaseRowCo() {
  SettleWork work(this);
  co_await Wait(kCollapseDelay);
  CollapseColumns();
  co_await Wait(kRefillStartDelay);
  StartRoutine(FillBoardCo());
}

void Board::CollapseColumns() {
  for (int c = 0; c < width; ++c) {
    int gap = 0;
    for (int r = 0; r < height; ++r) {
      Dot* d = DotAt(c, r);
      if (!d) {
        ++gap;
      } else if (gap > 0) {
        d->row -= gap;  // the piece takes its new cell itself when it starts to glide
        SetAt(c, r, nullptr);
      }
    }
  }
}

void Board::RefillBoard() {
  if (dots.empty()) return;
  Random& rng = GetEngine().Rng();
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r)
      if (InGrid(c, r) && !At(c, r)) CreatePiece(c, r, *dots[rng.Range(0, static_cast<int>(dots.size()))]);
}

bool Board::MatchesOnBoard() const {
  const ObjectTable& table = GetEngine().Objects();
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      if (!InGrid(c, r)) continue;
      const Ref<Dot>& cell = allDots[CellIndex(c, r)];
      if (table.IsAlive(cell.Id()) && cell.Raw()->isMatched) return true;
    }
  return false;
}

Routine Board::FillBoardCo() {
  SettleWork work(this);
  currentSate = GameState::wait;
  co_await Wait(kRefillDelay);
  RefillBoard();
  co_await Wait(kSettleDelay);
  if (MatchesOnBoard()) {
    currentSate = GameState::wait;
    DestroyMatches();
    co_await Wait(kCascadeHold);
    currentSate = GameState::move;
    co_return;
  }
  currentSate = GameState::move;
  if (IsDeadLocked()) {
    currentSate = GameState::wait;
    ShuffleBoard();
    GetEngine().GetLog().Write(kDeadLockedLine);
    co_await Wait(kShuffleHold);
    currentSate = GameState::move;
  }
}

// ---- Deadlock and shuffle --------------------------------------------------------------------

void Board::SwitchPieces(int column, int row, const Vec3& direction) {
  const int column2 = column + static_cast<int>(direction.x);
  const int row2 = row + static_cast<int>(direction.z);
  if (!InGrid(column, row) || !InGrid(column2, row2)) return;
  std::swap(allDots[CellIndex(column, row)], allDots[CellIndex(column2, row2)]);
}

bool Board::CheckForMatches() const {
  auto sameKind = [&](const SceneObject& first, int c, int r) {
    const SceneObject* piece = At(c, r);
    return piece && piece->Tag() == first.Tag();
  };
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      const SceneObject* piece = At(c, r);
      if (!piece) continue;
      if (c < width - 2 && sameKind(*piece, c + 1, r) && sameKind(*piece, c + 2, r)) return true;
      if (r < height - 2 && sameKind(*piece, c, r + 1) && sameKind(*piece, c, r + 2)) return true;
    }
  return false;
}

bool Board::SwitchAndCheck(int column, int row, const Vec3& direction) {
  SwitchPieces(column, row, direction);
  const bool line = CheckForMatches();
  SwitchPieces(column, row, direction);
  return line;
}

bool Board::IsDeadLocked() const {
  KindGrid kinds = ReadKinds();
  if (!deadlockKnown_ || !(kinds == deadlockKinds_)) {
    deadlockAnswer_ = !kinds.HasPossibleMove();
    deadlockKinds_ = std::move(kinds);
    deadlockKnown_ = true;
  }
  return deadlockAnswer_;
}

void Board::ShuffleBoard() {
  DealPiecesAtRandom();
  if (!IsDeadLocked()) {
    shufflesInARow_ = 0;
    StartRoutine(FillBoardCo());
  } else if (++shufflesInARow_ < kMaxShuffles) {
    StartRoutine(ShuffleBoardCoCo());
  } else {
    // No arrangement found a move: this board may have none (too few cells or kinds). It stays
    // as dealt instead of shuffling for ever; its gate opens when the running shuffles end.
    shufflesInARow_ = 0;
  }
}

void Board::DealPiecesAtRandom() {
  std::vector<SceneObject*> pieces;
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r)
      if (SceneObject* piece = At(c, r)) pieces.push_back(piece);
  Random& rng = GetEngine().Rng();
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) {
      if (!InGrid(c, r)) continue;
      // With empty cells the pieces run out early; the cells left over stay empty.
      if (pieces.empty()) {
        SetAt(c, r, nullptr);
        continue;
      }
      const auto k = static_cast<std::size_t>(rng.Range(0, static_cast<int>(pieces.size())));
      SceneObject* piece = pieces[k];
      Dot* d = piece->GetComponent<Dot>();
      d->column = c;
      d->row = r;
      SetAt(c, r, piece);
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

Routine Board::ShuffleBoardCoCo() {
  SettleWork work(this);
  currentSate = GameState::wait;
  ShuffleBoard();
  GetEngine().GetLog().Write(kDeadLockedLine);
  co_await Wait(kShuffleHold);
  currentSate = GameState::move;
}

}  // namespace bc
