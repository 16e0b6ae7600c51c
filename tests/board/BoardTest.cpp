// The board's grid: generation and adoption, clearing with weapons, collapse, refill, cascades,
// deadlock and shuffle, and what a level file may give it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "BoardFixture.h"

namespace bc::test {
namespace {

/// Marks the pieces of a picture's '*' cells, as a scan would.
void MarkCells(Board& board, const std::vector<std::string>& marks) {
  // Pictures list the top row first, so line h - 1 - r of the picture is board row r: of two
  // lines, the second marks row 0. DotAt's result is used unchecked, so each '*' must stand on an
  // occupied cell.
  const int h = static_cast<int>(marks.size());
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < static_cast<int>(marks[0].size()); ++c)
      if (marks[static_cast<std::size_t>(h - 1 - r)][static_cast<std::size_t>(c)] == '*')
        board.DotAt(c, r)->isMatched = true;
}

// Holes add nothing, and a kind with no piece left gets no entry. So size() is the number of kinds
// present, and at() throws for a kind that is gone.
std::map<std::string, int> KindCounts(const Board& board) {
  std::map<std::string, int> counts;
  for (int c = 0; c < board.width; ++c)
    for (int r = 0; r < board.height; ++r)
      if (const SceneObject* p = board.At(c, r)) ++counts[p->Tag()];
  return counts;
}

// Holes are skipped, so this passes on a grid with gaps. A test that needs a full grid has to
// check that separately.
void ExpectEveryPieceNamesItsCell(const Board& board) {
  for (int c = 0; c < board.width; ++c)
    for (int r = 0; r < board.height; ++r)
      if (const Dot* d = board.DotAt(c, r)) {
        EXPECT_EQ(d->column, c);
        EXPECT_EQ(d->row, r);
      }
}

// ---- Generation and adoption -------------------------------------------------------------

TEST_F(BoardTest, GenerationMakesNoLineWithThreeOrMoreKinds) {
  // Three kinds are the fewest that can avoid every line. The two cells to the left can bar one
  // kind and the two below another, which leaves a third to draw.
  for (const char* kinds : {"xyz", "xyzwv"})
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE(::testing::Message() << kinds << " seed " << seed);
      Load(Generated(7, 7, kinds), seed);
      if (board().IsDeadLocked()) continue;  // a shuffled board may hold lines
      EXPECT_FALSE(board().CheckForMatches());
      for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 7; ++r) {
          SceneObject* p = board().At(c, r);
          ASSERT_NE(p, nullptr);
          EXPECT_EQ(p->Name(), "( " + std::to_string(c) + ", " + std::to_string(r) + " )");
          EXPECT_EQ(p->GetTransform().Parent(), board().Object());
        }
      ExpectEveryPieceNamesItsCell(board());
    }
}

TEST_F(BoardTest, GenerationDrawsOnceAndRedrawsAtMostAHundredTimesPerCellInScanOrder) {
  // With two kinds some cells cannot avoid a line: they take 101 draws and keep the last one.
  for (const char* kinds : {"xy", "xyz"})
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(::testing::Message() << kinds << " seed " << seed);
      Load(Generated(5, 6, kinds), seed);
      const std::string letters = kinds;
      // The replay starts from the seed that Load was given. It yields the board's numbers only
      // while both draw equally often and in the same order, so one extra draw would shift every
      // later cell.
      Random replay(seed);
      std::vector<std::vector<char>> grid(5, std::vector<char>(6, '.'));
      // Looking left and down is enough. The scan goes column by column and upwards, so the cells
      // to the right and above are still '.' when a cell is drawn.
      auto completes = [&](int c, int r, char k) {
        return (c >= 2 && grid[c - 1][r] == k && grid[c - 2][r] == k) ||
               (r >= 2 && grid[c][r - 1] == k && grid[c][r - 2] == k);
      };
      int stuck = 0;
      for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 6; ++r) {
          char k = letters[static_cast<std::size_t>(replay.Range(0, static_cast<int>(letters.size())))];
          int redraws = 0;
          for (; redraws < 100 && completes(c, r, k); ++redraws)
            k = letters[static_cast<std::size_t>(replay.Range(0, static_cast<int>(letters.size())))];
          // Counts the cells that used up all 100 redraws, including one whose last redraw
          // happened to break the line.
          stuck += redraws == 100;
          grid[c][r] = k;
        }
      // The log has to be asked too: a shuffle may have left a board with a move, and IsDeadLocked
      // alone would not tell that its pieces were rearranged.
      if (board().IsDeadLocked() || CountLog("DEAD LOCKED!!!!!!") > 0) continue;  // reshuffled
      // Not shuffled: the grid is exactly the replayed one, and no further number was drawn.
      for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 6; ++r) EXPECT_EQ(board().At(c, r)->Tag(), std::string(1, grid[c][r])) << c << ", " << r;
      if (letters.size() == 2 && stuck > 0) {
        // One more number from each generator shows that they stand at the same place in the
        // sequence. Cells that reached the redraw limit are where a different limit would show.
        EXPECT_EQ(engine->Rng().Range(0, 1 << 30), replay.Range(0, 1 << 30));
      }
    }
}

