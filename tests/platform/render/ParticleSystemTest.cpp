// The particle simulation as plain state: play, stop, bursts, rate, lifetime, curves, gravity, limits.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/input/InputState.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace sky::test {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiModule::Of(engine);
        RenderModule::Of(engine);
    }
    // Created inactive so the fields are set before the system first wakes.
    ParticleSystem* Make(const std::function<void(ParticleSystem&)>& setup, GameObject* parent = nullptr) {
        GameObject* o = engine.CreateObject("Effect", parent ? parent->transform() : nullptr);
        o->SetActive(false);
        auto* p = o->AddComponent<ParticleSystem>();
        setup(*p);
        o->SetActive(true);
        return p;
    }
    Engine engine;
};

TEST_F(ParticleSystemTest, BurstsFireAtTheirMomentsAndRateEmitsOverTime) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.rateOverTime = 0;
        s.startLifetime = {10, 10};
        s.bursts = {{0, 12, 1, 0}, {0.5f, 5, 3, 0.1f}};
    });
    engine.RunFrames(1);
    EXPECT_EQ(p->particleCount(), 12);  // the burst at 0 fires on the first frame
    engine.RunSeconds(1);
    EXPECT_EQ(p->particleCount(), 12 + 15);

    ParticleSystem* steady = Make([](ParticleSystem& s) {
        s.rateOverTime = 30;
        s.startLifetime = {100, 100};
    });
    engine.RunSeconds(2);
    EXPECT_NEAR(steady->particleCount(), 60, 1);
}

// Where a burst's particles are after a moment, in a fresh engine with the game seeded `seed`.
std::vector<float> BurstAfterAMoment(uint64_t seed) {
    Random::InitState(seed);
    Engine engine;
    RenderModule::Of(engine);
    GameObject* o = engine.CreateObject("Effect");
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->rateOverTime = 0;
    p->startSpeed = {1, 10};
    p->bursts = {{0, 5, 1, 0}};
    o->SetActive(true);
    const Random::State game = Random::GetState();
    engine.RunFrames(10);
    EXPECT_EQ(Random::GetState(), game) << "the effect drew from the game's generator";
    std::vector<float> xs;
    for (const auto& particle : p->particles())
        xs.push_back(glm::length(particle.position));
    return xs;
}

TEST(ParticleSeeds, OneSeedShowsOneEffectAndAnotherSeedAnother) {
    const std::vector<float> first = BurstAfterAMoment(1), again = BurstAfterAMoment(1), other = BurstAfterAMoment(2);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLiveParticlesDieOut) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.rateOverTime = 50;
        s.startLifetime = {0.5f, 0.5f};
    });
    engine.RunSeconds(1);
    EXPECT_TRUE(p->isPlaying());
    const int before = p->particleCount();
    EXPECT_GT(before, 0);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    engine.RunFrames(1);
    EXPECT_LE(p->particleCount(), before);
    engine.RunSeconds(0.6);
    EXPECT_EQ(p->particleCount(), 0);
    p->Play();
    engine.RunSeconds(0.2);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_GT(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, OneShotStopsItselfAfterItsLastParticle) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.looping = false;
        s.duration = 0.5f;
        s.rateOverTime = 20;
        s.startLifetime = {0.3f, 0.3f};
    });
    engine.RunSeconds(0.6);
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());  // its particles still live
    engine.RunSeconds(0.5);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayOnAwakeOffWaitsAndPlayReachesChildSystems) {
    ParticleSystem* parent = Make([](ParticleSystem& s) { s.playOnAwake = false; });
    ParticleSystem* child = Make([](ParticleSystem& s) { s.playOnAwake = false; }, parent->gameObject());
    engine.RunSeconds(0.5);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_EQ(parent->particleCount() + child->particleCount(), 0);
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.maxParticles = 25;
        s.rateOverTime = 0;
        s.startLifetime = {10, 10};
    });
    p->Emit(100);
    EXPECT_EQ(p->particleCount(), 25);
}

