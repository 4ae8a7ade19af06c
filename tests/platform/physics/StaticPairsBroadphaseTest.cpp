// The broadphase's shortcut for moving bodies against the still world must leave Bullet's pairs, in Bullet's
// order, with Bullet's count, step after step: boxes driving and jumping among crowded still boxes (several new
// pairs in one step, in Bullet's walk order), a filter turning some pairs away, still boxes removed, added and
// moved by code.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/StaticPairsBroadphase.h"

namespace sky {
namespace {

// Turns away the pairs whose ids add up to a multiple of five.
struct SomePairs final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return (a->m_uniqueId + b->m_uniqueId) % 5 != 0;
    }
};

std::vector<std::pair<int, int>> PairsOf(btBroadphaseInterface& b) {
    std::vector<std::pair<int, int>> out;
    btBroadphasePairArray& pairs = b.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
    return out;
}

TEST(StaticPairsBroadphase, KeepsBulletsPairsInOrderStepByStep) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase bullet;
    StaticPairsBroadphase ours;
    SomePairs filter;
    bullet.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    ours.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    std::vector<btBroadphaseProxy*> bulletProxies, ourProxies;
    auto make = [&](const btVector3& lo, const btVector3& hi) {
        bulletProxies.push_back(bullet.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
        ourProxies.push_back(ours.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
    };
    auto move = [&](size_t i, const btVector3& lo, const btVector3& hi) {
        bullet.setAabb(bulletProxies[i], lo, hi, &dispatcher);
        ours.setAabb(ourProxies[i], lo, hi, &dispatcher);
    };

    std::mt19937 rng(9);
    std::uniform_real_distribution<float> across(-60, 60), size(0.5f, 12), unit(-1, 1);
    auto stillBox = [&](btVector3& lo, btVector3& hi) {
        lo = btVector3(across(rng), unit(rng), across(rng));
        hi = lo + btVector3(size(rng), size(rng) * 0.3f, size(rng));
    };
    constexpr size_t kMovers = 8;
    std::vector<btVector3> at(kMovers);
    const btVector3 half(0.9f, 0.6f, 1.7f);
    for (size_t i = 0; i < kMovers; ++i) {
        at[i] = btVector3(across(rng), 0, across(rng));
        make(at[i] - half, at[i] + half);
    }
    for (int i = 0; i < 300; ++i) {
        btVector3 lo, hi;
        stillBox(lo, hi);
        make(lo, hi);
    }
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        for (size_t i = 0; i < kMovers; ++i) {
            // Driving, or now and then a jump across the field into the crowd.
            if ((step + int(i) * 37) % 97 == 0) at[i] = btVector3(across(rng), 0, across(rng));
            else at[i] += btVector3(unit(rng), unit(rng) * 0.05f, unit(rng)) * 1.2f;
            move(i, at[i] - half, at[i] + half);
        }
        if (step % 100 == 50) {  // a still box a mover meets goes
            const auto pairs = PairsOf(bullet);
            for (size_t j = kMovers; j < bulletProxies.size(); ++j) {
                const int id = bulletProxies[j]->m_uniqueId;
                const bool met = std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) {
                    return (p.first == id && p.second <= int(kMovers)) || (p.second == id && p.first <= int(kMovers));
                });
                if (!met) continue;
                bullet.destroyProxy(bulletProxies[j], &dispatcher);
                ours.destroyProxy(ourProxies[j], &dispatcher);
                bulletProxies.erase(bulletProxies.begin() + std::ptrdiff_t(j));
                ourProxies.erase(ourProxies.begin() + std::ptrdiff_t(j));
                break;
            }
        }
        if (step % 100 == 90) {  // another comes
            btVector3 lo, hi;
            stillBox(lo, hi);
            make(lo, hi);
        }
        if (step % 150 == 75) {  // a still box moved by code
            btVector3 lo, hi;
            stillBox(lo, hi);
            move(kMovers + 3, lo, hi);
        }
        ASSERT_EQ(ours.m_newpairs, bullet.m_newpairs);
        bullet.calculateOverlappingPairs(&dispatcher);
        ours.calculateOverlappingPairs(&dispatcher);
        ASSERT_EQ(PairsOf(ours), PairsOf(bullet));
    }
    EXPECT_GT(PairsOf(ours).size(), 20u);
    for (size_t i = 0; i < bulletProxies.size(); ++i) {
        bullet.destroyProxy(bulletProxies[i], &dispatcher);
        ours.destroyProxy(ourProxies[i], &dispatcher);
    }
}

}  // namespace
}  // namespace sky