TEST_F(BoardTest, NewPiecesAreCreatedOffsetAlongTheRowsAndSettleInTheirCells) {
  Load(Generated(3, 4, "xyz", "\"offset\": 3"));
  SceneObject* p = board().At(1, 2);
  // No frame has run since Load, so the piece is still at its starting point: row 2 plus offset 3
  // gives z = 5, while x is already its column.
  EXPECT_EQ(p->GetTransform().Position(), Vec3(1.0f, 0.0f, 5.0f));
  RunFor(*engine, 1.0);
  EXPECT_EQ(p->GetTransform().Position(), Vec3(1.0f, 0.0f, 2.0f));
}

TEST_F(BoardTest, ABoardWithoutGenerationAdoptsThePlacedPiecesAsTheyAre) {
  Load(Placed({"xyzx", "yzxy"}));
  // The first string is the top row, so [3, 1] is the last letter of "xyzx".
  SceneObject* p = board().At(3, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name(), "Placed 3 1");
  EXPECT_EQ(p->Tag(), "x");
  EXPECT_EQ(KindCounts(board()).size(), 3u);
}

// ---- Clearing and weapon launch ----------------------------------------------------------

TEST_F(BoardTest, ClearingShowsEffectsAndMarkersAndLaunchesAimedWeaponsOnTime) {
  // Bombs at [1..3, 0], a bullet at [0, 0], an unarmed x at [4, 0].
  Load(Placed({"yzyzy", "ubbbx"}));
  SceneObject* bomb = board().At(2, 0);
  MarkCells(board(), {".....", "*****"});
  board().DestroyMatches();
  // Later waits are written as a deadline less the time already run since t, so the steps in
  // between do not add up to a late check.
  const double t = engine->Now();

  const auto effects = RootsNamed("Effect_bomb");
  ASSERT_EQ(effects.size(), 3u);
  EXPECT_EQ(effects[1]->GetTransform().Position(), Vec3(2.0f, 0.0f, 0.0f));
  const Vec3 turned = effects[1]->GetTransform().Rotation() * kUp;
  EXPECT_NEAR(turned.z, -1.0f, 1e-5f);  // turned -90° about x: up now points along -z
  ASSERT_EQ(RootsNamed("Effect_bullet").size(), 1u);
  EXPECT_EQ(RootsNamed("Effect_bullet")[0]->GetTransform().Position(), Vec3(0.0f, 0.0f, 0.0f));
  ASSERT_EQ(RootsNamed("CrossHair").size(), 3u);  // none for the bullet, none for x
  EXPECT_EQ(RootsNamed("CrossHair")[0]->GetTransform().Position(), Vec3(1.0f, -0.3f, 6.0f));
  for (int c = 0; c < 5; ++c) EXPECT_EQ(board().At(c, 0), nullptr);
  // The cell is already empty, but the object lives until the end of the frame. No frame has run
  // yet, so the raw pointer can still be read here.
  EXPECT_TRUE(bomb->IsBeingRemoved());

  // Stopping one frame short and then running a single frame pins the launch to the frame at 0.75
  // s; a launch that came early would fail the check in between.
  RunFor(*engine, 0.75 - kFrame60);
  EXPECT_TRUE(RootsNamed("Weapon_bomb").empty());
  engine->Frame(kFrame60);
  const auto bombs = RootsNamed("Weapon_bomb");
  ASSERT_EQ(bombs.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(bombs[static_cast<std::size_t>(k)]->GetTransform().Position(), Vec3(1.0f + k, 0.0f, 0.0f));
    EXPECT_EQ(TargetOf(*bombs[static_cast<std::size_t>(k)]), Vec3(1.0f + k, -0.3f, 6.0f));
    EXPECT_EQ(bombs[static_cast<std::size_t>(k)]->GetTransform().Parent(), nullptr);
  }
  ASSERT_EQ(RootsNamed("Weapon_bullet").size(), 1u);
  EXPECT_EQ(RootsNamed("Weapon_bullet")[0]->GetTransform().Position(), Vec3(0.0f, 0.0f, 0.0f));

  // 0.75 s have passed, so this runs the remaining 0.25 s. The effects are gone 1 s after the
  // clearing, while the markers stay until 2 s.
  RunFor(*engine, 1.0 - (engine->Now() - t));
  EXPECT_TRUE(RootsNamed("Effect_bomb").empty());
  EXPECT_EQ(RootsNamed("CrossHair").size(), 3u);
  RunFor(*engine, 2.0 - (engine->Now() - t));
  EXPECT_TRUE(RootsNamed("CrossHair").empty());
}

