// The layered broadphase pairs boxes whose groups meet, never asks about boxes that cannot meet,
// forgets pairs that part, and still finds every box for rays and box queries.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "platform/physics/LayeredBroadphase.h"

namespace bc {
namespace {

// Drives the broadphase directly, with a filter that counts how often it is asked. The fixture
// gives that filter to the pair cache before any box exists; the tests then add, move or destroy
// boxes one unit wide and compare the number of questions and of held pairs. The last test leaves
// pairs aside and counts the boxes a ray and a box query report.
constexpr int kZombie = 1 << 0, kWeapon = 1 << 1, kWall = 1 << 2;

/// Counts what the pair cache asks about, and accepts exactly what the masks allow.
struct CountingFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    ++asked;
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
  }
  // Mutable because the callback that raises it is const.
  mutable int asked = 0;
};

class LayeredBroadphase_ : public ::testing::Test {
 protected:
  LayeredBroadphase_() { phase.getOverlappingPairCache()->setOverlapFilterCallback(&filter); }
  btBroadphaseProxy* Box(const btVector3& centre, int group, int mask) {
    const btVector3 half(0.5f, 0.5f, 0.5f);
    return phase.createProxy(centre - half, centre + half, 0, nullptr, group, mask, nullptr);
  }
  void MoveTo(btBroadphaseProxy* p, const btVector3& centre) {
    const btVector3 half(0.5f, 0.5f, 0.5f);
    phase.setAabb(p, centre - half, centre + half, nullptr);
  }
  int Pairs() { return phase.getOverlappingPairCache()->getNumOverlappingPairs(); }

  LayeredBroadphase phase;
  CountingFilter filter;
};

TEST_F(LayeredBroadphase_, AHordeOnOneSpotIsNeverComparedWithItself) {
  // Centres run from x = 0 to 0.49 and each box is 1 wide, so all fifty overlap; only the masks
  // keep them from pairing.
  for (int i = 0; i < 50; ++i) Box(btVector3(0.01f * static_cast<float>(i), 0, 0), kZombie, kWeapon | kWall);
  EXPECT_EQ(filter.asked, 0) << "zombies do not meet zombies: their boxes are never offered";
  EXPECT_EQ(Pairs(), 0);
  Box(btVector3(0, 0, 0), kWeapon, kZombie);
  EXPECT_EQ(filter.asked, 50) << "the weapon is offered every zombie it overlaps, once";
  EXPECT_EQ(Pairs(), 50);
}

TEST_F(LayeredBroadphase_, PairsThatPartAreForgottenAndFoundAgain) {
  btBroadphaseProxy* zombie = Box(btVector3(0, 0, 0), kZombie, kWall);
  Box(btVector3(0.5f, 0, 0), kWall, kZombie);
  ASSERT_EQ(Pairs(), 1);
  MoveTo(zombie, btVector3(10, 0, 0));
  // The parted pair is checked only after this call, while the move back below must yield its pair
  // without one.
  phase.calculateOverlappingPairs(nullptr);
  EXPECT_EQ(Pairs(), 0);
  MoveTo(zombie, btVector3(0.2f, 0, 0));
  EXPECT_EQ(Pairs(), 1);
  phase.destroyProxy(zombie, nullptr);
  EXPECT_EQ(Pairs(), 0);
}

struct Collect : btBroadphaseRayCallback {
  Collect() {
    // For a ray along +x: 1/1 is 1, and BT_LARGE_FLOAT replaces a division by the zero y and z.
    m_rayDirectionInverse = btVector3(1, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    m_signs[0] = 0;
    m_signs[1] = m_signs[2] = 0;
    m_lambda_max = 100;
  }
  bool process(const btBroadphaseProxy*) override { return ++found, true; }
  int found = 0;
};

TEST_F(LayeredBroadphase_, RaysAndBoxQueriesSeeEveryTree) {
  Box(btVector3(2, 0, 0), kZombie, 0);
  Box(btVector3(4, 0, 0), kWeapon, 0);
  Box(btVector3(6, 0, 0), kWall | kZombie, 0);  // in several groups
  Collect ray;
  // Three hits also means that the box in two groups is reported once, not once per group.
  phase.rayTest(btVector3(0, 0, 0), btVector3(100, 0, 0), ray, btVector3(0, 0, 0), btVector3(0, 0, 0));
  EXPECT_EQ(ray.found, 3);
  Collect box;
  // x from 1 to 5 reaches the boxes at 2 and 4; the one at 6 starts at 5.5.
  phase.aabbTest(btVector3(1, -1, -1), btVector3(5, 1, 1), box);
  EXPECT_EQ(box.found, 2);
  btVector3 lo, hi;
  phase.getBroadphaseAabb(lo, hi);
  EXPECT_LE(lo.x(), 1.5f);
  EXPECT_GE(hi.x(), 6.5f);
}

}  // namespace
}  // namespace bc
