#pragma once
// The feed side of Input: the SDL front end, the automation driver and tests report events here as they
// happen, and the input module's first step of each frame turns them into what Input answers during that
// frame ("went down this frame", held, released, movement). A press and release that both arrive between
// two frames still show as a down and an up in the next frame.
//
// Pointer: the mouse (button 0 left, 1 right, 2 middle) and touches share the primary pointer. The first
// finger down drives button 0 and the pointer position; further fingers only count in touchCount.
// Positions are window pixels with the origin at the bottom-left (y up).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace sky {

class Engine;

class InputState {
public:
    static constexpr int kMouseButtons = 3;

    // The input of one engine (made on first use): its front end, automation driver and tests feed it, and
    // Input answers from the running engine's.
    static InputState& Of(Engine& engine);

    // Everything Input answers during one frame (the screen size apart), as a recording keeps it and a
    // replay puts it back in place of what the devices gave.
    struct FrameInput {
        uint32_t buttons = 0;    // bit b: button b held; bit 3 + b: went down; bit 6 + b: went up
        uint32_t keysHeld = 0;   // bit k: KeyCode k held
        uint32_t keysDown = 0;   // bit k: KeyCode k went down
        Vec2 position{0, 0};     // pointer, pixels
        Vec2 delta{0, 0};        // pointer movement this frame, pixels
        int32_t touchCount = 0;  // fingers down
        bool gamepadConnected = false;
        std::array<float, size_t(GamepadAxis::Count)> axes{};  // -1..1
        uint32_t gamepadButtons = 0;                           // bit per GamepadButton, held
    };
    FrameInput CurrentFrame() const;
    void ReplaceFrame(const FrameInput& frame);

    // Mouse.
    void MouseMove(Vec2 position);
    void MouseButton(int button, bool down, Vec2 position);

    // Touches, by the platform's finger id.
    void TouchDown(int64_t finger, Vec2 position);
    void TouchMove(int64_t finger, Vec2 position);
    void TouchUp(int64_t finger, Vec2 position);

    // Keyboard.
    void Key(KeyCode key, bool down);

    // Gamepad.
    void SetGamepadConnected(bool connected);
    void GamepadAxisValue(GamepadAxis axis, float value);  // clamped to -1..1
    void GamepadButtonState(GamepadButton button, bool down);

    // Turns the events since the previous call into this frame's state. The input module calls it first
    // in every frame; tests that step no frames may call it themselves.
    void BeginFrame();
    // Forgets everything: no buttons or keys held, no touches, no gamepad.
    void Reset() { *this = InputState{}; }

private:
    friend class Input;
    static constexpr int kKeys = int(KeyCode::Count);

    // What the feed functions have collected since the last BeginFrame.
    struct Pending {
        std::array<bool, kMouseButtons> held{};  // current physical state
        std::array<int, kMouseButtons> downs{};  // presses since the last frame
        std::array<int, kMouseButtons> ups{};    // releases since the last frame
        std::array<bool, kKeys> keyHeld{};
        std::array<int, kKeys> keyDowns{};
        Vec2 position{0, 0};  // pixels
    };
    struct Touch {
        int64_t finger;  // the platform's id
        Vec2 position;   // pixels
    };
    // What Input answers during the current frame.
    struct FrameState {
        std::array<bool, kMouseButtons> held{};
        std::array<bool, kMouseButtons> down{};
        std::array<bool, kMouseButtons> up{};
        std::array<bool, kKeys> keyHeld{};
        std::array<bool, kKeys> keyDown{};
        Vec2 position{0, 0};  // pixels
        Vec2 delta{0, 0};     // pixels moved since the previous frame
        int touchCount = 0;
    };

    void PressPrimary(bool down);

    Pending pending_;
    FrameState frame_;
    std::vector<Touch> touches_;  // fingers down, in the order they touched
    bool mouseHeld_ = false;      // the mouse's own button 0, apart from touches
    bool gamepadConnected_ = false;
    std::array<float, size_t(GamepadAxis::Count)> axes_{};  // -1..1 (triggers 0..1)
    std::array<bool, size_t(GamepadButton::Count)> buttons_{};
};

}  // namespace sky
