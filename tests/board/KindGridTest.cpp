// The kind grid against a plain trial-swap search on random boards.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/KindGrid.h"

namespace bc::test {
namespace {

/// The deadlock test as the rules state it: swap a non-empty cell with its +column and +row
/// neighbour on the grid itself, scan the whole grid for a line, swap back.
class PlainGrid {
 public:
  PlainGrid(int w, int h) : w_(w), h_(h), cells_(static_cast<std::size_t>(w * h), -1) {}
  int& At(int c, int r) { return cells_[static_cast<std::size_t>(c * h_ + r)]; }

  bool HasLine() {
    for (int c = 0; c < w_; ++c)
      for (int r = 0; r < h_; ++r) {
        const int k = At(c, r);
        if (k < 0) continue;
        if (c < w_ - 2 && At(c + 1, r) == k && At(c + 2, r) == k) return true;
        if (r < h_ - 2 && At(c, r + 1) == k && At(c, r + 2) == k) return true;
      }
    return false;
  }
  bool TrialSwap(int c, int r, int c2, int r2) {
    std::swap(At(c, r), At(c2, r2));
    const bool line = HasLine();
    std::swap(At(c, r), At(c2, r2));
    return line;
  }
  bool IsDeadLocked() {
    for (int c = 0; c < w_; ++c)
      for (int r = 0; r < h_; ++r) {
        if (At(c, r) < 0) continue;
        if (c < w_ - 1 && TrialSwap(c, r, c + 1, r)) return false;
        if (r < h_ - 1 && TrialSwap(c, r, c, r + 1)) return false;
      }
    return true;
  }

 private:
  int w_, h_;
  std::vector<int> cells_;
};

TEST(KindGrid, AgreesWithThePlainTrialSwapSearchOnRandomBoards) {
  std::mt19937 rng(7);
  int deadlocked = 0, open = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const int w = 1 + static_cast<int>(rng() % 9), h = 1 + static_cast<int>(rng() % 9);
    const int kinds = 2 + static_cast<int>(rng() % 5);
    const bool withHoles = rng() % 3 == 0;
    KindGrid fast(w, h);
    PlainGrid plain(w, h);
    for (int c = 0; c < w; ++c)
      for (int r = 0; r < h; ++r) {
        int k = static_cast<int>(rng() % static_cast<unsigned>(kinds));
        if (withHoles && rng() % 6 == 0) k = -1;
        fast.Set(c, r, static_cast<std::int16_t>(k));
        plain.At(c, r) = k;
      }
    const bool expected = plain.IsDeadLocked();
    ASSERT_EQ(!fast.HasPossibleMove(), expected) << "trial " << trial << ", " << w << " x " << h;
    ASSERT_EQ(fast.HasLine(), plain.HasLine()) << "trial " << trial;
    (expected ? deadlocked : open)++;
  }
  // Both answers must have been exercised for the comparison to mean anything.
  EXPECT_GT(deadlocked, 1000);
  EXPECT_GT(open, 1000);
}

TEST(KindGrid, AnEmptyOrZeroSizedGridIsDeadLocked) {
  EXPECT_FALSE(KindGrid(0, 0).HasPossibleMove());
  EXPECT_FALSE(KindGrid(0, 5).HasPossibleMove());
  EXPECT_FALSE(KindGrid(4, 4).HasPossibleMove());
}

}  // namespace
}  // namespace bc::test