TEST_F(ParticleSystemTest, ParticlesMoveFallAndChangeOverTheirLife) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.rateOverTime = 0;
        s.startSpeed = {0, 0};
        s.startLifetime = {2, 2};
        s.startSize = {2, 2};
        s.gravityModifier = 1;
        s.simulationSpace = ParticleSpace::World;
        s.shape = ParticleShape::Box;
        s.shapeBox = {0, 0, 0};
        s.startColor = {1, 0.5f, 0, 1};
        s.colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
        s.sizeOverLifetime = {{0, 1}, {1, 0}};
    });
    p->transform()->SetPosition({0, 10, 0});
    p->Emit(1);
    engine.RunSeconds(1);
    ASSERT_EQ(p->particleCount(), 1);
    const auto& q = p->particles()[0];
    // Half its life: half the fade, half the size, and about g t^2 / 2 below the emitter.
    EXPECT_NEAR(p->DrawColor(q).a, 0.5f, 0.02f);
    EXPECT_NEAR(p->DrawColor(q).g, 0.5f, 1e-4f);
    EXPECT_NEAR(p->DrawSize(q), 1.0f, 0.02f);
    EXPECT_NEAR(p->DrawPosition(q).y, 10 - 0.5f * 9.81f, 0.2f);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitter) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.rateOverTime = 0;
        s.startSpeed = {0, 0};
        s.startLifetime = {5, 5};
        s.shape = ParticleShape::Box;
        s.shapeBox = {0, 0, 0};
    });
    p->Emit(1);
    p->transform()->SetPosition({5, 0, 0});
    engine.RunFrames(1);
    EXPECT_NEAR(p->DrawPosition(p->particles()[0]).x, 5, 1e-4f);
}

TEST_F(ParticleSystemTest, UiEmittersSitOnTheirRectangleInCanvasUnits) {
    engine.SetScreenSize(540, 960);  // half the 1080x1920 reference: half a pixel per canvas unit
    GameObject* canvas = engine.CreateObject("Canvas");
    auto* crt = canvas->AddComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 1};
    crt->sizeDelta = {0, 0};
    canvas->AddComponent<Canvas>();
    ParticleSystem* p = Make(
        [](ParticleSystem& s) {
            s.uiSpace = true;
            s.rateOverTime = 0;
            s.startSpeed = {0, 0};
            s.startSize = {40, 40};
            s.startLifetime = {5, 5};
            s.shape = ParticleShape::Box;
            s.shapeBox = {0, 0, 0};
        },
        canvas);
    p->gameObject()->AddComponent<RectTransform>()->SetAnchoredPosition({100, -200});
    engine.RunFrames(1);
    p->Emit(1);
    const auto& q = p->particles().at(0);
    EXPECT_NEAR(p->DrawPosition(q).x, 270 + 50, 0.01f);
    EXPECT_NEAR(p->DrawPosition(q).y, 480 - 100, 0.01f);
    EXPECT_NEAR(p->DrawSize(q), 20, 0.01f);
}

TEST_F(ParticleSystemTest, TheRenderModuleBatchesLiveParticles) {
    Make([](ParticleSystem& s) {
        s.rateOverTime = 0;
        s.bursts = {{0, 7, 1, 0}};
        s.startLifetime = {5, 5};
    });
    Make([](ParticleSystem& s) {
        s.rateOverTime = 0;
        s.uiSpace = true;
        s.bursts = {{0, 3, 1, 0}};
        s.startLifetime = {5, 5};
    });
    engine.RunFrames(2);
    const FrameData& f = RenderModule::Of(engine).frame();
    ASSERT_EQ(f.particleBatches.size(), 2u);
    EXPECT_EQ(f.particleBatches[0].count + f.particleBatches[1].count, 10u);
    EXPECT_EQ(f.particles.size(), 10u);
    EXPECT_NE(f.particleBatches[0].ui, f.particleBatches[1].ui);
}

}  // namespace
}  // namespace sky::test
