#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/Automation.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/platform/ui/UiFixture.h"

namespace sky {

// Moves its rectangle to `to` in its first Update: a change made after the frame's layout.
class SlideOnUpdate final : public Component {
    SKY_TYPE(SlideOnUpdate)
public:
    Vec2 to{0, 0};
    void Update() override {
        if (auto* rt = GetComponent<RectTransform>()) rt->SetAnchoredPosition(to);
    }
};

SKY_REGISTER(SlideOnUpdate) {}

namespace {

TEST(AnimatorTest, BlinkTriggerPlaysTheClipOnceThenReturnsToIdle) {
    UiFixture f;
    auto* rt = f.Rect("Coins", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 80});
    auto* anim = rt->gameObject()->AddComponent<Animator>();
    anim->controller = Assets::Load<AnimatorController>("animations/Blink.controller.json");
    f.Frame();
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetTrigger("Blink");
    f.Frame(8);  // the frame that takes the trigger, then 0.12 s: the clip's peak
    EXPECT_EQ(anim->currentState(), "Blink");
    EXPECT_NEAR(rt->transform()->localScale().x, 1.25f, 0.03f);
    f.Frame(40);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(rt->transform()->localScale().x, 1.0f);
    // A trigger fired during the blink restarts it.
    anim->SetTrigger("Blink");
    f.Frame(20);
    anim->SetTrigger("Blink");
    f.Frame(1);
    EXPECT_LT(anim->stateTime(), 0.02f);
}

TEST(AnimatorTest, BooleanSwitchesStatesAndStaysWhileTrue) {
    UiFixture f;
    auto* rt = f.Rect("Reward", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 80});
    auto* anim = rt->gameObject()->AddComponent<Animator>();
    anim->controller = Assets::Load<AnimatorController>("animations/Go.controller.json");
    f.Frame(30);
    EXPECT_EQ(anim->currentState(), "Offer");
    anim->SetBool("Go", true);
    EXPECT_TRUE(anim->GetBool("Go"));
    f.Frame(100);
    EXPECT_EQ(anim->currentState(), "Celebrate");
    EXPECT_GT(anim->stateTime(), 1.5f);  // not restarted while Go stays true
    anim->SetBool("Go", false);
    f.Frame();
    EXPECT_EQ(anim->currentState(), "Offer");
    // A trigger the controller does not have is reported and changes nothing.
    LogCapture log;
    anim->SetTrigger("NoSuchParameter");
    EXPECT_TRUE(log.Contains("has no parameter NoSuchParameter"));
    f.Frame(30);
    EXPECT_EQ(anim->currentState(), "Offer");
    EXPECT_FALSE(anim->GetBool("Go"));
}

TEST(AnimatorTest, BadAnimationFilesAreReported) {
    EXPECT_THROW(AnimationClip::FromJson(R"({"curves": [{"property": "wobble", "keys": [[0, 1]]}]})", "a.json"),
                 std::runtime_error);
    EXPECT_THROW(AnimationClip::FromJson(R"({"curves": [{"property": "alpha", "keys": [[0, 1, 2]]}]})", "a.json"),
                 std::runtime_error);
    EXPECT_THROW(AnimationClip::FromJson(R"({"curves": [{"property": "alpha", "keys": [[1, 1], [0, 0]]}]})", "a.json"),
                 std::runtime_error);
    EXPECT_THROW(AnimatorController::FromJson(R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B",
                 "exitTime": 1}]})",
                                              "c.json"),
                 std::runtime_error);
}

TEST(TapCommandTest, TapsAButtonByPathOrPoint) {
    UiFixture f;
    auto* rt = f.Rect("Play", {0.5f, 0}, {0.5f, 0}, {400, 160}, {0, 200});
    rt->gameObject()->AddComponent<Image>();
    auto* b = rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    std::istringstream in;
    std::ostringstream out;
    Automation driver(in, out);
    const Json answer = driver.Execute(f.engine, Json{{"cmd", "tap"}, {"path", "Canvas/Play"}});
    EXPECT_EQ(answer.value("hit", Json()).get<std::string>(), "Canvas/Play");
    EXPECT_NEAR(answer["y"].get<float>(), 200, 0.01);
    f.Frame();
    EXPECT_EQ(clicks, 1);
    driver.Execute(f.engine, Json{{"cmd", "tap"}, {"x", 540}, {"y", 210}});
    f.Frame();
    EXPECT_EQ(clicks, 2);
    const Json missing = driver.Execute(f.engine, Json{{"cmd", "tap"}, {"path", "Canvas/Nope"}});
    EXPECT_FALSE(missing.value("ok", true));
}

// Headless, a frame ends without laying the UI out for a draw list: a tap between frames still finds a
// button where the frame's Update left it.
TEST(TapCommandTest, HeadlessTapFindsAButtonMovedDuringTheLastFrame) {
    UiFixture f;
    f.engine.AddModule(std::make_unique<RenderModule>())->drawsFrames = false;
    auto* rt = f.Rect("Play", {0.5f, 0}, {0.5f, 0}, {400, 160}, {0, 200});
    rt->gameObject()->AddComponent<Image>();
    rt->gameObject()->AddComponent<SlideOnUpdate>()->to = {0, 900};
    f.Frame();
    std::istringstream in;
    std::ostringstream out;
    Automation driver(in, out);
    const Json answer = driver.Execute(f.engine, Json{{"cmd", "tap"}, {"path", "Canvas/Play"}});
    EXPECT_NEAR(answer["y"].get<float>(), 900, 0.01);
    EXPECT_EQ(answer.value("hit", Json()).get<std::string>(), "Canvas/Play");
}

}  // namespace
}  // namespace sky
