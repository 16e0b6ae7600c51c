#pragma once
#include <array>
#include <memory>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

class btHashedOverlappingPairCache;

namespace bc {

/// A broadphase with one bounding-volume tree per collision group bit. A box that moves asks only
/// the trees of the groups its mask names, so boxes on layers that never meet (zombies among
/// zombies) are never compared. The pair cache, the narrowphase and the solver stay Bullet's.
class LayeredBroadphase : public btBroadphaseInterface {
 public:
  LayeredBroadphase();
  ~LayeredBroadphase() override;
  LayeredBroadphase(const LayeredBroadphase&) = delete;
  LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override;
  const btOverlappingPairCache* getOverlappingPairCache() const override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

 private:
  /// One tree per group bit, and one more for boxes in several groups (met by every box).
  static constexpr int kGroupBits = 32;
  static constexpr int kMixedTree = kGroupBits;
  struct Proxy;
  static int TreeOf(int group);
  void FindPairs(Proxy& proxy);

  std::array<btDbvt, kGroupBits + 1> trees_;
  std::unique_ptr<btHashedOverlappingPairCache> pairs_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
  int nextId_ = 0;
};

}  // namespace bc
