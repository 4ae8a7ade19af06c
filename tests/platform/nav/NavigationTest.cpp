// Navigation meshes from road triangles and agents that plan along them.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"

namespace sky {
namespace {

// An L of two 20 m wide strips: 0..100 along z, then 0..100 along x at the far end, at y = 0.
void LRoad(std::vector<Vec3>& v, std::vector<uint32_t>& i) {
    v = {{-10, 0, 0}, {10, 0, 0},   {10, 0, 100},  {-10, 0, 100},  // the leg along z
         {10, 0, 80}, {100, 0, 80}, {100, 0, 100}, {10, 0, 100}};  // the foot along x
    i = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};                      // one pair wound each way
}

class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() {
        std::vector<Vec3> v;
        std::vector<uint32_t> i;
        LRoad(v, i);
        surface = engine.CreateObject("Road")->AddComponent<NavMeshSurface>();
        built = surface->Build(v, i);
        agent = engine.CreateObject("Walker")->AddComponent<NavMeshAgent>();
        agent->transform()->SetPosition({0, 0, 5});
    }
    Engine engine;
    NavMeshSurface* surface = nullptr;
    NavMeshAgent* agent = nullptr;
    bool built = false;
};

TEST_F(NavigationTest, PathAroundTheCornerHasCornersAndItsLength) {
    ASSERT_TRUE(built);
    EXPECT_GT(surface->navMesh().polygonCount(), 0);
    EXPECT_EQ(NavMeshSurface::Active(), &surface->navMesh());
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({90, 0, 90}));
    const auto& corners = agent->corners();
    ASSERT_GE(corners.size(), 2u);  // at least the inside of the bend, then the goal
    EXPECT_NEAR(corners.back().x, 90, 0.5f);
    EXPECT_NEAR(corners.back().z, 90, 0.5f);
    // Cutting the inside corner: shorter than along the centre lines, longer than the straight line.
    const float d = agent->remainingDistance();
    EXPECT_LT(d, 85.0f + 80.0f);
    EXPECT_GT(d, glm::length(Vec3(90, 0, 85)));
    // The agent follows its object: moving it shortens what is left.
    agent->transform()->SetPosition({0, 0, 60});
    EXPECT_LT(agent->remainingDistance(), d - 40);
}

TEST_F(NavigationTest, OffTheMeshPointsAreRefused) {
    ASSERT_TRUE(built);
    EXPECT_FALSE(agent->Warp({60, 0, 20}));  // the empty inside of the L
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->Warp({50, 0, 90}));
    EXPECT_EQ(agent->transform()->position(), Vec3(50, 0, 90));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({500, 0, 500}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), std::numeric_limits<float>::infinity());
}

TEST(NavigationBuild, RoadNarrowerThanTheAgentBuildsNothingAndSaysWhy) {
    Engine engine;
    LogCapture log;
    auto* s = engine.CreateObject("Ribbon")->AddComponent<NavMeshSurface>();
    s->agentRadius = 3;
    const bool ok = s->Build({{-2, 0, 0}, {2, 0, 0}, {2, 0, 50}, {-2, 0, 50}}, {0, 2, 1, 0, 3, 2});
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains("navigation mesh of Ribbon not built"));
    EXPECT_EQ(NavMeshSurface::Active(), nullptr);
    EXPECT_FALSE(s->Build({}, {}));
}

}  // namespace
}  // namespace sky