// The clearing walks the grid column by column, each from row 0 up: the effects, markers and
// weapons of one clearing are made in that order, and games follow the order of what is made.
TEST_F(BoardTest, ClearingWalksColumnsFirstThenTheRowsOfEach) {
  Load(Placed({"bbx", "bby"}));
  MarkCells(board(), {"**.", "**."});
  board().DestroyMatches();
  const auto effects = RootsNamed("Effect_bomb");
  ASSERT_EQ(effects.size(), 4u);
  const Vec3 expected[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(effects[k]->GetTransform().Position(), expected[k]) << k;
}

TEST_F(BoardTest, TargetsLieAheadOfTheColumnAndFurtherOutPerRow) {
  Load(Placed({"xyzyx", "zxyzy", "yzxyz", "xyzyx", "zxyzy"}));
  // The distance is 6, plus incSpacing for each row, plus the row itself. Row 4 gives 6 + 4 × 0.5
  // + 4 = 12, so the spacing in use here is 0.5.
  EXPECT_EQ(board().TargetPoint(2, 4), Vec3(2.0f, -0.3f, 12.0f));
  EXPECT_EQ(board().TargetPoint(0, 0), Vec3(0.0f, -0.3f, 6.0f));
  // incSpacing is summed row by row in floats, which an exact product would not match.
  board().incSpacing = 0.1f;
  float d = 6.0f;
  // Repeats the additions one at a time so that the rounding matches bit for bit; the comparison
  // below is exact. Row 7 lies above this five-row board, which is fine because the point is
  // computed from the numbers alone.
  for (int r = 0; r < 7; ++r) d += 0.1f;
  EXPECT_EQ(board().TargetPoint(1, 7).z, d + 7.0f);
}

TEST_F(BoardTest, MissilePiecesInOneRowLaunchTogetherEachAtItsOwnTarget) {
  Load(Placed({"xyzxy", "ymmmx", "zxyzy", "xyzyx"}));
  MarkCells(board(), {".....", ".***.", ".....", "....."});
  board().DestroyMatches();
  EXPECT_EQ(RootsNamed("Effect_missile").size(), 3u);
  RunFor(*engine, 0.75);
  const auto missiles = RootsNamed("Weapon_missile");
  ASSERT_EQ(missiles.size(), 3u);
  // The second line of four is row 2, so z = 6 + 2 × 0.5 + 2 = 9 for all three. Only x differs, by
  // column.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(TargetOf(*missiles[static_cast<std::size_t>(k)]), Vec3(1.0f + k, -0.3f, 9.0f));
}

TEST_F(BoardTest, ClearingTakesMarkedPiecesOnlyAndListedOrNot) {
  Load(Placed({"xyzx", "yzxy"}));
  DotAt(1, 1)->isMatched = true;  // not in currentMatches
  SceneObject* listed = board().At(2, 0);
  listed->GetComponent<Dot>()->isMatched = true;
  finder().currentMatches.emplace_back(listed);
  board().DestroyMatches();
  EXPECT_EQ(board().At(1, 1), nullptr);
  EXPECT_EQ(board().At(2, 0), nullptr);
  EXPECT_TRUE(finder().currentMatches.empty());
  // The picture holds three x and three y. The unlisted piece at [1, 1] was a y and the listed one
  // at [2, 0] an x, so two of each remain.
  EXPECT_EQ(KindCounts(board()).at("x"), 2);
  EXPECT_EQ(KindCounts(board()).at("y"), 2);
}

// ---- Collapse, refill and cascades -------------------------------------------------------

TEST_F(BoardTest, CollapseLetsPiecesFallByTheGapsBelowThemAndRefillFillsTheTop) {
  // Column 0 from row 0 up: P, two cleared cells, Q, S. Column 1 is full and stays as it is.
  Load(Placed({"sx", "qy", "az", "ax", "py"}, "w"));
  // The pointers are taken before the clearing, so the checks below follow the same objects to
  // their new cells instead of comparing kinds.
  SceneObject* q = board().At(0, 3);
  SceneObject* s = board().At(0, 4);
  SceneObject* p = board().At(0, 0);
  MarkCells(board(), {"..", "..", "*.", "*.", ".."});
  board().DestroyMatches();
  const double t = engine->Now();
  RunFor(*engine, 0.9 - kFrame60);
  EXPECT_EQ(q->GetComponent<Dot>()->row, 3);
  engine->Frame(kFrame60);
  EXPECT_EQ(p->GetComponent<Dot>()->row, 0);
  // Two cleared cells lie below both Q and S, so each drops by two: row 3 to 1 and row 4 to 2. P
  // has no gap below it and keeps row 0.
  EXPECT_EQ(q->GetComponent<Dot>()->row, 1);
  EXPECT_EQ(s->GetComponent<Dot>()->row, 2);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(DotAt(1, r)->row, r);
  // The collapse changes only the row a piece names. The piece enters its new cell in the grid
  // when it first glides, one frame later, so the grid is checked after this extra frame.
  engine->Frame(kFrame60);
  EXPECT_EQ(board().At(0, 1), q);
  EXPECT_EQ(board().At(0, 2), s);
  EXPECT_EQ(board().At(0, 3), nullptr);
  EXPECT_EQ(board().At(0, 4), nullptr);

  // The refill comes 0.25 s after the collapse, 1.15 s after the clearing. Again the check stops
  // one frame before it.
  RunFor(*engine, 1.15 - kFrame60 - (engine->Now() - t));
  EXPECT_EQ(board().At(0, 3), nullptr);
  engine->Frame(kFrame60);
  SceneObject* fresh = board().At(0, 4);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Name(), "( 0, 4 )");
  EXPECT_EQ(fresh->Tag(), "w");
  EXPECT_EQ(fresh->GetTransform().Position(), board().CellPosition(0, 4));
  ASSERT_NE(board().At(0, 3), nullptr);
  ExpectEveryPieceNamesItsCell(board());
}

