#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputState.h"

namespace sky {
namespace {

// Sizes the key arrays so that a key's value is its index; slot 0 belongs to KeyCode::None and
// stays unused.
constexpr int kKeys = int(KeyCode::Count);

bool ValidButton(int b) { return b >= 0 && b < InputState::kMouseButtons; }
bool ValidKey(KeyCode k) { return int(k) > 0 && int(k) < kKeys; }

// The running engine's input; with no engine, nothing is pressed.
const InputState& S() {
    static const InputState none;
    Engine* engine = Engine::CurrentOrNull();
    return engine ? InputState::Of(*engine) : none;
}

}  // namespace

InputState& InputState::Of(Engine& engine) { return engine.Local<InputState>(); }

void InputState::PressPrimary(bool down) {
    Pending& p = pending_;
    if (p.held[0] == down) return;
    p.held[0] = down;
    ++(down ? p.downs[0] : p.ups[0]);
}

// ---- feed ------------------------------------------------------------------------------------------------

void InputState::MouseMove(Vec2 position) {
    // A finger on the screen owns the pointer; the mouse moving meanwhile must not make it jump.
    if (touches_.empty()) pending_.position = position;
}

void InputState::MouseButton(int button, bool down, Vec2 position) {
    if (!ValidButton(button)) return;
    if (touches_.empty()) pending_.position = position;
    if (button == 0) {
        mouseHeld_ = down;
        if (touches_.empty()) PressPrimary(down);
        return;
    }
    if (pending_.held[size_t(button)] == down) return;
    pending_.held[size_t(button)] = down;
    ++(down ? pending_.downs[size_t(button)] : pending_.ups[size_t(button)]);
}

void InputState::TouchDown(int64_t finger, Vec2 position) {
    for (auto& t : touches_)
        if (t.finger == finger) return;
    touches_.push_back({finger, position});
    if (touches_.size() == 1) {
        pending_.position = position;
        PressPrimary(true);
    }
}

void InputState::TouchMove(int64_t finger, Vec2 position) {
    for (size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].finger != finger) continue;
        touches_[i].position = position;
        if (i == 0) pending_.position = position;
    }
}

void InputState::TouchUp(int64_t finger, Vec2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == finger; });
    if (it == touches_.end()) return;
    const bool primary = it == touches_.begin();
    touches_.erase(it);
    if (!primary) return;
    // The primary pointer is released when its finger lifts; another finger still down does not take over
    // a press that it never started.
    pending_.position = position;
    PressPrimary(false);
}

void InputState::Key(KeyCode key, bool down) {
    if (!ValidKey(key)) return;
    if (down && !pending_.keyHeld[size_t(key)]) ++pending_.keyDowns[size_t(key)];
    pending_.keyHeld[size_t(key)] = down;
}

void InputState::SetGamepadConnected(bool connected) {
    gamepadConnected_ = connected;
    if (!connected) {
        axes_.fill(0);
        buttons_.fill(false);
    }
}

void InputState::GamepadAxisValue(GamepadAxis axis, float value) {
    if (int(axis) < 0 || axis >= GamepadAxis::Count) return;
    axes_[size_t(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void InputState::GamepadButtonState(GamepadButton button, bool down) {
    if (int(button) < 0 || button >= GamepadButton::Count) return;
    buttons_[size_t(button)] = down;
}

void InputState::BeginFrame() {
    Pending& p = pending_;
    FrameState& f = frame_;
    for (size_t b = 0; b < size_t(kMouseButtons); ++b) {
        f.down[b] = p.downs[b] > 0;
        f.up[b] = p.ups[b] > 0;
        // A tap that went down and up between two frames is held for none of them; one that is still down
        // is held from the frame it went down.
        f.held[b] = p.held[b];
        p.downs[b] = p.ups[b] = 0;
    }
    for (size_t k = 0; k < size_t(kKeys); ++k) {
        f.keyDown[k] = p.keyDowns[k] > 0;
        f.keyHeld[k] = p.keyHeld[k] || f.keyDown[k];
        p.keyDowns[k] = 0;
    }
    f.delta = p.position - f.position;
    f.position = p.position;
    f.touchCount = int(touches_.size());
}

InputState::FrameInput InputState::CurrentFrame() const {
    const FrameState& f = frame_;
    FrameInput out;
    for (size_t b = 0; b < size_t(kMouseButtons); ++b)
        out.buttons |= (f.held[b] ? 1u << b : 0u) | (f.down[b] ? 8u << b : 0u) | (f.up[b] ? 64u << b : 0u);
    for (size_t k = 0; k < size_t(kKeys); ++k) {
        out.keysHeld |= f.keyHeld[k] ? 1u << k : 0u;
        out.keysDown |= f.keyDown[k] ? 1u << k : 0u;
    }
    out.position = f.position;
    out.delta = f.delta;
    out.touchCount = f.touchCount;
    out.gamepadConnected = gamepadConnected_;
    out.axes = axes_;
    for (size_t b = 0; b < buttons_.size(); ++b)
        out.gamepadButtons |= buttons_[b] ? 1u << b : 0u;
    return out;
}

void InputState::ReplaceFrame(const FrameInput& in) {
    FrameState& f = frame_;
    for (size_t b = 0; b < size_t(kMouseButtons); ++b) {
        f.held[b] = (in.buttons >> b) & 1u;
        f.down[b] = (in.buttons >> (3 + b)) & 1u;
        f.up[b] = (in.buttons >> (6 + b)) & 1u;
    }
    for (size_t k = 0; k < size_t(kKeys); ++k) {
        f.keyHeld[k] = (in.keysHeld >> k) & 1u;
        f.keyDown[k] = (in.keysDown >> k) & 1u;
    }
    f.position = in.position;
    f.delta = in.delta;
    f.touchCount = in.touchCount;
    gamepadConnected_ = in.gamepadConnected;
    axes_ = in.axes;
    for (size_t b = 0; b < buttons_.size(); ++b)
        buttons_[b] = (in.gamepadButtons >> b) & 1u;
}

// ---- queries ---------------------------------------------------------------------------------------------

bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().frame_.down[size_t(button)]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().frame_.held[size_t(button)]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().frame_.up[size_t(button)]; }
Vec2 Input::mousePosition() { return S().frame_.position; }
Vec2 Input::mouseDelta() { return S().frame_.delta; }
int Input::touchCount() { return S().frame_.touchCount; }

bool Input::GetKey(KeyCode key) { return ValidKey(key) && S().frame_.keyHeld[size_t(key)]; }
bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && S().frame_.keyDown[size_t(key)]; }

bool Input::gamepadConnected() { return S().gamepadConnected_; }
float Input::GetGamepadAxis(GamepadAxis axis) {
    if (int(axis) < 0 || axis >= GamepadAxis::Count) return 0;
    return S().axes_[size_t(axis)];
}
bool Input::GetGamepadButton(GamepadButton button) {
    if (int(button) < 0 || button >= GamepadButton::Count) return false;
    return S().buttons_[size_t(button)];
}

Vec2 Input::screenSize() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->screenSize() : Vec2(540, 960);
}

}  // namespace sky
