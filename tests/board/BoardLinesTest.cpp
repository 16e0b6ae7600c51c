// The line rule on small pictures of kinds: which cells form a line, which lines pass through a
// cell, and how many triples a grid holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board/BoardLines.h"

namespace bc::board_lines {
// GoogleTest finds this through the namespace of Cell, so it has to stay in bc::board_lines; a
// failed comparison then shows cells as [column, row].
void PrintTo(const Cell& cell, std::ostream* out) { *out << "[" << cell.column << ", " << cell.row << "]"; }
}  // namespace bc::board_lines

namespace bc::test {
namespace {

using board_lines::Cell;
using board_lines::kAcross;
using board_lines::kAlong;
using board_lines::Step;

/// A grid of kinds drawn as letters, top row first; '.' is an empty cell.
class Picture {
 public:
  explicit Picture(std::vector<std::string> rows) : rows_(std::move(rows)) {}
  // The first row sets the width, so the rows of a picture must be equally long. An empty picture
  // gives 0 without touching rows_[0].
  int Width() const { return rows_.empty() ? 0 : static_cast<int>(rows_[0].size()); }
  int Height() const { return static_cast<int>(rows_.size()); }
  // Row 0 is the bottom of the picture while rows_ starts at the top, so the index is flipped:
  // with a height of 2, row 0 reads rows_[1]. There is no bounds check, so the column and row must
  // lie inside the grid.
  char At(int column, int row) const {
    return rows_[static_cast<std::size_t>(Height() - 1 - row)][static_cast<std::size_t>(column)];
  }
  // Tells holes apart from kinds: three '.' are equal letters, yet must not count as a line.
  static bool IsEmpty(char kind) { return kind == '.'; }