TEST_F(BoardTest, ASettleCycleWithoutCascadeOpensTheGate16SecondsAfterTheClearing) {
  Load(Placed({"xyzx", "yzxy", "xyzx"}, "w"));
  // Shuts the gate by hand, as a swipe would. Otherwise the state could already be move and
  // RunUntil would measure nothing.
  board().currentSate = GameState::wait;
  DotAt(0, 2)->isMatched = true;
  board().DestroyMatches();
  const double t = engine->Now();
  const double opened = RunUntil([&] { return Gate() == GameState::move; });
  // The cycle adds up as 0.9 s to the collapse, 0.25 s to the refill and 0.45 s to the check that
  // finds no line: 1.6 s.
  EXPECT_NEAR(opened - t, 1.6, 1e-6);
  EXPECT_EQ(board().At(0, 2)->Tag(), "w");
}

TEST_F(BoardTest, ARefillThatMakesALineIsClearedAsACascadeWithItsWeapons) {
  // Only bombs come in, sliding in from 3 units out: the refilled top row is a line of three.
  Load(Placed({"xyz", "yzx", "zxy"}, "b", "\"offset\": 3"));
  MarkCells(board(), {"***", "...", "..."});
  board().DestroyMatches();
  const double t = engine->Now();
  RunFor(*engine, 1.15);
  ASSERT_NE(board().At(1, 2), nullptr);
  EXPECT_EQ(board().At(1, 2)->Tag(), "bomb");
  RunFor(*engine, 1.6 - kFrame60 - (engine->Now() - t));
  EXPECT_NE(board().At(1, 2), nullptr);
  // The new line is already marked one frame before it is cleared, and the pieces are still in the
  // grid. The gate must stay shut in this interval too.
  EXPECT_TRUE(DotAt(1, 2)->isMatched);
  EXPECT_EQ(Gate(), GameState::wait);
  engine->Frame(kFrame60);  // 0.45 s after the refill
  EXPECT_EQ(board().At(1, 2), nullptr);
  EXPECT_EQ(RootsNamed("CrossHair").size(), 3u);
  EXPECT_EQ(Gate(), GameState::wait);
  RunFor(*engine, 0.75);
  EXPECT_EQ(RootsNamed("Weapon_bomb").size(), 3u);
}

