#pragma once
// The player's input as the game reads it: the primary pointer (first touch or left mouse), keys held,
// the gamepad. The SDL backend, the automation driver and tests all feed it through InputState, so the same
// game code runs windowed, headless and under test. Screen coordinates are pixels with the origin at the
// bottom-left corner (y up), as the game's touch code expects. Input answers for the running engine
// (Engine::Current()); each engine has its own InputState.
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace sky {

enum class KeyCode : int32_t {
    None = 0,
    Left,
    Right,
    Up,
    Down,
    Space,
    Escape,
    Return,
    LeftShift,
    A,
    D,
    S,
    W,
    F1,
    R,
    P,
    Count
};

enum class GamepadAxis : int32_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton : int32_t { South, East, West, North, Start, Back, LeftShoulder, RightShoulder, Count };

class Input {
public:
    // Primary pointer.
    static bool GetMouseButtonDown(int button = 0);  // went down this frame
    static bool GetMouseButton(int button = 0);      // held
    static bool GetMouseButtonUp(int button = 0);    // released this frame
    static Vec2 mousePosition();                     // pixels, origin bottom-left
    static Vec2 mouseDelta();                        // movement this frame, pixels
    static int touchCount();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);

    static bool gamepadConnected();
    static float GetGamepadAxis(GamepadAxis axis);  // -1..1 (triggers 0..1)
    static bool GetGamepadButton(GamepadButton button);

    static Vec2 screenSize();  // pixels of the running engine's window (or headless screen)
};

}  // namespace sky
