#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "tests/platform/core/Probe.h"

namespace sky::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// Records (what, frame, real time) as a sequence reaches each point.
struct Mark {
    std::string what;
    int64_t frame;
    double realTime;
};
std::vector<Mark> marks;
void Note(const std::string& what) { marks.push_back({what, Time::frameCount(), Time::unscaledTimeAsDouble()}); }

// The start countdown's shape: real-time waits of 0.1, 1.1, 1.1, 1.1 and 0.22 seconds.
Coroutine Countdown() {
    co_await WaitForSecondsRealtime(0.1f);
    Note("3");
    co_await WaitForSecondsRealtime(1.1f);
    Note("2");
    co_await WaitForSecondsRealtime(1.1f);
    Note("1");
    co_await WaitForSecondsRealtime(1.1f);
    Note("GO");
    co_await WaitForSecondsRealtime(0.22f);
    Note("release");
}

Coroutine ScaledWait(float s) {
    co_await WaitForSeconds(s);
    Note("scaled");
}

class CoroutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        marks.clear();
        Journal().clear();
        owner = engine.CreateObject("Owner")->AddComponent<Probe>();
    }
    const Mark* Find(const std::string& what) {
        for (auto& m : marks)
            if (m.what == what) return &m;
        return nullptr;
    }
    Engine engine;
    Probe* owner = nullptr;
};

TEST(CoroutineChains, ChainedRealTimeWaitsAddUpExactlyAtAnyFrameRate) {
    // At 60 frames per second every wait ends on a frame; at 45 none after the first does, so a chain that
    // restarted from the frame that noticed each end would lose part of a frame per wait (two frames in all).
    for (double frame : {1.0 / 60, 1.0 / 45}) {
        SCOPED_TRACE(frame);
        marks.clear();
        Engine engine;
        engine.CreateObject("Owner")->AddComponent<Probe>()->StartCoroutine(Countdown());
        engine.RunSeconds(4, frame);
        ASSERT_EQ(marks.size(), 5u);
        // Each step shows in the first frame at or after its written moment.
        const double due[] = {0.1, 1.2, 2.3, 3.4, 3.62};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(marks[i].frame, int64_t(std::ceil(due[i] / frame - 1e-6))) << marks[i].what;
    }
}

TEST_F(CoroutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    engine.time().timeScale = 0;
    owner->StartCoroutine(Countdown());
    owner->StartCoroutine(ScaledWait(0.5f));
    engine.RunSeconds(4);
    EXPECT_NE(Find("release"), nullptr);
    EXPECT_EQ(Find("scaled"), nullptr);
    EXPECT_EQ(Time::time(), 0.0f);
    engine.time().timeScale = 1;
    engine.RunSeconds(0.55);
    EXPECT_NE(Find("scaled"), nullptr);
}

TEST_F(CoroutineTest, FrameTimeCapHoldsForScaledTimeAndNonFiniteTimesStopTheClock) {
    // A huge time scale runs at most the cap's worth of physics steps a frame.
    for (float scale : {1e7f, std::numeric_limits<float>::max()}) {
        engine.time().timeScale = scale;
        const double fixedBefore = engine.time().fixedTime;
        engine.Frame(kFrame);
        EXPECT_FLOAT_EQ(Time::deltaTime(), engine.time().maximumDeltaTime) << scale;
        EXPECT_LE(engine.time().fixedTime - fixedBefore, engine.time().maximumDeltaTime + engine.time().fixedDeltaTime)
            << scale;  // at most one step carried over from the frame before
    }
    // A non-finite frame time or scale advances nothing and leaves no NaN behind.
    const double timeBefore = engine.time().time;
    engine.time().timeScale = 1;
    engine.Frame(std::nan(""));
    engine.Frame(INFINITY);
    engine.time().timeScale = std::nanf("");
    engine.Frame(kFrame);
    EXPECT_EQ(engine.time().time, timeBefore);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FALSE(std::isnan(Time::smoothDeltaTime()));
    EXPECT_THROW(Time::SetTimeScale(INFINITY), std::invalid_argument);
    EXPECT_THROW(Time::SetFixedDeltaTime(std::nanf("")), std::invalid_argument);
}

