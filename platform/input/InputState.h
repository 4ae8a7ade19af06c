#pragma once
// The feed side of Input: the SDL front end, the automation driver and tests report events here as they
// happen, and the input module's first step of each frame turns them into what Input answers during that
// frame ("went down this frame", held, released, movement). A press and release that both arrive between
// two frames still show as a down and an up in the next frame.
//
// Pointer: the mouse (button 0 left, 1 right, 2 middle) and touches share the primary pointer. The first
// finger down drives button 0 and the pointer position; further fingers only count in touchCount.
// Positions are window pixels with the origin at the bottom-left (y up).
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace sky {

class InputState {
public:
    static constexpr int kMouseButtons = 3;

    // Mouse.
    static void MouseMove(Vec2 position);
    static void MouseButton(int button, bool down, Vec2 position);

    // Touches, by the platform's finger id.
    static void TouchDown(int64_t finger, Vec2 position);
    static void TouchMove(int64_t finger, Vec2 position);
    static void TouchUp(int64_t finger, Vec2 position);

    // Keyboard.
    static void Key(KeyCode key, bool down);

    // Gamepad.
    static void SetGamepadConnected(bool connected);
    static void GamepadAxisValue(GamepadAxis axis, float value);  // clamped to -1..1
    static void GamepadButtonState(GamepadButton button, bool down);

    // Window (or headless screen) size in pixels.
    static void SetScreenSize(int width, int height);

    // Turns the events since the previous call into this frame's state. The input module calls it first
    // in every frame; tests without an engine may call it themselves.
    static void BeginFrame();
    // Forgets everything: no buttons or keys held, no touches, no gamepad (the screen size stays).
    static void Reset();
};

}  // namespace sky
