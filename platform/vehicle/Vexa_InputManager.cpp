#include "platform/vehicle/Vexa_InputManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/vehicle/Vexa_CarController.h"

namespace sky {

namespace {

// Installed after the input module (order 0), so the frame's pointer state is ready when it reads it.
const bool g_installed = ModuleRegistry::AddModule({"vehicle-input", 5, [](Engine& engine, const ModuleOptions&) {
                                                        auto& m = Vexa_InputManager::Ensure(engine);
                                                        // The controls chosen in the package's settings.
                                                        const int saved = Settings::GetInt("VexaControllerType", 1);
                                                        m.mode = Vexa_InputManager::Mode(std::clamp(saved, 0, 2));
                                                    }});

// Lands exactly on the goal once it is within one step, so the value cannot overshoot and jitter
// around it.
float MoveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

// Creates the module on first use, so whichever of the start-up hook and Instance comes first,
// both share one object.
Vexa_InputManager& Vexa_InputManager::Ensure(Engine& engine) {
    if (auto* m = engine.GetModule<Vexa_InputManager>()) return *m;
    return *engine.AddModule(std::make_unique<Vexa_InputManager>());
}

Vexa_InputManager& Vexa_InputManager::Instance() { return Ensure(Engine::Current()); }

void Vexa_InputManager::BeginFrame() {
    const float dt = Time::unscaledDeltaTime();
    ReadKeyboard(dt);
    ReadGamepad();
    ReadTouch(dt);
}

void Vexa_InputManager::ReadKeyboard(float dt) {
    const bool left = Input::GetKey(KeyCode::Left) || Input::GetKey(KeyCode::A);
    const bool right = Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::D);
    const float want = float(right) - float(left);
    // Keys are all or nothing; the wheel turns at a finite rate so a tap does not jerk the car.
    keyboard_.steerInput = MoveTowards(keyboard_.steerInput, want, keyboardSteerRate * dt);
    keyboard_.throttleInput = Input::GetKey(KeyCode::Up) || Input::GetKey(KeyCode::W) ? 1.0f : 0.0f;
    keyboard_.brakeInput = Input::GetKey(KeyCode::Down) || Input::GetKey(KeyCode::S) ? 1.0f : 0.0f;
    keyboard_.handbrakeInput = Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;
    keyboard_.boostInput = Input::GetKey(KeyCode::LeftShift) ? 1.0f : 0.0f;
}

void Vexa_InputManager::ReadTouch(float dt) {
    const float width = std::max(1.0f, Input::screenSize().x);
    if (Input::GetMouseButtonDown(0)) {
        dragging_ = true;
        dragStartX_ = Input::mousePosition().x;
        // Starting from the current steer means a new touch during recentring carries on without a
        // jump.
        dragStartSteer_ = touch_.steer;
    }
    if (!Input::GetMouseButton(0)) dragging_ = false;
    if (dragging_) {
        // The drag is relative to the press point: with a width of 1000 and a span of 0.25, 125
        // pixels add 0.5 of steering.
        const float dx = (Input::mousePosition().x - dragStartX_) / (width * touchSteerSpan);
        touch_.steer = std::clamp(dragStartSteer_ + dx, -1.0f, 1.0f);
    } else {
        // At 4 per second, full lock returns to centre in a quarter of a second.
        touch_.steer = MoveTowards(touch_.steer, 0, 4 * dt);  // lifting the finger recentres the wheel
    }
    touch_.throttle = touchAutoThrottle || Input::GetMouseButton(0) ? 1.0f : 0.0f;
    touch_.brake = 0;
    touch_.boost = 0;
}

void Vexa_InputManager::ReadGamepad() {
    auto dead = [this](float v) { return std::abs(v) < gamepadDeadZone ? 0.0f : v; };
    gamepad_.steerInput = std::clamp(dead(Input::GetGamepadAxis(GamepadAxis::LeftX)), -1.0f, 1.0f);
    gamepad_.throttleInput = std::clamp(Input::GetGamepadAxis(GamepadAxis::TriggerRight), 0.0f, 1.0f);
    gamepad_.brakeInput = std::clamp(Input::GetGamepadAxis(GamepadAxis::TriggerLeft), 0.0f, 1.0f);
    gamepad_.handbrakeInput = Input::GetGamepadButton(GamepadButton::East) ? 1.0f : 0.0f;
    gamepad_.boostInput = Input::GetGamepadButton(GamepadButton::South) ? 1.0f : 0.0f;
}

Vexa_Inputs& Vexa_InputManager::GetInputs(bool isSpecialBreakControlActive) {
    Vexa_InputManager& m = Instance();
    Vexa_Inputs& in = m.inputs_;
    switch (m.mode) {
    case Mode::Keyboard: in = m.keyboard_; break;
    case Mode::Gamepad: in = m.gamepad_; break;
    case Mode::Touch:
        if (m.touchRule_) {
            m.touchRule_(in, m.touch_, isSpecialBreakControlActive);
        } else {
            in.throttleInput = m.touch_.throttle;
            in.brakeInput = m.touch_.brake;
            in.steerInput = m.touch_.steer;
            in.boostInput = m.touch_.boost;
        }
        break;
    }
    return in;
}

Vexa_Inputs Vexa_InputManager::ReadInputs(Vexa_CarController& car, float) {
    // Copied at once: the shared record is refreshed by every caller.
    return GetInputs(car.IsSpecialBreakControlActive());
}

}  // namespace sky
