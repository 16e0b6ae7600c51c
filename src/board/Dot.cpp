/*
 * Drives a single piece from touch to rest. A press arms a drag, the drag becomes an angle, and
 * the angle picks the neighbour that trades cells with this piece. The trade only rewrites column
 * and row on both pieces; OnFrame then glides each one to its new cell, and the glide writes the
 * grid and requests the match scans. CheckMoveCo waits for those scans and reads isMatched to keep
 * the swap or undo it. The board's gate, shared by the pieces, is shut while this goes on.
 */
#include "board/Dot.h"

#include <cmath>

#include "board/Board.h"
#include "board/FindMatches.h"
#include "platform/Camera.h"
#include "platform/Engine.h"

namespace bc {

void Dot::Describe(ClassBuilder<Dot>& c) {
  c.Field("column", &Dot::column);
  c.Field("row", &Dot::row);
  c.Field("previousColumn", &Dot::previousColumn);
  c.Field("previousRow", &Dot::previousRow);
  c.Field("targetX", &Dot::targetX);
  c.Field("targetY", &Dot::targetY);
  c.Field("isMatched", &Dot::isMatched);
  c.Field("findMatches", &Dot::findMatches);
  c.Field("board", &Dot::board);
  c.Field("otherDot", &Dot::otherDot);
  c.Field("firstTouchPosition", &Dot::firstTouchPosition);
  c.Field("finalTouchPosition", &Dot::finalTouchPosition);
  c.Field("tempPosition", &Dot::tempPosition);
  c.Field("swipeAngle", &Dot::swipeAngle);
  c.Field("isColumnBomb", &Dot::isColumnBomb);
  c.Field("isRowBomb", &Dot::isRowBomb);
  c.Field("rowArrowEffect", &Dot::rowArrowEffect);
  c.Field("columnArrowEffect", &Dot::columnArrowEffect);
  c.Field("selection_VFX", &Dot::selection_VFX);
  c.Field("checkMove", &Dot::checkMove);
  c.Field("selector_1", &Dot::selector_1);
  c.Field("selector_2", &Dot::selector_2);
}

// Clears isRowBomb too, so a value set before the first frame does not last.
void Dot::OnFirstFrame() {
  board = GetEngine().FindOne<Board>();
  findMatches = GetEngine().FindOne<FindMatches>();
  isColumnBomb = false;
  isRowBomb = false;
}

// ---- Input -----------------------------------------------------------------------------------

bool Dot::InputGateOpen() const {
  const Board* b = board.Get();
  return b && b->InputGateOpen();
}

// Swipe travel is measured in these units, at depth 1. With no main camera the points are all
// zero, so a drag has no length and never becomes a swipe.
Vec3 Dot::GetWorldCoordinate(const Vec3& mousePosition) const {
  const Camera* camera = Camera::Main(GetEngine());
  return camera ? camera->ScreenToWorldPoint(Vec3(mousePosition.x, mousePosition.y, 1.0f)) : Vec3(0.0f);
}

Vec3 Dot::PointerWorldPoint() const {
  const Vec2 screen = GetEngine().Pointer().position;
  return GetWorldCoordinate(Vec3(screen.x, screen.y, 0.0f));
}

Ref<SceneObject> Dot::PlaceSelectionMarker(SceneObject& piece) const {
  if (!selection_VFX) return {};
  SceneObject* marker = GetEngine().Clone(*selection_VFX, piece.GetTransform().Position(), kIdentity);
  marker->SetParent(&piece, true);
  const Vec3 p = marker->GetTransform().Position();
  // The marker is laid at height 0 under the piece's x and z; as a child it then follows the
  // glide.
  marker->GetTransform().SetPosition(Vec3(p.x, 0.0f, p.z));
  return marker;
}

void Dot::OnPointerPress() {
  // A press the gate refuses arms nothing: its drag, if it goes on once the gate opens, would be
  // measured from a stale point and swap in a direction nobody chose.
  pressArmed_ = InputGateOpen();
  if (!pressArmed_) return;
  firstTouchPosition = PointerWorldPoint();
  selector_1 = PlaceSelectionMarker(*Object());
}

void Dot::OnPointerDrag() {
  if (!pressArmed_) return;
  // OnFrame removes markers while no check is pending, so a drag that is still armed puts its
  // marker back.
  if (InputGateOpen() && !selector_1) selector_1 = PlaceSelectionMarker(*Object());
  if (!InputGateOpen()) return;
  finalTouchPosition = PointerWorldPoint();
  CalculateAngle();
}

void Dot::OnPointerRelease() {
  pressArmed_ = false;
  // Without a pending check OnFrame clears the markers anyway; the delay serves only a swap still
  // being judged.
  if (checkMove) RemoveSelectionMarkers(kMarkerReleaseDelay);
}

void Dot::OnPointerHover() {
  // Holding the secondary button over a piece makes it a row bomb, which marks its whole row once
  // it stands in a line.
  if (GetEngine().Pointer().secondary) isRowBomb = true;
}

// ---- The swap --------------------------------------------------------------------------------

void Dot::CalculateAngle() {
  const float dx = finalTouchPosition.x - firstTouchPosition.x;
  const float dz = finalTouchPosition.z - firstTouchPosition.z;
  // The larger axis alone decides: dx 0.1 and dz 0.02 pass the default 0.08 and give about 11
  // degrees, a swipe towards +column.
  if (std::fabs(dz) > swipeResist || std::fabs(dx) > swipeResist) {
    swipeAngle = std::atan2(dz, dx) * 180.0f / 3.1415927f;
    pressArmed_ = false;  // one press, one swap: a finger held on swaps no more
    MovePieces();
    if (board) board->currentSate = GameState::wait;
  } else if (board) {
    board->currentSate = GameState::move;
  }
}

bool Dot::HasNeighbour(int dc, int dr) const {
  // An empty neighbour cell (the top of a collapsed column during a cascade) counts as the edge.
  return board->At(column + dc, row + dr) != nullptr;
}

bool Dot::ChooseNeighbour(int& dc, int& dr) const {
  const float a = swipeAngle;
  struct Sector {
    bool angle;
    int dc, dr;
  };
  // Tested in this order; -45 lies in none, -135 in the third and the fourth.
  const Sector sectors[] = {{a > -45.0f && a <= 45.0f, 1, 0},
                            {a > 45.0f && a <= 135.0f, 0, 1},
                            {a > 135.0f || a <= -135.0f, -1, 0},
                            {a >= -135.0f && a < -45.0f, 0, -1}};
  // A sector without a neighbour is passed over. At exactly -135 the piece at -column is tried
  // first, then the one at -row; at 60 only +row is tried.
  for (const Sector& s : sectors)
    if (s.angle && HasNeighbour(s.dc, s.dr)) {
      dc = s.dc;
      dr = s.dr;
      return true;
    }
  return false;
}

void Dot::MovePieces() {
  int dc = 0, dr = 0;
  if (board && ChooseNeighbour(dc, dr)) {
    SceneObject* neighbour = board->At(column + dc, row + dr);
    otherDot = neighbour;
    // Saved before the trade, as this is the cell CheckMoveCo returns the piece to.
    previousColumn = column;
    previousRow = row;
    Dot* other = &neighbour->Require<Dot>();
    // The partner steps the opposite way: a swipe from (2,3) to (3,3) sends it to column 2 and
    // this piece to column 3.
    other->column -= dc;
    other->row -= dr;
    column += dc;
    row += dr;
    if (!selector_2) selector_2 = PlaceSelectionMarker(*neighbour);
  }
  // Runs without a neighbour too; if otherDot is empty, the check just asks the board to reopen
  // the gate after its wait.
  StartRoutine(CheckMoveCo());
}

Routine Dot::CheckMoveCo() {
  Board::SettleWork work(board.Get());
  // This check's own partner and starting cell: another check may rewrite the fields meanwhile.
  const Ref<SceneObject> partner = otherDot;
  const int fromColumn = previousColumn;
  const int fromRow = previousRow;
  checkMove = true;
  if (board) board->currentSate = GameState::wait;
  // Long enough for the first scans of the glide, which run 0.2 s after they are requested, to set
  // isMatched.
  co_await Wait(kCheckDelay);
  checkMove = false;
  Board* b = board.Get();
  Dot* other = partner ? partner->GetComponent<Dot>() : nullptr;
  if (!b || !other) {
    if (b) b->OpenGateAfter(work);
    co_return;
  }
  // Either piece in a line justifies the swap.
  if (isMatched || other->isMatched) {
    b->DestroyMatches();
    ForgetPartner(partner);
    co_return;
  }
  // The partner must take this piece's present cell before the next lines overwrite it with the
  // starting one.
  other->row = row;
  other->column = column;
  column = fromColumn;
  row = fromRow;
  // The gate stays shut while both pieces glide back.
  co_await Wait(kSwapBackHold);
  if (board) board->OpenGateAfter(work);
  ForgetPartner(partner);
}

void Dot::ForgetPartner(const Ref<SceneObject>& partner) {
  // A newer swap may have stored another partner, which must stay.
  if (otherDot == partner) otherDot.Reset();
}

// ---- The glide -------------------------------------------------------------------------------

void Dot::OnFrame() {
  // Copied every frame, so whoever changes column or row, a swap or the board's collapse, sets the
  // piece moving.
  targetX = column;
  targetY = row;
  GlideAxis(0, static_cast<float>(targetX));
  GlideAxis(2, static_cast<float>(targetY));
  if (!checkMove) RemoveSelectionMarkers();
}

void Dot::GlideAxis(int axis, float target) {
  Transform& t = GetTransform();
  const Vec3 p = t.Position();
  tempPosition = p;
  tempPosition[axis] = target;
  tempPosition.y = 0.0f;
  const float remaining = target - p[axis];
  // One cell away, the gap shrinks to 0.8, 0.64 and so on; after 11 steps it is about 0.086 and
  // the next frame snaps.
  if (std::fabs(static_cast<double>(remaining)) > kSnapDistance) {
    t.SetPosition(Lerp(p, tempPosition, kGlideFactor));
    // Registered before the scan is requested, so the scan can read the piece in its new cell.
    RegisterInGrid();
    if (FindMatches* finder = findMatches.Get()) finder->FindAllMatches();
  } else {
    t.SetPosition(tempPosition);
  }
}

void Dot::RegisterInGrid() {
  Board* b = board.Get();
  // Only the new cell is written. The old one is overwritten by the swap partner or emptied by the
  // collapse.
  if (b && b->InGrid(column, row) && b->At(column, row) != Object()) b->SetAt(column, row, Object());
}

void Dot::RemoveSelectionMarkers(double delay) {
  Engine& engine = GetEngine();
  for (Ref<SceneObject>* marker : {&selector_1, &selector_2})
    if (SceneObject* m = marker->Get()) delay > 0.0 ? engine.Destroy(m, delay) : engine.Destroy(m);
}

}  // namespace bc
