#include "platform/physics/StaticPairsBroadphase.h"

#include <algorithm>
#include <new>

namespace sky {

namespace {

// Bullet's pair maker for a tree walk: each pair of leaves met is added (the cache skips those it has) and counted.
struct AddPairs final : btDbvt::ICollide {
    explicit AddPairs(btDbvtBroadphase& b) : broadphase(b) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        broadphase.m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(a->data),
                                                   static_cast<btBroadphaseProxy*>(b->data));
        ++broadphase.m_newpairs;
    }
    btDbvtBroadphase& broadphase;
};

// The leaves a walk meets, in any order.
struct GatherLeaves final : btDbvt::ICollide {
    explicit GatherLeaves(std::vector<const btDbvtNode*>& l) : leaves(l) {}
    void Process(const btDbvtNode* leaf) override { leaves.push_back(leaf); }
    std::vector<const btDbvtNode*>& leaves;
};

}  // namespace

btBroadphasePair* StaticPairsBroadphase::Pairs::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    if (!holding_) return btHashedOverlappingPairCache::addOverlappingPair(a, b);
    held_.emplace_back(a, b);
    return nullptr;  // the tree walk does not look
}

void* StaticPairsBroadphase::Pairs::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                                          btDispatcher* dispatcher) {
    owner_.Unpaired(a);
    owner_.Unpaired(b);
    return btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
}

void StaticPairsBroadphase::Pairs::AddHeld() {
    for (const auto& [a, b] : held_)
        btHashedOverlappingPairCache::addOverlappingPair(a, b);
    held_.clear();
}

StaticPairsBroadphase::StaticPairsBroadphase() : btDbvtBroadphase(nullptr), pairs_(nullptr) {
    // Bullet made its own cache: ours replaces it, freed by Bullet as its own would be.
    m_paircache->~btOverlappingPairCache();
    btAlignedFree(m_paircache);
    void* memory = btAlignedAlloc(sizeof(Pairs), 16);
    pairs_ = new (memory) Pairs(*this);
    m_paircache = pairs_;
    m_releasepaircache = true;
}

StaticPairsBroadphase::~StaticPairsBroadphase() = default;

void StaticPairsBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                    btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage == STAGECOUNT || m_deferedcollide || !m_sets[FIXED_SET].m_root) {
        // A still object moved (it leaves the still set), or nothing still to meet: Bullet's own way.
        if (proxy->stage == STAGECOUNT) Changed();
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet's update with the still set hidden, its pairs with the moving ones held back; then, when Bullet
    // would have walked the sets (it counts the update as done), the still pairs first and the held ones after.
    btDbvtNode* still = m_sets[FIXED_SET].m_root;
    m_sets[FIXED_SET].m_root = nullptr;
    const unsigned done = m_updates_done;
    pairs_->Hold();
    btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
    pairs_->Stop();
    m_sets[FIXED_SET].m_root = still;
    if (m_updates_done != done) StillPairs(proxy);
    pairs_->AddHeld();
}

// What Bullet's walk of the still set for the proxy's new box adds and counts.
void StaticPairsBroadphase::StillPairs(btDbvtProxy* proxy) {
    const btDbvtVolume& box = proxy->leaf->volume;
    Neighbourhood& n = near_[proxy];
    if (n.generation != generation_ || !n.reach.Contain(box)) {
        n.reach = box;
        n.reach.Expand(btVector3(kNeighbourhood, kNeighbourhood, kNeighbourhood));
        n.still.clear();
        GatherLeaves gather(n.still);
        m_sets[FIXED_SET].collideTV(m_sets[FIXED_SET].m_root, n.reach, gather);
        n.paired.assign(n.still.size(), 0);
        n.generation = generation_;
    }
    int met = 0, fresh = 0;
    size_t first = 0;
    for (size_t k = 0; k < n.still.size(); ++k) {
        const btDbvtNode* leaf = n.still[k];
        if (!Intersect(leaf->volume, box)) continue;
        ++met;
        if (n.paired[k]) continue;
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (pairs_->findPair(other, proxy)) {
            n.paired[k] = 1;
            continue;
        }
        if (!pairs_->needsBroadphaseCollision(other, proxy)) continue;
        if (!fresh++) first = k;
    }
    if (fresh > 1) {
        // Their order is the walk's.
        AddPairs add(*this);
        m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, proxy->leaf, add);
        return;
    }
    if (fresh) {
        pairs_->addOverlappingPair(static_cast<btBroadphaseProxy*>(n.still[first]->data), proxy);
        n.paired[first] = 1;
    }
    m_newpairs += met;
}

void StaticPairsBroadphase::Unpaired(const btBroadphaseProxy* proxy) {
    const auto it = near_.find(proxy);
    if (it != near_.end()) std::fill(it->second.paired.begin(), it->second.paired.end(), 0);
}

void StaticPairsBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Changed();
    near_.erase(proxy);
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void StaticPairsBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Objects that stopped moving join the still set here.
    const int before = m_sets[FIXED_SET].m_leaves;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    if (m_sets[FIXED_SET].m_leaves != before) Changed();
}

void StaticPairsBroadphase::resetPool(btDispatcher* dispatcher) {
    Changed();
    near_.clear();
    btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace sky
