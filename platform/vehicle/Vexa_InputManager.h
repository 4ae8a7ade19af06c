#pragma once
// The player's controls: reads the keyboard, the on-screen touch controls (drag to steer with the primary
// pointer, as on a phone; the mouse acts as a finger) and the gamepad once per frame, and gives the selected
// mode's values as the shared Vexa_Inputs record. It is an engine module (it reads the devices in the first
// step of every frame) and lives as long as the engine, so a scene reload keeps the mode and whoever drives the
// player's car. The game may adjust the touch-mode values with SetTouchRule (brake zones turn steering into
// braking).
//
// It is the player's car's input source unless automation or a bot takes the car over (SetPlayerDriver).
#include <functional>
#include <memory>

#include "platform/core/EngineModule.h"
#include "platform/vehicle/Vexa_InputSource.h"
#include "platform/vehicle/Vexa_Inputs.h"

namespace sky {

class Engine;

class Vexa_InputManager final : public EngineModule, public Vexa_InputSource {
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

    // Refreshes the shared record from this frame's controls in the selected mode and returns it.
    static Vexa_Inputs& GetInputs(bool isSpecialBreakControlActive);

    void BeginFrame() override;
    // As the player's car's source: the controls, with the car's brake-zone flag.
    Vexa_Inputs ReadInputs(Vexa_CarController& car, float dt) override;

    // Who drives the player's car: these controls, or a source that took them over (null gives them back).
    void SetPlayerDriver(std::shared_ptr<Vexa_InputSource> driver) { playerDriver_ = std::move(driver); }
    Vexa_InputSource& PlayerDriver() { return playerDriver_ ? *playerDriver_ : *this; }
    const std::shared_ptr<Vexa_InputSource>& playerDriverOverride() const { return playerDriver_; }

    Mode mode = Mode::Touch;
    float keyboardSteerRate = 4;    // keyboard steering moves toward full lock at this rate, 1/s
    float touchSteerSpan = 0.25f;   // a drag of this fraction of the screen width is full lock
    bool touchAutoThrottle = true;  // touch mode drives forward by itself (the finger only steers)
    float gamepadDeadZone = 0.12f;  // stick values below this read as 0

    void SetTouchRule(TouchRule rule) { touchRule_ = std::move(rule); }

    // A replay drives the player's car ahead of anyone else (the controls, automation, a bot); a recording
    // hears what the player's car got from its source at every read. Null or empty: neither.
    void SetPlayerReplay(std::shared_ptr<Vexa_InputSource> source) { playerReplay_ = std::move(source); }
    Vexa_InputSource* playerReplay() const { return playerReplay_.get(); }
    using InputsObserver = std::function<void(const Vexa_Inputs& read)>;
    void SetPlayerInputsObserver(InputsObserver observer) { playerObserver_ = std::move(observer); }
    // Called by the player's car with what its source gave, before the car's own rules.
    void PlayerInputsRead(const Vexa_Inputs& read) const {
        if (playerObserver_) playerObserver_(read);
    }

    const Vexa_Inputs& inputs() const { return inputs_; }
    const TouchControls& touch() const { return touch_; }

private:
    void ReadKeyboard(float dt);
    void ReadGamepad();
    void ReadTouch(float dt);

    Vexa_Inputs inputs_;    // the shared record GetInputs returns
    Vexa_Inputs keyboard_;  // this frame's keyboard values
    Vexa_Inputs gamepad_;   // this frame's gamepad values
    TouchControls touch_;   // this frame's touch values
    TouchRule touchRule_;
    std::shared_ptr<Vexa_InputSource> playerDriver_;
    std::shared_ptr<Vexa_InputSource> playerReplay_;  // see SetPlayerReplay
    InputsObserver playerObserver_;                   // see SetPlayerInputsObserver
    bool dragging_ = false;
    float dragStartX_ = 0;
    float dragStartSteer_ = 0;
};

}  // namespace sky