Coroutine EndOfFrameThenNext() {
    Note("begin");
    co_await WaitForEndOfFrame();
    Note("end-of-frame");
    co_await NextFrame();
    Note("next-frame");
}

TEST_F(CoroutineTest, EndOfFrameWaitResumesAfterLateStepsInTheSameFrame) {
    engine.Frame(kFrame);
    // Start from inside a frame, as a component would: the end-of-frame point is in this frame.
    engine.AtEndOfFrame([] { Note("callback"); });
    owner->StartCoroutine(EndOfFrameThenNext());
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    ASSERT_GE(marks.size(), 4u);
    EXPECT_EQ(marks[0].what, "begin");
    const Mark* eof = Find("end-of-frame");
    const Mark* cb = Find("callback");
    ASSERT_TRUE(eof && cb);
    EXPECT_EQ(eof->frame, 2);
    EXPECT_EQ(cb->frame, 2);
    EXPECT_LT(eof - &marks[0], cb - &marks[0]) << "sequences first, then end-of-frame callbacks";
    EXPECT_EQ(Find("next-frame")->frame, 3);
}

Coroutine Child() {
    Note("child-start");
    co_await WaitForSeconds(0.25f);
    Note("child-end");
}
Coroutine Parent() {
    Note("parent-start");
    co_await Child();
    Note("parent-end");
}

TEST_F(CoroutineTest, NestedSequenceRunsToItsEndFirst) {
    owner->StartCoroutine(Parent());
    EXPECT_EQ(marks.size(), 2u) << "runs at once up to the first wait";
    engine.RunSeconds(0.5);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[2].what, "child-end");
    EXPECT_EQ(marks[3].what, "parent-end");
    EXPECT_EQ(marks[2].frame, marks[3].frame);
    EXPECT_EQ(engine.coroutines().pending(), 0u);
}

TEST_F(CoroutineTest, StopOneStopAllAndDeactivation) {
    CoroutineId a = owner->StartCoroutine(ScaledWait(0.1f));
    owner->StartCoroutine(Countdown());
    owner->StopCoroutine(a);
    engine.RunSeconds(0.2);
    EXPECT_EQ(Find("scaled"), nullptr);
    EXPECT_NE(Find("3"), nullptr);
    owner->StopAllCoroutines();
    engine.RunSeconds(1.5);
    EXPECT_EQ(Find("2"), nullptr);

    owner->StartCoroutine(ScaledWait(0.1f));
    owner->gameObject()->SetActive(false);
    engine.RunSeconds(0.5);
    EXPECT_EQ(Find("scaled"), nullptr) << "deactivating an object stops its sequences";
    EXPECT_EQ(engine.coroutines().pending(), 0u);
}

TEST_F(CoroutineTest, DelayedInvocationRunsInGameTime) {
    owner->Invoke("Bump", 1.0f);
    EXPECT_TRUE(owner->IsInvoking("Bump"));
    engine.RunSeconds(0.9);
    EXPECT_EQ(owner->counter, 0);
    engine.time().timeScale = 0;
    engine.RunSeconds(2);
    EXPECT_EQ(owner->counter, 0) << "stands still at time scale 0";
    engine.time().timeScale = 1;
    engine.RunSeconds(0.2);
    EXPECT_EQ(owner->counter, 1);
    EXPECT_FALSE(owner->IsInvoking("Bump"));

    owner->Invoke("Bump", 0.5f);
    owner->CancelInvoke();
    engine.RunSeconds(1);
    EXPECT_EQ(owner->counter, 1);
}

}  // namespace
}  // namespace sky::test
