#pragma once
// Bullet's tree broadphase with a shortcut for moving bodies against the still world (physics internals). Every
// step each car's box moves out of its fattened box, and Bullet walks its tree of still objects (the road's many
// trigger volumes, the road, its walls) for every still object the box meets, to add their pairs: pairs that
// nearly always exist already. This broadphase keeps, per moving object, the still objects near it (found with one
// walk of the tree, again once the box leaves that neighbourhood or a still object comes or goes) and looks only at
// those. The pairs are the same, made in the same order: when more than one pair would be new, Bullet's own walk
// adds them, in its order; a single new pair has no order to keep. Pairs with other moving objects are held back
// while Bullet's step adds them, and added after the still ones, as Bullet orders them. The count of pairs met,
// which sets how many pairs Bullet's clean-up looks at, is Bullet's.
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace sky {

class StaticPairsBroadphase final : public btDbvtBroadphase {
public:
    StaticPairsBroadphase();
    ~StaticPairsBroadphase() override;

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;

    // Metres the neighbourhood reaches past a moving object's box.
    static constexpr float kNeighbourhood = 3;

private:
    // Bullet's pair cache, which can hold back the pairs it is asked to add and add them later, in order.
    class Pairs final : public btHashedOverlappingPairCache {
    public:
        explicit Pairs(StaticPairsBroadphase& owner) : owner_(owner) {}
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
        void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
        void Hold() { holding_ = true; }
        void Stop() { holding_ = false; }
        void AddHeld();  // the pairs held back, in the order they came

    private:
        StaticPairsBroadphase& owner_;
        bool holding_ = false;
        std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> held_;
    };
    struct Neighbourhood {
        btDbvtVolume reach;                    // the box the still objects were gathered for
        std::vector<const btDbvtNode*> still;  // the still set's leaves that meet it
        std::vector<char> paired;              // per leaf there: its pair with the moving object is known to exist
        unsigned generation = 0;               // of the still set, then
    };
    void StillPairs(btDbvtProxy* proxy);
    void Unpaired(const btBroadphaseProxy* proxy);  // a pair of the proxy's went: what it knew of its pairs is void
    void Changed() { ++generation_; }

    Pairs* pairs_;  // the cache Bullet's broadphase was given (it releases it)
    std::unordered_map<const btBroadphaseProxy*, Neighbourhood> near_;
    unsigned generation_ = 1;  // grows whenever the still set gains or loses a leaf
};

}  // namespace sky
