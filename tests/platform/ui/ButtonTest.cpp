#include <gtest/gtest.h>

#include "platform/core/DataError.h"
#include "platform/core/Register.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "tests/platform/ui/UiFixture.h"

namespace sky {

// A component with operations for authored bindings to call.
class ClickCounter final : public Component {
    SKY_TYPE(ClickCounter)
public:
    int hits = 0;
    int added = 0;
    std::string lastObject;
    void Hit() { ++hits; }
    void Add(int n) { added += n; }
    void Remember(Ref<GameObject> o) { lastObject = o ? o->name : "none"; }
};

SKY_REGISTER(ClickCounter) {
    t.Field("hits", &ClickCounter::hits);
    t.Method("Hit", &ClickCounter::Hit);
    t.Method("Add", &ClickCounter::Add);
    t.Method("Remember", &ClickCounter::Remember);
}

namespace {

class ButtonTest : public ::testing::Test {
protected:
    UiFixture f;
    Button* MakeButton(const std::string& name, Vec2 center, Vec2 size, RectTransform* parent = nullptr) {
        auto* rt = f.Rect(name, {0, 0}, {0, 0}, size, center, parent);
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<Button>();
    }
};

TEST_F(ButtonTest, TapInsideClicksOutsideDoesNot) {
    Button* b = MakeButton("Play", {540, 300}, {400, 160});
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    f.Frame();
    f.Tap({540 + 190, 300 - 70});  // inside, near the corner
    EXPECT_EQ(clicks, 1);
    f.Tap({540 + 210, 300});  // just outside
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonScreenTest, HitTestingFollowsTheScreenSize) {
    // The same button on a half-size screen sits at half the pixels.
    UiFixture small(540, 960);
    auto* rt = small.Rect("Play", {0, 0}, {0, 0}, {400, 160}, {540, 300});
    rt->gameObject()->AddComponent<Image>();
    auto* b = rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    small.Frame();
    small.Tap({540 + 190, 300});  // where it would be on the full-size screen: outside now
    EXPECT_EQ(clicks, 0);
    small.Tap({270 + 95, 150 - 35});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ListenersRunInOrderAndRemoveAllClearsThem) {
    Button* b = MakeButton("B", {540, 960}, {200, 200});
    std::string order;
    b->AddListener([&] { order += "a"; });
    b->AddListener([&] { order += "b"; });
    EXPECT_EQ(b->listenerCount(), 2);
    b->Press();
    EXPECT_EQ(order, "ab");
    b->RemoveAllListeners();
    b->Press();
    EXPECT_EQ(order, "ab");
    // A listener may rewire its own button while it runs.
    b->AddListener([&] {
        order += "c";
        b->RemoveAllListeners();
        b->AddListener([&] { order += "d"; });
    });
    b->Press();
    b->Press();
    EXPECT_EQ(order, "abcd");
}

TEST_F(ButtonTest, NotInteractableIgnoresTapsShowsDisabledAndSwallowsThem) {
    Button* under = MakeButton("Under", {540, 960}, {600, 600});
    Button* over = MakeButton("Over", {540, 960}, {200, 200});
    int underClicks = 0, overClicks = 0;
    under->AddListener([&] { ++underClicks; });
    over->AddListener([&] { ++overClicks; });
    over->interactable = false;
    f.Frame();
    f.Tap({540, 960});
    EXPECT_EQ(overClicks, 0);
    EXPECT_EQ(underClicks, 0);  // the disabled button on top still takes the tap
    EXPECT_FLOAT_EQ(over->GetComponent<Image>()->drawColor().a, over->disabledColor.a);
    over->interactable = true;
    f.Tap({540, 960});
    EXPECT_EQ(overClicks, 1);
    f.Tap({540 + 250, 960});  // only the big one there
    EXPECT_EQ(underClicks, 1);
}

TEST_F(ButtonTest, PressedLookWhileHeldAndReleaseOutsideCancels) {
    Button* b = MakeButton("B", {540, 960}, {200, 200});
    b->pressedScale = 0.9f;
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    f.Frame();
    InputState::Of(f.engine).MouseButton(0, true, {540, 960});
    f.Frame();
    EXPECT_TRUE(b->pressed());
    EXPECT_FLOAT_EQ(b->GetComponent<Image>()->drawColor().r, b->pressedColor.r);
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 0.9f);
    InputState::Of(f.engine).MouseMove({900, 100});
    f.Frame();
    InputState::Of(f.engine).MouseButton(0, false, {900, 100});
    f.Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->pressed());
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(b->GetComponent<Image>()->drawColor().r, 1.0f);
}

