/*
 * Keeps collision boxes in Bullet bounding-volume trees, chosen by collision group, and feeds
 * candidate pairs to Bullet's pair cache. Creating a box, or moving it out of its stored volume,
 * searches the trees its mask names plus the mixed tree and offers each overlap found. Pairs are
 * only added on those paths; calculateOverlappingPairs later drops the ones whose stored volumes
 * have separated. Ray and box queries walk all the trees. Finding and dropping pairs both go by
 * the stored volumes, not the exact boxes, and must stay consistent in that.
 */
#include "platform/physics/LayeredBroadphase.h"

#include <bit>
#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace bc {

namespace {

/// A box is stored this much larger than it is, so small moves do not touch the tree (Bullet's
/// own tree broadphase uses the same margin).
constexpr btScalar kMargin = 0.05f;

// Passes each leaf reached to Bullet's callback. Leaves hold the enlarged boxes, so the callback
// may get a proxy whose exact box is missed. Its return value is not used, so it cannot end the
// walk early.
struct LeafVisitor : btDbvt::ICollide {
  explicit LeafVisitor(btBroadphaseAabbCallback& callback) : callback_(callback) {}
  void Process(const btDbvtNode* leaf) override { callback_.process(static_cast<btBroadphaseProxy*>(leaf->data)); }

 private:
  btBroadphaseAabbCallback& callback_;
};

}  // namespace

struct LayeredBroadphase::Proxy : btBroadphaseProxy {
  using btBroadphaseProxy::btBroadphaseProxy;
  // The leaf leads from proxy to tree node and the node's data leads back. The tree index is kept
  // because a leaf must be updated and removed in the tree that holds it.
  btDbvtNode* leaf = nullptr;
  int tree = 0;
};

namespace {

/// Offers every box a moving box overlaps to the pair cache, which applies the overlap filter.
template <typename ProxyT>
struct PairOffer : btDbvt::ICollide {
  PairOffer(btOverlappingPairCache& pairs, ProxyT& self) : pairs_(pairs), self_(self) {}
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<ProxyT*>(leaf->data);
    // The box is already in its tree when the search runs, so it can meet itself. Offering a pair
    // the cache already holds does not add a second one.
    if (other != &self_) pairs_.addOverlappingPair(&self_, other);
  }

 private:
  btOverlappingPairCache& pairs_;
  ProxyT& self_;
};

/// Pairs whose stored boxes no longer overlap.
template <typename ProxyT>
struct StalePairs : btOverlapCallback {
  bool processOverlap(btBroadphasePair& pair) override {
    const auto* a = static_cast<const ProxyT*>(pair.m_pProxy0);
    const auto* b = static_cast<const ProxyT*>(pair.m_pProxy1);
    // Returning true makes the cache remove the pair. The exact boxes would be wrong here: a pair
    // could be dropped while both boxes remain inside their stored volumes, and setAabb would then
    // return early and not offer it again when they touch.
    return !Intersect(a->leaf->volume, b->leaf->volume);
  }
};

}  // namespace

LayeredBroadphase::LayeredBroadphase() : pairs_(std::make_unique<btHashedOverlappingPairCache>()) {}

LayeredBroadphase::~LayeredBroadphase() {
  // Proxies still in the trees (their objects never left the world) go with the broadphase.
  struct DeleteProxy : btDbvt::ICollide {
    // Only the proxies are deleted here; the nodes belong to the trees. The cast to Proxy matters
    // because btBroadphaseProxy has no virtual destructor.
    void Process(const btDbvtNode* leaf) override { delete static_cast<Proxy*>(leaf->data); }
  } deleteProxy;
  for (btDbvt& tree : trees_)
    if (tree.m_root) btDbvt::enumLeaves(tree.m_root, deleteProxy);
}

// Group 4 has one bit set, bit 2, and goes to tree 2. Group 6 has two bits and group 0 has none,
// so both go to the mixed tree. The unsigned cast lets bit 31 count like the others.
int LayeredBroadphase::TreeOf(int group) {
  const auto bits = static_cast<std::uint32_t>(group);
  return std::popcount(bits) == 1 ? std::countr_zero(bits) : kMixedTree;
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* userPtr,
                                                  int group, int mask, btDispatcher*) {
  auto* proxy = new Proxy(aabbMin, aabbMax, userPtr, group, mask);
  // The pair cache identifies and hashes proxies by this id, so it must differ between proxies;
  // the first one gets 1.
  proxy->m_uniqueId = ++nextId_;
  proxy->tree = TreeOf(group);
  // Stored at its exact size; the margin is first added when setAabb moves the box out of this
  // volume.
  proxy->leaf = trees_[static_cast<std::size_t>(proxy->tree)].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
  FindPairs(*proxy);
  return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  auto* proxy = static_cast<Proxy*>(base);
  trees_[static_cast<std::size_t>(proxy->tree)].remove(proxy->leaf);
  // The cached pairs point at the proxy, so they must go before it is deleted.
  pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  delete proxy;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher*) {
  auto* proxy = static_cast<Proxy*>(base);
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  // Still inside its stored box: nothing new can overlap it.
  if (!trees_[static_cast<std::size_t>(proxy->tree)].update(proxy->leaf, box, kMargin)) return;
  FindPairs(*proxy);
}

// The search looks only at this proxy's mask. Whether the other box also accepts this one is left
// to the pair cache's filter, which matters most for the mixed tree, searched whatever the mask
// says.
void LayeredBroadphase::FindPairs(Proxy& proxy) {
  PairOffer<Proxy> offer(*pairs_, proxy);
  const auto mask = static_cast<std::uint32_t>(proxy.m_collisionFilterMask);
  for (int t = 0; t < kGroupBits; ++t) {
    btDbvt& tree = trees_[static_cast<std::size_t>(t)];
    if ((mask & (1u << t)) && tree.m_root) tree.collideTV(tree.m_root, proxy.leaf->volume, offer);
  }
  btDbvt& mixed = trees_[kMixedTree];
  if (mixed.m_root) mixed.collideTV(mixed.m_root, proxy.leaf->volume, offer);
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
  // The node stack is a member so its storage is reused between rays; one ray test must therefore
  // finish before another starts on the same broadphase.
  LeafVisitor visit(callback);
  for (btDbvt& tree : trees_)
    if (tree.m_root)
      tree.rayTestInternal(tree.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse, callback.m_signs,
                           callback.m_lambda_max, aabbMin, aabbMax, rayStack_, visit);
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  LeafVisitor visit(callback);
  const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (btDbvt& tree : trees_)
    if (tree.m_root) tree.collideTV(tree.m_root, box, visit);
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // One pass re-inserts a single leaf per tree, spreading the rebalancing over many steps.
  for (btDbvt& tree : trees_)
    if (tree.m_root) tree.optimizeIncremental(1);
  StalePairs<Proxy> stale;
  pairs_->processAllOverlappingPairs(&stale, dispatcher);
}

btOverlappingPairCache* LayeredBroadphase::getOverlappingPairCache() { return pairs_.get(); }
const btOverlappingPairCache* LayeredBroadphase::getOverlappingPairCache() const { return pairs_.get(); }

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  // Without this flag the empty box at the origin would be merged in: a lone box from 5 to 6 would
  // report 0 to 6. With no boxes at all, the result is that zero box.
  bool any = false;
  for (const btDbvt& tree : trees_) {
    if (!tree.m_root) continue;
    if (any) Merge(bounds, tree.m_root->volume, bounds);
    else bounds = tree.m_root->volume;
    any = true;
  }
  aabbMin = bounds.Mins();
  aabbMax = bounds.Maxs();
}

}  // namespace bc