TEST_F(BoardTest, TheGateStaysShutThroughCascades) {
  // Only bombs come in: every refilled top row is a line again, so the cascades never end. The
  // gate once opened for 0.15 s in each of them, on the frame of the cascade's collapse.
  Load(Placed({"xyz", "yzx", "zxy"}, "b", "\"offset\": 3"));
  MarkCells(board(), {"***", "...", "..."});
  board().currentSate = GameState::wait;
  board().DestroyMatches();
  int cascades = 0;
  // The gate is checked after every single frame, because a short opening between two steps of a
  // cycle would slip past a check at the end. At 1.6 s a cycle, 6 s leave room for more than the
  // two cascades asked for.
  for (double t = 0.0; t < 6.0; t += kFrame60) {
    const std::size_t crossHairs = RootsNamed("CrossHair").size();
    engine->Frame(kFrame60);
    // Markers live for 2 s and cycles take 1.6 s, so old and new ones overlap. A rise in their
    // number, not their mere presence, tells a new clearing.
    cascades += RootsNamed("CrossHair").size() > crossHairs;  // a clearing's aim markers
    ASSERT_EQ(Gate(), GameState::wait) << "the gate opened " << t << " s into the cascades";
  }
  EXPECT_GE(cascades, 2);
}

TEST_F(BoardTest, AfterAShuffleTheGateOpensWhenTheShufflesRefillRoutineEnds) {
  for (std::uint64_t seed = 1; seed < 50; ++seed) {
    // The only template is y, the kind taken from [2, 2]. The refill therefore restores the
    // diagonal board, which has no move, and forces the shuffle.
    Load(Placed({"zxy", "yzx", "xyz"}, "y"), seed);
    DotAt(2, 2)->isMatched = true;
    board().currentSate = GameState::wait;
    board().DestroyMatches();
    RunFor(*engine, 1.6);
    ASSERT_GE(CountLog("DEAD LOCKED!!!!!!"), 1);
    if (board().CheckForMatches()) continue;  // this shuffle made a line: a cascade follows
    const double shuffled = engine->Now();
    const double opened = RunUntil([&] { return Gate() == GameState::move; });
    // Two routines are under way after the shuffle, and the gate follows the later one: 0.55 s for
    // the refill routine against 0.5 s for the hold.
    EXPECT_NEAR(opened - shuffled, 0.55, 1e-6) << "the shuffle's own hold ends at 0.5 s";
    return;
  }
  FAIL() << "every seed's shuffle made a line";
}

TEST_F(BoardTest, MatchesOnBoardSeesASingleMarkAnywhere) {
  // The '.' leaves [3, 1] empty, so the scan has to pass over a hole on its way through the grid.
  Load(Placed({"xyz.", "yzxy"}));
  EXPECT_FALSE(board().MatchesOnBoard());
  DotAt(3, 0)->isMatched = true;
  EXPECT_TRUE(board().MatchesOnBoard());
  Load(Placed({"....", "...."}));
  EXPECT_FALSE(board().MatchesOnBoard());
}

// ---- Deadlock ----------------------------------------------------------------------------

TEST_F(BoardTest, TheThreeByThreeDiagonalBoardIsDeadLocked) {
  // Each row and each column holds every kind once. A swap can bring at most a second piece of a
  // kind into a line, never the third, so no move exists.
  Load(Placed({"zxy", "yzx", "xyz"}));
  std::vector<SceneObject*> before;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) before.push_back(board().At(c, r));
  EXPECT_TRUE(board().IsDeadLocked());
  EXPECT_FALSE(board().CheckForMatches());
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      // The bound stands after the call on purpose to the result: the last column is tried as
      // well, its answer is ignored, and the comparison below still demands that the grid is
      // unchanged.
      EXPECT_FALSE(board().SwitchAndCheck(c, r, Vec3(1, 0, 0)) && c < 2);
      EXPECT_FALSE(board().SwitchAndCheck(c, r, Vec3(0, 0, 1)) && r < 2);
    }
  std::vector<SceneObject*> after;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) after.push_back(board().At(c, r));
  EXPECT_EQ(after, before);
}