TEST_F(ButtonTest, InactiveAndClippedButtonsAreNotHit) {
    auto* view = f.Rect("View", {0, 0}, {0, 0}, {400, 400}, {540, 960});
    view->gameObject()->AddComponent<RectMask>();
    // Half inside the view, half below it.
    Button* b = MakeButton("Cell", {200, 0}, {200, 200}, view);
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    f.Frame();
    f.Tap({540, 960 - 200 - 50});  // the cell's part below the view: clipped
    EXPECT_EQ(clicks, 0);
    f.Tap({540, 960 - 200 + 50});
    EXPECT_EQ(clicks, 1);
    b->gameObject()->SetActive(false);
    f.Tap({540, 960 - 200 + 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.ui->Raycast({540, 960 - 200 + 50}), nullptr);
}

TEST_F(ButtonTest, CanvasGroupsFadeBlockAndLetThrough) {
    Button* under = MakeButton("Under", {540, 960}, {600, 600});
    auto* view = f.Rect("View", {0, 0}, {1, 1}, {0, 0});
    auto* group = view->gameObject()->AddComponent<CanvasGroup>();
    Button* over = MakeButton("Over", {540, 960}, {200, 200}, view);
    int underClicks = 0, overClicks = 0;
    under->AddListener([&] { ++underClicks; });
    over->AddListener([&] { ++overClicks; });

    group->alpha = 0.5f;
    f.Frame();
    EXPECT_FLOAT_EQ(f.ui->drawList().vertices.back().color.a, 0.5f);

    group->interactable = false;  // the view's button shows disabled and takes no taps
    f.Tap({540, 960});
    EXPECT_EQ(overClicks, 0);
    EXPECT_EQ(underClicks, 0);
    EXPECT_FLOAT_EQ(over->GetComponent<Image>()->drawColor().a, over->disabledColor.a);

    group->blocksRaycasts = false;  // now taps fall through to what lies under the view
    f.Tap({540, 960});
    EXPECT_EQ(underClicks, 1);
    group->interactable = group->blocksRaycasts = true;
    f.Tap({540, 960});
    EXPECT_EQ(overClicks, 1);
}

const char* kBoundScene = R"({
  "name": "Bindings",
  "objects": [
    {"name": "Managers", "components": [{"type": "ClickCounter"}]},
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Next", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 120]},
        {"type": "Image"},
        {"type": "Button", "onClick": [
          {"target": "Managers", "component": "ClickCounter", "method": "Hit"},
          {"target": "Managers", "component": "ClickCounter", "method": "Add", "args": [5]},
          {"target": "Managers", "component": "ClickCounter", "method": "Remember", "args": ["Canvas/Panel"]}
        ]}
      ]},
      {"name": "Panel", "active": false, "components": [{"type": "RectTransform"}]}
    ]}
  ]
})";

TEST(ButtonBindingTest, AuthoredBindingsCallRegisteredOperationsBeforeListeners) {
    Engine engine;
    engine.SetScreenSize(1080, 1920);
    engine.AddModule(std::make_unique<InputModule>());
    engine.AddModule(std::make_unique<UiModule>());
    engine.LoadSceneFromJson(Json::parse(kBoundScene), "scenes/Bindings.json");
    auto* counter = GameObject::Find("Managers")->GetComponent<ClickCounter>();
    auto* button = GameObject::Find("Canvas/Next")->GetComponent<Button>();
    int hitsSeenByListener = -1;
    button->AddListener([&] { hitsSeenByListener = counter->hits; });
    engine.RunFrames(1);
    InputState::Of(engine).MouseButton(0, true, {540, 960});
    InputState::Of(engine).MouseButton(0, false, {540, 960});
    engine.RunFrames(1);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(counter->added, 5);
    EXPECT_EQ(counter->lastObject, "Panel");  // a hidden panel to open is found by its path
    EXPECT_EQ(hitsSeenByListener, 1);
    button->RemoveAllListeners();  // authored bindings stay
    button->Press();
    EXPECT_EQ(counter->hits, 2);
}

struct BadBinding {
    const char* binding;
    const char* field;
};

class BadBindingTest : public ::testing::TestWithParam<BadBinding> {};

TEST_P(BadBindingTest, IsADataErrorAtLoadNamingTheBinding) {
    Engine engine;
    std::string scene = R"({"name": "Bad", "objects": [
        {"name": "Managers", "components": [{"type": "ClickCounter"}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
          {"name": "B", "components": [{"type": "Image"}, {"type": "Button", "onClick": [)" +
                        std::string(GetParam().binding) + "]}]}]}]}";
    try {
        engine.LoadSceneFromJson(Json::parse(scene), "scenes/Bad.json");
        FAIL() << "loaded";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file, "scenes/Bad.json");
        EXPECT_EQ(e.objectPath, "Canvas/B");
        EXPECT_EQ(e.field, GetParam().field);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBindingTest,
    ::testing::Values(
        BadBinding{R"({"target": "Managers", "component": "ClickCounter", "method": "Nope"})", "onClick[0].method"},
        BadBinding{R"({"target": "Managers", "component": "NoSuchType", "method": "Hit"})", "onClick[0].component"},
        BadBinding{R"({"target": "Canvas", "component": "ClickCounter", "method": "Hit"})", "onClick[0].component"},
        BadBinding{R"({"target": "Managers", "component": "ClickCounter", "method": "Add"})", "onClick[0].args"},
        BadBinding{R"({"target": null, "component": "ClickCounter", "method": "Hit"})", "onClick[0].target"}));

}  // namespace
}  // namespace sky
