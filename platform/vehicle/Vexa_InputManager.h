#pragma once
// Reads the player's controls into the shared Vexa_Inputs record. Three modes: keyboard, on-screen touch
// (drag to steer with the primary pointer, as on a phone; the mouse acts as a finger) and gamepad. It is an
// engine module (it tracks the drag from the first step of every frame) and lives as long as the engine, so a
// scene reload keeps the mode and any automation override. The game may adjust the touch-mode values with
// SetTouchRule (brake zones turn steering into braking).
#include <functional>
#include <optional>

#include "platform/core/EngineModule.h"
#include "platform/vehicle/Vexa_Inputs.h"

namespace sky {

class Engine;

class Vexa_InputManager final : public EngineModule {
public:
    enum class Mode : int32_t { Keyboard, Touch, Gamepad };

    // What the on-screen touch controls give this frame, before the game's rule.
    struct TouchControls {
        float throttle = 0;  // 0..1
        float brake = 0;     // 0..1
        float steer = 0;     // -1..1, from the drag
        float boost = 0;     // 0..1
    };
    // Fills `out` (the shared record) from the touch values; the default copies throttle, brake, steer, boost.
    using TouchRule =
        std::function<void(Vexa_Inputs& out, const TouchControls& touch, bool isSpecialBreakControlActive)>;

    // The running engine's manager, added to it when missing.
    static Vexa_InputManager& Instance();
    static Vexa_InputManager& Ensure(Engine& engine);

    // Refreshes and returns the shared record.
    static Vexa_Inputs& GetInputs(bool isSpecialBreakControlActive);

    void BeginFrame() override;

    Mode mode = Mode::Touch;
    float keyboardSteerRate = 4;    // keyboard steering moves toward full lock at this rate, 1/s
    float touchSteerSpan = 0.25f;   // a drag of this fraction of the screen width is full lock
    bool touchAutoThrottle = true;  // touch mode drives forward by itself (the finger only steers)
    float gamepadDeadZone = 0.12f;  // stick values below this read as 0

    // Automation and bots: while set, GetInputs returns these values whatever the mode.
    std::optional<Vexa_Inputs> overrideInputs;
    void SetTouchRule(TouchRule rule) { touchRule_ = std::move(rule); }

    const Vexa_Inputs& inputs() const { return inputs_; }
    const TouchControls& touch() const { return touch_; }

private:
    void ReadKeyboard(float dt);
    void ReadGamepad();
    void ReadTouch(float dt);

    Vexa_Inputs inputs_;
    TouchControls touch_;
    TouchRule touchRule_;
    float keyboardSteer_ = 0;
    bool dragging_ = false;
    float dragStartX_ = 0;
    float dragStartSteer_ = 0;
};

}  // namespace sky
