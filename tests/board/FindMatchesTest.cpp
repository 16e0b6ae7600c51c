// Which pieces a scan marks: lines across and along, longer lines, shapes and row bombs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "BoardFixture.h"

namespace bc::test {
namespace {

// Loads small boards drawn as text, runs the match scan on them and compares the marks left on the
// pieces with the picture a case expects. Row bombs are put on the loaded pieces before ScanBoard
// runs, because the scan spreads marks from them. Pictures list the top row first while the board
// counts rows from the bottom, so the helpers turn the row index over. Two more tests check the
// delay between a request and its scan, and that a moving piece counts in its new cell before it
// has got there.
struct ScanCase {
  const char* name;
  std::vector<std::string> pieces;  ///< top row first
  std::vector<std::string> marked;  ///< '*' where the scan must mark; '#' a row bomb that must be marked
  std::vector<std::string> bombs = {};  ///< '#' where a piece is a row bomb (defaults: from `marked`)
};

class Scans : public BoardTest, public ::testing::WithParamInterface<ScanCase> {
 protected:
  /// Row bombs are drawn as '#' in the marked picture, or as '#' in their own picture.
  void PlaceRowBombs(const ScanCase& s) {
    const auto& picture = s.bombs.empty() ? s.marked : s.bombs;
    const int h = static_cast<int>(picture.size());
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < static_cast<int>(picture[0].size()); ++c)
        if (picture[static_cast<std::size_t>(h - 1 - r)][static_cast<std::size_t>(c)] == '#')
          DotAt(c, r)->isRowBomb = true;
  }
  std::vector<std::string> MarkedPicture() const {
    std::vector<std::string> out;
    // From the top board row down, so that the lines come out in the order of the pictures.
    for (int r = board().height - 1; r >= 0; --r) {
      std::string line;
      for (int c = 0; c < board().width; ++c) {
        const Dot* d = DotAt(c, r);
        // The null test comes first, as an empty cell has no flags to read. An unmarked row bomb
        // is drawn '.' like other unmarked pieces.
        line += !d ? ' ' : d->isMatched ? (d->isRowBomb ? '#' : '*') : '.';
      }
      out.push_back(line);
    }
    return out;
  }
};

TEST_P(Scans, MarkExactlyThePiecesInLines) {
  const ScanCase& s = GetParam();
  Load(Placed(s.pieces));
  PlaceRowBombs(s);
  finder().ScanBoard();
  std::vector<std::string> expected = s.marked;
  // MarkedPicture draws a marked bomb as '#', so the expected '*' has to change there: "*****"
  // with a bomb at column 2 becomes "**#**". A bomb expected to stay unmarked keeps its '.'.
  if (!s.bombs.empty())
    for (std::size_t r = 0; r < expected.size(); ++r)
      for (std::size_t c = 0; c < expected[r].size(); ++c)
        if (s.bombs[r][c] == '#' && expected[r][c] == '*') expected[r][c] = '#';
  // In `pieces` a '.' is an empty cell, which MarkedPicture draws as a space: for "xx.xx" the
  // expected "....." becomes ".. ..".
  for (std::size_t r = 0; r < expected.size(); ++r)
    for (std::size_t c = 0; c < expected[r].size(); ++c)
      if (s.pieces[r][c] == '.') expected[r][c] = ' ';
  EXPECT_EQ(MarkedPicture(), expected);

  // Every marked piece is listed once; a second scan changes nothing.
  const auto listed = finder().currentMatches;
  std::set<SceneObject*> unique;
  for (const auto& m : listed) unique.insert(m.Get());
  EXPECT_EQ(unique.size(), listed.size());
  int marked = 0;
  for (const auto& line : expected) marked += static_cast<int>(std::count_if(line.begin(), line.end(), [](char ch) {
                                        return ch == '*' || ch == '#';
                                      }));
  // The L case marks 5 pieces, not 6: its corner belongs to both lines but may be listed once
  // only.
  EXPECT_EQ(static_cast<int>(listed.size()), marked);
  finder().ScanBoard();
  EXPECT_EQ(finder().currentMatches, listed);
  EXPECT_EQ(MarkedPicture(), expected);
}

// A bomb spreads marks over its row only when it is in a line itself. The one in the middle of the
// column of x marks its row of four, and with the two other x that makes 6. The bomb on a z in the
// last case is in no line and adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, Scans,
    ::testing::Values(
        ScanCase{"three at the first columns", {"yzxy", "xxxz"}, {"....", "***."}},
        ScanCase{"two at the edge are no line", {"yzxy", "zyxx"}, {"....", "...."}},
        ScanCase{"three along", {"xz", "xy", "xz"}, {"*.", "*.", "*."}},
        ScanCase{"four across", {"zyzyz", "xxxxy"}, {".....", "****."}},
        ScanCase{"an L", {"xyz", "xzy", "xxx"}, {"*..", "*..", "***"}},
        ScanCase{"a T", {"yxz", "zxy", "xxx"}, {".*.", ".*.", "***"}},
        ScanCase{"an empty cell breaks a line", {"yzyzy", "xx.xx"}, {".....", "....."}},
        ScanCase{"another kind breaks a line", {"yzyzy", "xxyxx"}, {".....", "....."}},
        ScanCase{"a row bomb across marks its row", {"xyzxy", "yzxyz", "zxxxy"},
                 {".....", ".....", "*****"}, {".....", ".....", "..#.."}},
        ScanCase{"a row bomb at a line's end marks its row", {"xyzxy", "zxxxy"},
                 {".....", "*****"}, {".....", ".#..."}},
        ScanCase{"a row bomb along marks its own row", {"xyzy", "xzyz", "xyzy"},
                 {"*...", "****", "*..."}, {"....", "#...", "...."}},
        ScanCase{"three row bombs along mark three rows", {"xyzy", "xzyz", "xyzy"},
                 {"****", "****", "****"}, {"#...", "#...", "#..."}},
        ScanCase{"a row bomb outside a line does nothing", {"yzyz", "xxxz"},
                 {"....", "***."}, {".#..", "...."}}),
    [](const auto& testInfo) {
      // gtest takes only letters, digits and underscores in these names, so "a line's end" becomes
      // "a_line_s_end". Two case names must not become equal this way.
      std::string n = testInfo.param.name;
      for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(BoardTest, AScanRunsTwoTenthsOfASecondAfterItsRequest) {
  Load(Placed({"yzxy", "xxxz"}));
  finder().FindAllMatches();
  // Stops one frame short of the delay, so the next frame is the one that must run the scan.
  RunFor(*engine, 0.2 - kFrame60);
  EXPECT_FALSE(DotAt(0, 0)->isMatched);
  engine->Frame(kFrame60);
  EXPECT_TRUE(DotAt(0, 0)->isMatched);
  EXPECT_TRUE(DotAt(2, 0)->isMatched);
}

TEST_F(BoardTest, AScanJudgesPiecesByTheCellsTheGridGivesThem) {
  Load(Placed({"yzxy", "xxzx"}));
  // The x at [3, 0] is on its way to [2, 0]: it takes the cell in its first glide frame.
  Dot* moving = DotAt(3, 0);
  Dot* other = DotAt(2, 0);
  // Both pieces change column, so the bottom row goes from x x z x to x x x z and no cell is
  // claimed twice.
  moving->column = 2;
  other->column = 3;
  engine->Frame(kFrame60);
  finder().ScanBoard();
  EXPECT_TRUE(moving->isMatched);
  EXPECT_FALSE(other->isMatched);
  // Rounded to a column this position would still give 3, so a scan going by positions would miss
  // the line.
  EXPECT_LT(moving->GetTransform().Position().x, 3.0f);
  EXPECT_GT(moving->GetTransform().Position().x, 2.5f);  // still far from its cell
}

}  // namespace
}  // namespace bc::test