 private:
  std::vector<std::string> rows_;
};

// Stops the build at this line if Picture no longer satisfies GridOfKinds.
static_assert(board_lines::GridOfKinds<Picture>);

/// Names each case of a table after its `name`.
constexpr auto kCaseName = [](const auto& testInfo) { return std::string(testInfo.param.name); };

// One question to the rule: do the three cells that start at `from` and go on by `step` form a
// line?
struct LineCase {
  const char* name;
  std::vector<std::string> picture;
  Cell from;
  Step step;
  bool line;
};

// Inside the tests this name hides the function of the same name, which is why the call below is
// qualified with board_lines.
class IsLine : public ::testing::TestWithParam<LineCase> {};

// `from` is the first cell of the triple, not its middle: in "xxxx", {1, 0} stands for columns 1
// to 3.
TEST_P(IsLine, JudgesTheThreeCellsFromACell) {
  const LineCase& t = GetParam();
  EXPECT_EQ(board_lines::IsLine(Picture(t.picture), t.from.column, t.from.row, t.step), t.line);
}

// The edge cases sit on both sides of the limit. In the picture five wide, a start at column 2
// ends on column 4, the last one, and holds; in "xxx" a start at column 1 would need column 3 and
// fails. Starts at -1 must give false as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsLine,
    ::testing::Values(
        LineCase{"AcrossTheBottomRow", {"...", "xxx"}, {0, 0}, kAcross, true},
        LineCase{"AlongTheFirstColumn", {"x.", "x.", "x."}, {0, 0}, kAlong, true},
        LineCase{"AcrossTheTopRowAtTheRightEdge", {"..yyy", "xxyxy"}, {2, 1}, kAcross, true},
        LineCase{"AlongTheLastColumnToTheTop", {".y", ".y", ".y", "xx"}, {1, 1}, kAlong, true},
        LineCase{"RunningOffTheRightEdge", {"xxx"}, {1, 0}, kAcross, false},
        LineCase{"RunningOffTheTop", {"x", "x", "x"}, {0, 1}, kAlong, false},
        LineCase{"StartingLeftOfTheGrid", {"xxx"}, {-1, 0}, kAcross, false},
        LineCase{"StartingBelowTheGrid", {"x", "x", "x"}, {0, -1}, kAlong, false},
        LineCase{"AcrossIsNotAlong", {"xxx"}, {0, 0}, kAlong, false},
        LineCase{"TwoOfAKindAndAnother", {"xxy"}, {0, 0}, kAcross, false},
        LineCase{"AnotherKindFirst", {"yxx"}, {0, 0}, kAcross, false},
        LineCase{"AnEmptyCellBetween", {"x.x"}, {0, 0}, kAcross, false},
        LineCase{"ThreeEmptyCells", {"..."}, {0, 0}, kAcross, false},
        LineCase{"TheSecondTripleOfAFour", {"xxxx"}, {1, 0}, kAcross, true},
        LineCase{"TheMiddleTripleOfAFive", {"xxxxx"}, {1, 0}, kAcross, true},
        LineCase{"TheArmOfACross", {".x.", "xxx", ".x."}, {1, 0}, kAlong, true}),
    kCaseName);

// An empty `cells` means that no run of three or more passes through the cell.
struct ThroughCase {
  const char* name;
  std::vector<std::string> picture;
  Cell through;
  std::vector<Cell> cells;  ///< in the order they are added
};

class LinesThrough : public ::testing::TestWithParam<ThroughCase> {};

// Comparing vectors makes order and repeats part of the rule: the line across comes first, from
// left to right, then the one along, from the bottom up, wherever in the line the given cell lies.
TEST_P(LinesThrough, AddTheWholeLinesAcrossThenAlong) {
  const ThroughCase& t = GetParam();
  std::vector<Cell> cells;
  board_lines::AddLinesThrough(Picture(t.picture), t.through.column, t.through.row, cells);
  EXPECT_EQ(cells, t.cells);
}

// A cell on two lines is listed twice: the middle of the cross gives six entries with {1, 1} in
// both halves, and the corner of the L repeats {0, 0}. The search does not spread from the cells
// it finds, so the cross's arm at {0, 1} yields only the three across.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesThrough,
    ::testing::Values(
        ThroughCase{"ALoneCell", {"xyx"}, {1, 0}, {}},
        ThroughCase{"TwoOfAKind", {"xxy"}, {0, 0}, {}},
        ThroughCase{"AnEmptyCell", {"x.x", "xxx"}, {1, 1}, {}},
        ThroughCase{"ACellOutsideTheGrid", {"xxx"}, {3, 0}, {}},
        ThroughCase{"ThreeFromTheMiddle", {"yxxxy"}, {2, 0}, {{1, 0}, {2, 0}, {3, 0}}},
        ThroughCase{"FourFromTheEnd", {"xxxx"}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        ThroughCase{"FiveAlongFromTheBottom", {"x", "x", "x", "x", "x"}, {0, 0},
                    {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        ThroughCase{"AGapEndsTheRun", {"xx.xx"}, {1, 0}, {}},
        ThroughCase{"AnotherKindEndsTheRun", {"xxxyx"}, {4, 0}, {}},
        ThroughCase{"AlongTheTopEdge", {"yxxx", "xyyy"}, {1, 1}, {{1, 1}, {2, 1}, {3, 1}}},
        ThroughCase{"ACrossAtItsMiddle", {".x.", "xxx", ".x."}, {1, 1},
                    {{0, 1}, {1, 1}, {2, 1}, {1, 0}, {1, 1}, {1, 2}}},
        ThroughCase{"ACornerOfAnL", {"x..", "x..", "xxx"}, {0, 0}, {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {0, 1}, {0, 2}}},
        ThroughCase{"AnArmOfACrossSeesOnlyItsOwnLine", {".x.", "xxx", ".x."}, {0, 1}, {{0, 1}, {1, 1}, {2, 1}}}),
    kCaseName);

// `triples` counts pairs of a start cell and a direction, so overlapping triples in one run count
// separately.
struct CountCase {
  const char* name;
  std::vector<std::string> picture;
  int triples;
};

class Triples : public ::testing::TestWithParam<CountCase> {};

// HasLine is checked on the same grid, so the two functions cannot disagree about whether a line
// exists.
TEST_P(Triples, AreCountedOncePerStartAndDirection) {
  const CountCase& t = GetParam();
  const Picture grid(t.picture);
  EXPECT_EQ(board_lines::CountTriples(grid), t.triples);
  EXPECT_EQ(board_lines::HasLine(grid), t.triples > 0);
}

// A run of n cells holds n - 2 triples: four give 2 and five give 3. The full square has one per
// row and one per column, 3 + 3 = 6. In "xxxyyy" the starts at columns 1 and 2 mix kinds, which
// leaves 2.
INSTANTIATE_TEST_SUITE_P(Cases, Triples,
                         ::testing::Values(CountCase{"NoGrid", {}, 0},
                                           CountCase{"AllEmpty", {"...", "...", "..."}, 0},
                                           CountCase{"NoLine", {"xyx", "yxy", "xyx"}, 0},
                                           CountCase{"OneAcross", {"xxx"}, 1},
                                           CountCase{"OneAlong", {"x", "x", "x"}, 1},
                                           CountCase{"AFour", {"xxxx"}, 2},
                                           CountCase{"AFive", {"xxxxx"}, 3},
                                           CountCase{"ACross", {".x.", "xxx", ".x."}, 2},
                                           CountCase{"AFullSquare", {"xxx", "xxx", "xxx"}, 6},
                                           CountCase{"HolesBreakLines", {"x.x", ".x.", "x.x"}, 0},
                                           CountCase{"TwoKindsSideBySide", {"xxxyyy"}, 2}),
                         kCaseName);

}  // namespace
}  // namespace bc::test
