// Swipes through the real pointer path, the swap check and the glide of a piece.
#include <gtest/gtest.h>

#include <optional>

#include "BoardFixture.h"

namespace bc::test {
namespace {

/// No line anywhere; swapping [2, 0] with [3, 0] makes x x x in row 0.
const std::vector<std::string> kOpenBoard = {
    "zwvxy",
    "yzwvx",
    "xyzwv",
    "vxyzw",
    "xxyxw",
};

class Swipes : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    realPicking = true;
    Load(Placed(kOpenBoard));
  }
};

TEST_F(Swipes, ASwapThatMakesNoLineGlidesBackAndReopensTheGateAfter095Seconds) {
  SceneObject* a = board().At(0, 4);
  SceneObject* b = board().At(1, 4);
  const double swiped = Swipe(0, 4, 0.2f, 0.0f);
  EXPECT_EQ(Gate(), GameState::wait);
  EXPECT_EQ(a->GetComponent<Dot>()->column, 1);
  EXPECT_EQ(b->GetComponent<Dot>()->column, 0);

  RunFor(*engine, 0.3);  // both have glided into each other's cells and taken them in the grid
  EXPECT_EQ(board().At(1, 4), a);
  EXPECT_EQ(board().At(0, 4), b);
  EXPECT_NEAR(a->GetTransform().Position().x, 1.0f, 1e-6f);

  const double reopened = RunUntil([&] { return Gate() == GameState::move; });
  EXPECT_NEAR(reopened - swiped, 0.95, 1e-6);
  EXPECT_EQ(a->GetComponent<Dot>()->column, 0);
  EXPECT_EQ(board().At(0, 4), a);
  EXPECT_EQ(board().At(1, 4), b);
  EXPECT_EQ(a->GetTransform().Position(), Vec3(0.0f, 0.0f, 4.0f));
  EXPECT_FALSE(a->GetComponent<Dot>()->otherDot);
}

TEST_F(Swipes, ASwapThatMakesALineHandsOverToTheBoardHalfASecondLater) {
  const Ref<SceneObject> left(board().At(0, 0));
  const double swiped = Swipe(2, 0, 0.2f, 0.0f);  // y to [3, 0], x to [2, 0]: x x x
  const double cleared = RunUntil([&] { return board().At(0, 0) == nullptr; });
  EXPECT_NEAR(cleared - swiped, 0.5, 1e-6);
  EXPECT_FALSE(left);  // removed at the end of that frame
  EXPECT_EQ(board().At(1, 0), nullptr);
  EXPECT_EQ(board().At(2, 0), nullptr);
  EXPECT_NE(board().At(3, 0), nullptr);  // the y that moved away stays
  EXPECT_EQ(Gate(), GameState::wait);
}

struct EdgeCase {
  const char* name;
  int column, row;
  float dx, dz;
};

TEST_F(Swipes, ASwipeOffTheBoardSwapsNothingAndHoldsTheGateForTheCheck) {
  const EdgeCase cases[] = {
      {"last column towards +x", 4, 2, 0.2f, 0.0f},
      {"first column towards -x", 0, 2, -0.2f, 0.0f},
      {"top row towards +z", 2, 4, 0.0f, 0.2f},
      {"bottom row towards -z", 2, 0, 0.0f, -0.2f},
  };
  for (const EdgeCase& e : cases) {
    SCOPED_TRACE(e.name);
    Load(Placed(kOpenBoard));
    Dot* piece = DotAt(e.column, e.row);
    const double swiped = Swipe(e.column, e.row, e.dx, e.dz);
    EXPECT_EQ(Gate(), GameState::wait);
    const double reopened = RunUntil([&] { return Gate() == GameState::move; });
    EXPECT_NEAR(reopened - swiped, 0.5, 1e-6);
    EXPECT_EQ(piece->column, e.column);
    EXPECT_EQ(piece->row, e.row);
    EXPECT_EQ(DotAt(e.column, e.row), piece);
  }
}