TEST_F(BoardTest, SwitchPiecesDropsTheFractionsOfItsDirection) {
  Load(Placed({"xyz", "yzx", "zxy"}));
  SceneObject* a = board().At(1, 0);
  SceneObject* b = board().At(1, 1);
  // 0.9 is cut to 0 and 1.7 to 1, so the partner is [1, 1]. Rounding would have chosen [2, 2].
  board().SwitchPieces(1, 0, Vec3(0.9f, 0.0f, 1.7f));
  EXPECT_EQ(board().At(1, 0), b);
  EXPECT_EQ(board().At(1, 1), a);
  EXPECT_EQ(a->GetComponent<Dot>()->row, 0);  // pieces keep their cells' names
}

TEST_F(BoardTest, TheDeadlockAnswerFollowsEveryChangeOfTheGrid) {
  // The plain trial swap on the live grid is the reference for the fast answer.
  auto plain = [&] {
    Board& b = board();
    for (int c = 0; c < b.width; ++c)
      for (int r = 0; r < b.height; ++r) {
        if (!b.At(c, r)) continue;
        // Right and up are enough to reach each neighbouring pair once, from its left or lower
        // cell. A pair whose left or lower cell is empty is not tried, and the fast answer has to
        // agree with that.
        if (c < b.width - 1 && b.SwitchAndCheck(c, r, Vec3(1, 0, 0))) return false;
        if (r < b.height - 1 && b.SwitchAndCheck(c, r, Vec3(0, 0, 1))) return false;
      }
    return true;
  };
  // A fixed seed gives the same boards and changes on every run, so a failure can be repeated from
  // the board and change numbers in its message.
  std::mt19937 rng(3);
  int deadlocked = 0, open = 0;
  for (int boardNo = 0; boardNo < 40; ++boardNo) {
    const int w = 3 + static_cast<int>(rng() % 4), h = 3 + static_cast<int>(rng() % 4);
    std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), 'x'));
    for (auto& row : rows)
      for (char& ch : row) ch = "xyz"[rng() % 3];
    Load(Placed(rows), boardNo + 1);
    for (int change = 0; change < 60; ++change) {
      const int c = static_cast<int>(rng() % static_cast<unsigned>(w));
      const int r = static_cast<int>(rng() % static_cast<unsigned>(h));
      switch (rng() % 4) {
        case 0: board().SwitchPieces(c, r, c + 1 < w ? Vec3(1, 0, 0) : Vec3(-1, 0, 0)); break;
        // The tag is changed on the piece itself, without a call to the board. An answer kept from
        // before must still notice it.
        case 1: if (SceneObject* p = board().At(c, r)) p->SetTag(std::string(1, "xyzw"[rng() % 4])); break;
        // Emptying a cell happens in one of four such draws, so that the grid keeps enough pieces
        // for both answers to occur.
        case 2: if (rng() % 4 == 0) board().SetAt(c, r, nullptr); break;
        // The condition governs only Destroy; the frame runs either way. It carries out the
        // removal and lets the pieces take their own steps before the answers are compared.
        default: if (SceneObject* p = board().At(c, r); p && rng() % 4 == 0) engine->Destroy(p); engine->Frame(kFrame60); break;
      }
      const bool expected = plain();
      ASSERT_EQ(board().IsDeadLocked(), expected) << "board " << boardNo << ", change " << change;
      ASSERT_EQ(board().IsDeadLocked(), expected);  // asked again: the same answer
      (expected ? deadlocked : open)++;
    }
  }
  // Out of 40 × 60 = 2400 comparisons, each answer must turn up more than 50 times. Otherwise a
  // function that gave one fixed answer might pass.
  EXPECT_GT(deadlocked, 50);
  EXPECT_GT(open, 50);
}

// ---- Shuffle -----------------------------------------------------------------------------

/// The diagonal board with one cleared corner that comes back as the same kind: deadlocked
/// after the refill, so the settle cycle ends in a shuffle 1.6 s after the clearing.
class Shuffles : public BoardTest {
 protected:
  double ClearCornerAndRunToTheShuffle(std::uint64_t seed) {
    Load(Placed({"zxy", "yzx", "xyz"}, "y"), seed);
    DotAt(2, 2)->isMatched = true;
    board().DestroyMatches();
    // Stops one frame before the end of the settle cycle to show that no shuffle has happened yet.
    // The next frame performs it, and the time returned is that of the shuffle.
    RunFor(*engine, 1.6 - kFrame60);
    EXPECT_EQ(CountLog("DEAD LOCKED!!!!!!"), 0);
    engine->Frame(kFrame60);
    return engine->Now();
  }
};

