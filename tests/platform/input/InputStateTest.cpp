#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputState.h"

namespace sky {
namespace {

class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputState::Reset();
        InputState::BeginFrame();
    }
    void TearDown() override { InputState::Reset(); }
};

TEST_F(InputStateTest, PressShowsAsDownForOneFrameThenHeldThenUp) {
    InputState::MouseButton(0, true, {100, 200});
    InputState::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 200));

    InputState::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    InputState::MouseButton(0, false, {100, 200});
    InputState::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    InputState::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputStateTest, TapBetweenTwoFramesIsStillSeen) {
    InputState::MouseButton(0, true, {5, 5});
    InputState::MouseButton(0, false, {5, 5});
    InputState::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputStateTest, DragReportsMovementPerFrame) {
    InputState::MouseButton(0, true, {10, 10});
    InputState::BeginFrame();
    InputState::MouseMove({30, 15});
    InputState::MouseMove({40, 20});
    InputState::BeginFrame();
    EXPECT_EQ(Input::mouseDelta(), Vec2(30, 10));
    InputState::BeginFrame();
    EXPECT_EQ(Input::mouseDelta(), Vec2(0, 0));
}

TEST_F(InputStateTest, FirstTouchDrivesThePrimaryPointerOthersOnlyCount) {
    InputState::TouchDown(7, {50, 60});
    InputState::TouchDown(9, {500, 600});
    InputState::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition(), Vec2(50, 60));

    InputState::TouchMove(9, {510, 610});  // the second finger does not move the pointer
    InputState::TouchMove(7, {55, 65});
    InputState::MouseMove({999, 999});  // nor does the mouse while a finger is down
    InputState::BeginFrame();
    EXPECT_EQ(Input::mousePosition(), Vec2(55, 65));

    InputState::TouchUp(7, {55, 65});
    InputState::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 1);
    InputState::TouchUp(9, {510, 610});
    InputState::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputStateTest, KeysGamepadAndBadValues) {
    InputState::Key(KeyCode::Left, true);
    InputState::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Left));
    EXPECT_TRUE(Input::GetKey(KeyCode::Left));
    InputState::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Left));
    EXPECT_TRUE(Input::GetKey(KeyCode::Left));
    // A key pressed and released between frames reads as down and held for that frame.
    InputState::Key(KeyCode::Space, true);
    InputState::Key(KeyCode::Space, false);
    InputState::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));

    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    EXPECT_FALSE(Input::GetMouseButton(7));
    InputState::MouseButton(-1, true, {0, 0});  // ignored, no crash

    InputState::SetGamepadConnected(true);
    InputState::GamepadAxisValue(GamepadAxis::LeftX, 3.0f);
    InputState::GamepadButtonState(GamepadButton::South, true);
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 1.0f);
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    InputState::SetGamepadConnected(false);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));

    InputState::SetScreenSize(1080, 1920);
    EXPECT_EQ(Input::screenSize(), Vec2(1080, 1920));
}

}  // namespace
}  // namespace sky