// What a swipe of [2, 2] needs: a board, its gate open (waiting for a move, no deadlock, no
// matched piece) at the press and the drag, and a drag beyond the resistance. Each case but the
// first turns one of them off: the piece stays, and the board's state stands as it was.
struct SwipeCondition {
  const char* name;
  void (*turnOff)(Board& board, Dot& piece, std::optional<Board::SettleWork>& settling);
  float dx = 0.2f, dz = 0.0f;  ///< the drag; one cell towards +x unless the case says otherwise
};

class SwipeTaken : public Swipes, public ::testing::WithParamInterface<SwipeCondition> {};

TEST_P(SwipeTaken, OnlyWhileEveryConditionHolds) {
  const SwipeCondition& c = GetParam();
  const bool allHold = c.turnOff == nullptr;
  std::optional<Board::SettleWork> settling;
  Dot* piece = DotAt(2, 2);
  if (!allHold) c.turnOff(board(), *piece, settling);
  const GameState before = Gate();
  Swipe(2, 2, c.dx, c.dz);
  EXPECT_EQ(piece->column, allHold ? 3 : 2);
  EXPECT_EQ(piece->checkMove, allHold);
  EXPECT_EQ(Gate(), allHold ? GameState::wait : before);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, SwipeTaken,
    ::testing::Values(
        SwipeCondition{"AllHold", nullptr},
        SwipeCondition{"NoBoard", [](Board&, Dot& piece, std::optional<Board::SettleWork>&) { piece.board = {}; }},
        SwipeCondition{"StateWait",
                       [](Board& b, Dot&, std::optional<Board::SettleWork>&) { b.currentSate = GameState::wait; }},
        // A matched piece waits for the settle cycle that clears it; the test holds that cycle open.
        SwipeCondition{"APieceMarkedMatched",
                       [](Board& b, Dot&, std::optional<Board::SettleWork>& settling) {
                         settling.emplace(&b);
                         b.DotAt(4, 4)->isMatched = true;
                       }},
        // Kinds (column + 2 × row) mod 5: no row or column can ever hold three of one kind.
        SwipeCondition{"DeadLocked",
                       [](Board& b, Dot&, std::optional<Board::SettleWork>&) {
                         for (int c = 0; c < 5; ++c)
                           for (int r = 0; r < 5; ++r) b.At(c, r)->SetTag(std::string(1, "vwxyz"[(c + 2 * r) % 5]));
                         ASSERT_TRUE(b.IsDeadLocked());
                       }},
        SwipeCondition{"DragWithinTheResistance", [](Board&, Dot&, std::optional<Board::SettleWork>&) {}, 0.07f,
                       -0.07f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Swipes, AMatchedPieceThatNoSettleCycleWillClearIsClearedByTheBoardItself) {
  // A mark with no swap check and no refill under way would hold the gate shut for good.
  const Ref<SceneObject> marked(board().At(4, 4));
  DotAt(4, 4)->isMatched = true;
  engine->Frame(kFrame60);
  EXPECT_EQ(board().At(4, 4), nullptr) << "cleared in the next frame";
  EXPECT_FALSE(marked) << "and removed at the end of it";
  EXPECT_EQ(Gate(), GameState::wait);
  const double cleared = engine->Now();
  const double opened = RunUntil([&] { return Gate() == GameState::move; });
  EXPECT_NEAR(opened - cleared, 1.6, 1e-6) << "the refill that follows opens the gate as any settle cycle does";
  EXPECT_FALSE(board().MatchesOnBoard());
}

TEST_F(Swipes, AMatchedPieceWaitsForTheSwapCheckThatIsUnderWay) {
  // The swap of [2, 0] with [3, 0] makes x x x: the check clears it 0.5 s after the swipe, not sooner.
  const double swiped = Swipe(2, 0, 0.2f, 0.0f);
  const double cleared = RunUntil([&] { return board().At(0, 0) == nullptr; });
  EXPECT_NEAR(cleared - swiped, 0.5, 1e-6);
}

TEST_F(Swipes, SelectionMarkersStayOnBothPiecesDuringTheCheckOnly) {
  SceneObject* a = board().At(0, 4);
  SceneObject* b = board().At(1, 4);
  Swipe(0, 4, 0.2f, 0.0f);
  ASSERT_EQ(a->GetTransform().ChildCount(), 1);
  ASSERT_EQ(b->GetTransform().ChildCount(), 1);
  EXPECT_EQ(a->GetTransform().Child(0)->Name(), "Selection");
  EXPECT_EQ(a->GetTransform().Child(0)->GetTransform().Position().y, 0.0f);
  RunFor(*engine, 0.7);  // the check has ended; the glide step removed the markers
  EXPECT_EQ(a->GetTransform().ChildCount(), 0);
  EXPECT_EQ(b->GetTransform().ChildCount(), 0);
}

TEST_F(Swipes, HoldingTheSecondaryButtonOverAPieceMakesItARowBomb) {
  Pointer(ScreenOf(3, 3), false, true);
  EXPECT_TRUE(DotAt(3, 3)->isRowBomb);
  EXPECT_FALSE(DotAt(2, 3)->isRowBomb);
  Pointer(ScreenOf(2, 3), false, false);
  EXPECT_FALSE(DotAt(2, 3)->isRowBomb);
  EXPECT_TRUE(DotAt(3, 3)->isRowBomb);
}

TEST_F(BoardTest, ASwipeTowardsAnEmptyCellIsASwipeWithNoNeighbour) {
  // The top of a collapsed column stays empty for a moment while the gate is open.
  realPicking = true;
  Load(Placed({"zwvx.", "yzwvx", "xyzwv", "vxyzw", "xxyxw"}));
  Dot* piece = DotAt(3, 4);
  const double swiped = Swipe(3, 4, 0.2f, 0.0f);
  EXPECT_EQ(board().At(4, 4), nullptr);
  EXPECT_EQ(piece->column, 3);
  EXPECT_FALSE(piece->otherDot);
  const double reopened = RunUntil([&] { return Gate() == GameState::move; });
  EXPECT_NEAR(reopened - swiped, 0.5, 1e-6);
  EXPECT_EQ(DotAt(3, 4), piece);
  EXPECT_EQ(board().At(4, 4), nullptr);
}

// ---- The sectors of a swipe's angle --------------------------------------------------------

struct SectorCase {
  float angle;
  int column, row;  ///< the swiping piece
  int dc, dr;       ///< where it goes; (0, 0): nowhere
};

class Sectors : public BoardTest, public ::testing::WithParamInterface<SectorCase> {};

TEST_P(Sectors, TheAngleAndTheBoardsEdgesChooseTheNeighbour) {
  const SectorCase& s = GetParam();
  Load(Placed(kOpenBoard));
  Dot* piece = DotAt(s.column, s.row);
  SceneObject* neighbour = board().At(s.column + s.dc, s.row + s.dr);
  piece->swipeAngle = s.angle;
  piece->MovePieces();
  EXPECT_EQ(piece->column, s.column + s.dc);
  EXPECT_EQ(piece->row, s.row + s.dr);
  if (s.dc == 0 && s.dr == 0) {
    EXPECT_FALSE(piece->otherDot);
  } else {
    ASSERT_EQ(piece->otherDot.Get(), neighbour);
    EXPECT_EQ(neighbour->GetComponent<Dot>()->column, s.column);
    EXPECT_EQ(neighbour->GetComponent<Dot>()->row, s.row);
    EXPECT_EQ(piece->previousColumn, s.column);
    EXPECT_EQ(piece->previousRow, s.row);
  }
  EXPECT_TRUE(piece->checkMove);
  EXPECT_EQ(Gate(), GameState::wait);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, Sectors,
    ::testing::Values(SectorCase{0.0f, 2, 2, 1, 0}, SectorCase{45.0f, 2, 2, 1, 0},
                      SectorCase{-44.99f, 2, 2, 1, 0}, SectorCase{45.01f, 2, 2, 0, 1},
                      SectorCase{90.0f, 2, 2, 0, 1}, SectorCase{135.0f, 2, 2, 0, 1},
                      SectorCase{135.01f, 2, 2, -1, 0}, SectorCase{180.0f, 2, 2, -1, 0},
                      SectorCase{-180.0f, 2, 2, -1, 0}, SectorCase{-135.0f, 2, 2, -1, 0},
                      SectorCase{-134.99f, 2, 2, 0, -1}, SectorCase{-90.0f, 2, 2, 0, -1},
                      SectorCase{-45.01f, 2, 2, 0, -1}, SectorCase{-45.0f, 2, 2, 0, 0},
                      // -135 on the first column falls through to the lower row.
                      SectorCase{-135.0f, 0, 2, 0, -1}, SectorCase{-135.0f, 0, 0, 0, 0},
                      // A sector whose bound fails swaps nothing.
                      SectorCase{0.0f, 4, 2, 0, 0}, SectorCase{90.0f, 2, 4, 0, 0},
                      SectorCase{180.0f, 0, 2, 0, 0}, SectorCase{-90.0f, 2, 0, 0, 0}));

// ---- The swipe test ------------------------------------------------------------------------

struct TravelCase {
  float dx, dz;
  bool swipe;
  float angle;
};

TEST_F(BoardTest, OnlyTravelBeyondTheResistanceAlongXOrZIsASwipe) {
  const TravelCase cases[] = {
      {0.08f, 0.08f, false, 0.0f},  {-0.08f, -0.08f, false, 0.0f}, {0.0801f, 0.0f, true, 0.0f},
      {0.0f, 0.0801f, true, 90.0f}, {-0.09f, 0.0f, true, 180.0f},  {0.0f, -0.09f, true, -90.0f},
      {0.2f, 0.2f, true, 45.0f},
  };
  for (const TravelCase& t : cases) {
    SCOPED_TRACE(::testing::Message() << "travel " << t.dx << ", " << t.dz);
    Load(Placed(kOpenBoard));
    Dot* piece = DotAt(2, 2);
    piece->firstTouchPosition = Vec3(0.0f, 14.0f, 0.0f);  // travel stays exact in floats
    piece->finalTouchPosition = piece->firstTouchPosition + Vec3(t.dx, 5.0f, t.dz);  // y is not used
    piece->CalculateAngle();
    EXPECT_EQ(piece->checkMove, t.swipe);
    EXPECT_EQ(Gate(), t.swipe ? GameState::wait : GameState::move);
    if (t.swipe) {
      EXPECT_NEAR(piece->swipeAngle, t.angle, 1e-4f);
    }
  }
}

TEST_F(BoardTest, GetWorldCoordinateIsThePointAtDepthOneUnderTheScreenPoint) {
  Load(Placed(kOpenBoard));
  const Vec2 s = ScreenOf(1, 3);
  const Vec3 w = DotAt(0, 0)->GetWorldCoordinate(Vec3(s.x, s.y, 77.0f));
  const Vec3 expected = camera().ScreenToWorldPoint(Vec3(s.x, s.y, 1.0f));
  EXPECT_NEAR(w.x, expected.x, 1e-5f);
  EXPECT_NEAR(w.y, 14.0f, 1e-4f);
  EXPECT_NEAR(w.z, expected.z, 1e-5f);
}

// ---- The glide ----------------------------------------------------------------------------

TEST_F(BoardTest, AMovedPieceGlidesAFifthPerFrameAndSnapsInTheTwelfth) {
  Load(Placed(kOpenBoard));
  SceneObject* piece = board().At(4, 0);
  Dot* d = piece->GetComponent<Dot>();
  d->column = 3;  // as a collapse or a shuffle would; its old cell still names it
  float x = 4.0f;
  for (int frame = 1; frame <= 11; ++frame) {
    engine->Frame(kFrame60);
    x += (3.0f - x) * 0.2f;
    EXPECT_NEAR(piece->GetTransform().Position().x, x, 1e-5f) << "frame " << frame;
  }
  EXPECT_EQ(board().At(3, 0), piece);  // taken in its first glide frame
  engine->Frame(kFrame60);
  EXPECT_EQ(piece->GetTransform().Position(), Vec3(3.0f, 0.0f, 0.0f));
  EXPECT_EQ(d->targetX, 3);
}

}  // namespace
}  // namespace bc::test