TEST_F(Shuffles, AShuffleKeepsEveryPieceAndKindAndNamesTheirNewCells) {
  ClearCornerAndRunToTheShuffle(1);
  EXPECT_GE(CountLog("DEAD LOCKED!!!!!!"), 1);
  std::map<std::string, int> expected{{"x", 3}, {"y", 3}, {"z", 3}};
  EXPECT_EQ(KindCounts(board()), expected);
  ExpectEveryPieceNamesItsCell(board());
  EXPECT_FALSE(board().IsDeadLocked());
  RunFor(*engine, 3.0);
  EXPECT_EQ(Gate(), GameState::move);
}

TEST_F(Shuffles, LinesThatAShuffleMakesAreCleared055SecondsLater) {
  for (std::uint64_t seed = 1; seed < 200; ++seed) {
    const double shuffled = ClearCornerAndRunToTheShuffle(seed);
    // Wanted is a shuffle that leaves both a line and a possible move; other seeds are passed
    // over, each with a freshly loaded board.
    if (!board().CheckForMatches() || board().IsDeadLocked()) continue;
    // References are held instead of raw pointers because some pieces are about to be removed. A
    // Ref to a removed object tests false, which is how they are counted below.
    std::vector<Ref<SceneObject>> pieces;
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) pieces.emplace_back(board().At(c, r));
    RunFor(*engine, 0.55 - kFrame60);
    int markedBefore = 0;
    for (const auto& p : pieces) {
      ASSERT_TRUE(p);
      markedBefore += p->GetComponent<Dot>()->isMatched;
    }
    EXPECT_GE(markedBefore, 3);
    engine->Frame(kFrame60);
    EXPECT_NEAR(engine->Now() - shuffled, 0.55, 1e-6);
    int cleared = 0;
    for (const auto& p : pieces) cleared += !p;  // removed at the end of the clearing frame
    // Equality works both ways: every marked piece went, and no unmarked piece went with it.
    EXPECT_EQ(cleared, markedBefore);
    return;
  }
  FAIL() << "no seed made a shuffle with a line";
}

TEST_F(BoardTest, ABoardThatCanNeverHoldAMoveStopsShufflingAndOpensAgain) {
  Load(Generated(2, 2, "xyz"));  // fewer than three columns and rows: never a line
  // The attempts have all been made by the time Load returns. The limit allows one fewer log entry
  // than kMaxShuffles.
  EXPECT_EQ(CountLog("DEAD LOCKED!!!!!!"), Board::kMaxShuffles - 1);
  EXPECT_EQ(KindCounts(board()).size() > 0, true);
  ExpectEveryPieceNamesItsCell(board());
  EXPECT_EQ(Gate(), GameState::wait);
  RunFor(*engine, 0.5);
  EXPECT_EQ(Gate(), GameState::move);
  EXPECT_TRUE(board().IsDeadLocked());
  // Taken once the gate is open again. A count that does not grow over the next 2 s shows that no
  // routine is left starting others.
  const std::size_t routines = engine->RoutineCount();
  RunFor(*engine, 2.0);
  EXPECT_EQ(CountLog("DEAD LOCKED!!!!!!"), Board::kMaxShuffles - 1);  // nothing more is tried
  EXPECT_LE(engine->RoutineCount(), routines);
}

TEST_F(BoardTest, AnEmptyBoardStopsShufflingToo) {
  // With no cells there is no swap that could make a line, so the grid counts as deadlocked and
  // the same limit has to end the attempts.
  Load(Generated(0, 0, "xyz"));
  EXPECT_EQ(CountLog("DEAD LOCKED!!!!!!"), Board::kMaxShuffles - 1);
}

