#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

namespace sky {
namespace {

constexpr double kFrame = 0.01;  // 100 frames a second: 10 ms steps land exactly on whole milliseconds

class TweenTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* piece = engine.CreateObject("Piece");
    Transform& t = *piece->transform();
};

TEST_F(TweenTest, MoveReachesItsEndValueAtDelayPlusDuration) {
    t.SetLocalPosition({0, 100, 0});
    int starts = 0, completes = 0;
    Tweens::LocalMoveY(t, -20, 0.8f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++starts; }).OnComplete([&] {
        ++completes;
    });

    engine.RunFrames(49, kFrame);  // 0.49 s: still waiting
    EXPECT_EQ(starts, 0);
    EXPECT_FLOAT_EQ(t.localPosition().y, 100);
    engine.RunFrames(41, kFrame);  // 0.90 s: halfway
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(t.localPosition().y, 40, 0.01);
    engine.RunFrames(39, kFrame);  // 1.29 s: not yet there
    EXPECT_EQ(completes, 0);
    EXPECT_GT(t.localPosition().y, -20);
    engine.RunFrames(1, kFrame);  // 1.30 s: exactly the end
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(t.localPosition().y, -20);
    EXPECT_EQ(Tweens::count(), 0);
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheDelayEnds) {
    Tweens::LocalMoveX(t, 10, 0.1f).SetDelay(0.1f).SetEase(Ease::Linear);
    t.SetLocalPosition({5, 0, 0});  // moved before the tween starts
    engine.RunFrames(15, kFrame);
    EXPECT_NEAR(t.localPosition().x, 7.5, 0.01);
}

TEST_F(TweenTest, RotateTakesTheShorterWay) {
    t.SetLocalEulerAngles({0, 0, 350});
    Tweens::LocalRotate(t, {0, 0, 10}, 1).SetEase(Ease::Linear);
    engine.RunFrames(50, kFrame);
    // Halfway along the 20 degree path through 0, not the 340 degree one through 180.
    const float z = t.localEulerAngles().z;
    EXPECT_TRUE(z < 0.1f || z > 359.9f) << z;
    engine.RunFrames(50, kFrame);
    EXPECT_NEAR(t.localEulerAngles().z, 10, 0.01);
}

TEST_F(TweenTest, EasingShapesTheWayButNotTheEnds) {
    std::vector<float> seen;
    Tweens::Value(0, 1, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::InQuad);
    engine.RunFrames(100, kFrame);
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_NEAR(seen[49], 0.25, 0.01);  // t = 0.5 on a quadratic curve
    EXPECT_FLOAT_EQ(seen.back(), 1);
}

TEST_F(TweenTest, GameTimeTweensStandStillAtTimeScaleZeroRealTimeOnesDoNot) {
    float scaled = 0, real = 0;
    Tweens::Value(0, 1, 0.5f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tweens::Value(0, 1, 0.5f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUnscaled();
    engine.time().timeScale = 0;
    engine.RunFrames(50, kFrame);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(real, 1);
}

TEST_F(TweenTest, DestroyingTheObjectEndsItsTweensQuietly) {
    int completes = 0;
    Tweens::LocalMoveY(t, 50, 0.5f).OnComplete([&] { ++completes; });
    engine.RunFrames(10, kFrame);
    engine.Destroy(piece);
    engine.RunFrames(60, kFrame);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Tweens::count(), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    int completes = 0;
    Tweens::LocalScale(t, {2, 2, 2}, 5).SetDelay(1).OnComplete([&] { ++completes; });
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(Tweens::Kill(t, true), 1);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(t.localScale().x, 2);
}

TEST_F(TweenTest, LongDurationsBeyondSixtyFiveSecondsStillEndOnTime) {
    float v = 0;
    Tweens::Value(0, 100, 100, [&](float x) { v = x; }).SetEase(Ease::Linear);
    engine.RunFrames(5000, 0.01);  // 50 s
    EXPECT_NEAR(v, 50, 0.1);
    engine.RunFrames(5000, 0.01);
    EXPECT_FLOAT_EQ(v, 100);
}

TEST_F(TweenTest, CallbacksMayStartFurtherTweens) {
    float second = 0;
    Tweens::Value(0, 1, 0.1f, [](float) {}).OnComplete([&] {
        Tweens::Value(0, 1, 0.1f, [&](float v) { second = v; }).SetEase(Ease::Linear);
    });
    engine.RunFrames(30, kFrame);
    EXPECT_FLOAT_EQ(second, 1);
}

}  // namespace
}  // namespace sky
