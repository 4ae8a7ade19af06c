#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"

namespace sky {
namespace {

class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override { InputState::Of(engine).BeginFrame(); }
    Engine engine;  // the input belongs to it; Input answers for it
};

TEST_F(InputStateTest, PressShowsAsDownForOneFrameThenHeldThenUp) {
    InputState::Of(engine).MouseButton(0, true, {100, 200});
    InputState::Of(engine).BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 200));

    InputState::Of(engine).BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    InputState::Of(engine).MouseButton(0, false, {100, 200});
    InputState::Of(engine).BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    InputState::Of(engine).BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputStateTest, TapBetweenTwoFramesIsStillSeen) {
    InputState::Of(engine).MouseButton(0, true, {5, 5});
    InputState::Of(engine).MouseButton(0, false, {5, 5});
    InputState::Of(engine).BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputStateTest, DragReportsMovementPerFrame) {
    InputState::Of(engine).MouseButton(0, true, {10, 10});
    InputState::Of(engine).BeginFrame();
    InputState::Of(engine).MouseMove({30, 15});
    InputState::Of(engine).MouseMove({40, 20});
    InputState::Of(engine).BeginFrame();
    EXPECT_EQ(Input::mouseDelta(), Vec2(30, 10));
    InputState::Of(engine).BeginFrame();
    EXPECT_EQ(Input::mouseDelta(), Vec2(0, 0));
}

TEST_F(InputStateTest, FirstTouchDrivesThePrimaryPointerOthersOnlyCount) {
    InputState::Of(engine).TouchDown(7, {50, 60});
    InputState::Of(engine).TouchDown(9, {500, 600});
    InputState::Of(engine).BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition(), Vec2(50, 60));

    InputState::Of(engine).TouchMove(9, {510, 610});  // the second finger does not move the pointer
    InputState::Of(engine).TouchMove(7, {55, 65});
    InputState::Of(engine).MouseMove({999, 999});  // nor does the mouse while a finger is down
    InputState::Of(engine).BeginFrame();
    EXPECT_EQ(Input::mousePosition(), Vec2(55, 65));

    InputState::Of(engine).TouchUp(7, {55, 65});
    InputState::Of(engine).BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 1);
    InputState::Of(engine).TouchUp(9, {510, 610});
    InputState::Of(engine).BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputStateTest, KeysGamepadAndBadValues) {
    InputState::Of(engine).Key(KeyCode::Left, true);
    InputState::Of(engine).BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Left));
    EXPECT_TRUE(Input::GetKey(KeyCode::Left));
    InputState::Of(engine).BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Left));
    EXPECT_TRUE(Input::GetKey(KeyCode::Left));
    // A key pressed and released between frames reads as down and held for that frame.
    InputState::Of(engine).Key(KeyCode::Space, true);
    InputState::Of(engine).Key(KeyCode::Space, false);
    InputState::Of(engine).BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));

    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    EXPECT_FALSE(Input::GetMouseButton(7));
    InputState::Of(engine).MouseButton(-1, true, {0, 0});  // ignored, no crash

    InputState::Of(engine).SetGamepadConnected(true);
    InputState::Of(engine).GamepadAxisValue(GamepadAxis::LeftX, 3.0f);
    InputState::Of(engine).GamepadButtonState(GamepadButton::South, true);
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 1.0f);
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    InputState::Of(engine).SetGamepadConnected(false);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));

    engine.SetScreenSize(1080, 1920);
    EXPECT_EQ(Input::screenSize(), Vec2(1080, 1920));
}

}  // namespace
}  // namespace sky