TEST_F(Shuffles, AHoleFoundAtTheEndOfASettleIsRefilledBeforeTheBoardIsJudged) {
  Load(Placed({"zxy", "yzx", "xyz"}, "y"), 1);
  DotAt(2, 2)->isMatched = true;
  board().DestroyMatches();
  RunFor(*engine, 1.2);  // refilled; the check comes 0.45 s after the refill
  // Destroying the piece directly bypasses the board's own clearing, so no collapse or refill is
  // started for this hole. It is left for the check at 1.6 s to find.
  engine->Destroy(board().At(0, 0));  // something else takes a piece meanwhile
  // This reaches 1.65 s, just past the check. The gate must still be shut, since finding the hole
  // starts another refill.
  RunFor(*engine, 0.45);
  EXPECT_EQ(CountLog("DEAD LOCKED!!!!!!"), 0) << "a grid with a hole is never judged or shuffled";
  EXPECT_EQ(Gate(), GameState::wait);
  RunFor(*engine, 0.15);  // the hole's refill
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_NE(board().At(c, r), nullptr) << c << ", " << r;
  RunFor(*engine, 2.0);
  ExpectEveryPieceNamesItsCell(board());
  EXPECT_EQ(Gate(), GameState::move);
  EXPECT_FALSE(board().IsDeadLocked());
}

// ---- Level files -------------------------------------------------------------------------

TEST_F(BoardTest, ALevelWithoutPieceTemplatesOrWithAPieceOutsideTheGridIsRefused) {
  struct Case {
    const char* name;
    BoardLayout layout;
    const char* error;
  };
  BoardLayout outside = Placed({"xyz", "yzx"});
  const Case cases[] = {
      {"no templates", Placed({"xyz", "yzx"}, ""), "expected at least one piece template"},
      {"a piece outside", outside, "names cell [2, 1], outside the grid of 2 × 2 cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = BoardLevelText(c.layout);
    if (std::string(c.name) == "a piece outside") {
      const std::string from = "\"width\": 3";
      // Placed takes the size from the picture, so a piece outside the grid has to be made in the
      // finished text. Narrowing the width to 2 leaves the pieces of column 2 without a cell. If
      // the text to replace were missing, replace would throw and the test would fail.
      text.replace(text.find(from), from.size(), "\"width\": 2");
      const std::string h = "\"height\": 2";
      ASSERT_NE(text.find(h), std::string::npos);
    }
    EXPECT_THAT(RefusalErrors(text, "bad.json", RegisterBoardTestClasses), ::testing::Contains(::testing::HasSubstr(c.error)));
  }
}

// That the file also passes `barricade validate` is a test of the tools (tests/levels/SceneFilesTest.cpp).
TEST_F(BoardTest, ThePlacedBoardSceneLoadsAndPlays) {
  const std::string file = std::string(BARRICADE_SOURCE_DIR) + "/tests/scenes/board_placed.json";
  std::vector<std::string> errors;
  LevelLoader loader;
  auto desc = loader.ParseFile(file, errors);
  ASSERT_NE(desc, nullptr);
  // The scene gets an engine of its own instead of the fixture's, so the helpers that take an
  // engine are called with e.
  Engine e;
  LoadInto(e, *desc);
  e.Frame(kFrame60);
  Board* b = e.FindOne<Board>();
  ASSERT_NE(b, nullptr);
  EXPECT_NE(Camera::Main(e), nullptr);
  EXPECT_FALSE(b->IsDeadLocked());
  EXPECT_FALSE(b->CheckForMatches());
  for (int c = 0; c < b->width; ++c)
    for (int r = 0; r < b->height; ++r) EXPECT_NE(b->At(c, r), nullptr);

  // A scripted swipe through the camera and the pieces' colliders: [2, 0] to the right makes x x x.
  InstallPhysics(e);
  const Vec3 s = Camera::Main(e)->WorldToScreenPoint(Vec3(2.0f, 0.0f, 0.0f));
  const Vec2 start(s.x, s.y);
  const Vec2 end = start + Vec2(200.0f, 0.0f);  // screen right is world +x from straight above
  for (const PointerState& p : {PointerState{start, true, false}, PointerState{end, true, false},
                                PointerState{end, false, false}}) {
    // Press, drag and release each get a frame of their own, in this order, so the piece sees the
    // button go down at the start point and come up at the end point.
    e.SetPointer(p);
    e.Frame(kFrame60);
  }
  EXPECT_EQ(b->currentSate, GameState::wait);
  // The swap check clears the line half a second after the swipe, so the cells of the x pieces are
  // empty by now.
  RunFor(e, 0.5);
  EXPECT_EQ(b->At(0, 0), nullptr);
  EXPECT_EQ(b->At(2, 0), nullptr);
  // The y that started at [2, 0] changed places with the x at [3, 0]. It is not part of the line
  // and stays.
  EXPECT_EQ(b->At(3, 0)->Tag(), "y");
}

}  // namespace
}  // namespace bc::test
