#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/input/InputState.h"

namespace sky {
namespace {

constexpr int kKeys = int(KeyCode::Count);

// What the feed functions have collected since the last BeginFrame.
struct Pending {
    std::array<bool, InputState::kMouseButtons> held{};  // current physical state
    std::array<int, InputState::kMouseButtons> downs{};  // presses since the last frame
    std::array<int, InputState::kMouseButtons> ups{};    // releases since the last frame
    std::array<bool, kKeys> keyHeld{};
    std::array<int, kKeys> keyDowns{};
    Vec2 position{0, 0};
};

struct Touch {
    int64_t finger;
    Vec2 position;
};

// What Input answers during the current frame.
struct FrameState {
    std::array<bool, InputState::kMouseButtons> held{};
    std::array<bool, InputState::kMouseButtons> down{};
    std::array<bool, InputState::kMouseButtons> up{};
    std::array<bool, kKeys> keyHeld{};
    std::array<bool, kKeys> keyDown{};
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    int touchCount = 0;
};

struct State {
    Pending pending;
    FrameState frame;
    std::vector<Touch> touches;  // fingers down, in the order they touched
    bool mouseHeld = false;      // the mouse's own button 0, apart from touches
    bool gamepadConnected = false;
    std::array<float, size_t(GamepadAxis::Count)> axes{};
    std::array<bool, size_t(GamepadButton::Count)> buttons{};
    Vec2 screen{540, 960};
};

State& S() {
    static State s;
    return s;
}

bool ValidButton(int b) { return b >= 0 && b < InputState::kMouseButtons; }
bool ValidKey(KeyCode k) { return int(k) > 0 && int(k) < kKeys; }

void PressPrimary(bool down) {
    Pending& p = S().pending;
    if (p.held[0] == down) return;
    p.held[0] = down;
    ++(down ? p.downs[0] : p.ups[0]);
}

}  // namespace

// ---- feed ------------------------------------------------------------------------------------------------

void InputState::MouseMove(Vec2 position) {
    // A finger on the screen owns the pointer; the mouse moving meanwhile must not make it jump.
    if (S().touches.empty()) S().pending.position = position;
}

void InputState::MouseButton(int button, bool down, Vec2 position) {
    if (!ValidButton(button)) return;
    State& s = S();
    if (s.touches.empty()) s.pending.position = position;
    if (button == 0) {
        s.mouseHeld = down;
        if (s.touches.empty()) PressPrimary(down);
        return;
    }
    if (s.pending.held[size_t(button)] == down) return;
    s.pending.held[size_t(button)] = down;
    ++(down ? s.pending.downs[size_t(button)] : s.pending.ups[size_t(button)]);
}

void InputState::TouchDown(int64_t finger, Vec2 position) {
    State& s = S();
    for (auto& t : s.touches)
        if (t.finger == finger) return;
    s.touches.push_back({finger, position});
    if (s.touches.size() == 1) {
        s.pending.position = position;
        PressPrimary(true);
    }
}

void InputState::TouchMove(int64_t finger, Vec2 position) {
    State& s = S();
    for (size_t i = 0; i < s.touches.size(); ++i) {
        if (s.touches[i].finger != finger) continue;
        s.touches[i].position = position;
        if (i == 0) s.pending.position = position;
    }
}

void InputState::TouchUp(int64_t finger, Vec2 position) {
    State& s = S();
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.finger == finger; });
    if (it == s.touches.end()) return;
    const bool primary = it == s.touches.begin();
    s.touches.erase(it);
    if (!primary) return;
    // The primary pointer is released when its finger lifts; another finger still down does not take over
    // a press that it never started.
    s.pending.position = position;
    PressPrimary(false);
}

void InputState::Key(KeyCode key, bool down) {
    if (!ValidKey(key)) return;
    Pending& p = S().pending;
    if (down && !p.keyHeld[size_t(key)]) ++p.keyDowns[size_t(key)];
    p.keyHeld[size_t(key)] = down;
}

void InputState::SetGamepadConnected(bool connected) {
    State& s = S();
    s.gamepadConnected = connected;
    if (!connected) {
        s.axes.fill(0);
        s.buttons.fill(false);
    }
}

void InputState::GamepadAxisValue(GamepadAxis axis, float value) {
    if (int(axis) < 0 || axis >= GamepadAxis::Count) return;
    S().axes[size_t(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void InputState::GamepadButtonState(GamepadButton button, bool down) {
    if (int(button) < 0 || button >= GamepadButton::Count) return;
    S().buttons[size_t(button)] = down;
}

void InputState::SetScreenSize(int width, int height) { S().screen = Vec2(std::max(width, 1), std::max(height, 1)); }

void InputState::BeginFrame() {
    State& s = S();
    Pending& p = s.pending;
    FrameState& f = s.frame;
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
    f.touchCount = int(s.touches.size());
}

void InputState::Reset() {
    State& s = S();
    const Vec2 screen = s.screen;
    s = State{};
    s.screen = screen;
}

// ---- queries ---------------------------------------------------------------------------------------------

bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().frame.down[size_t(button)]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().frame.held[size_t(button)]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().frame.up[size_t(button)]; }
Vec2 Input::mousePosition() { return S().frame.position; }
Vec2 Input::mouseDelta() { return S().frame.delta; }
int Input::touchCount() { return S().frame.touchCount; }

bool Input::GetKey(KeyCode key) { return ValidKey(key) && S().frame.keyHeld[size_t(key)]; }
bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && S().frame.keyDown[size_t(key)]; }

bool Input::gamepadConnected() { return S().gamepadConnected; }
float Input::GetGamepadAxis(GamepadAxis axis) {
    if (int(axis) < 0 || axis >= GamepadAxis::Count) return 0;
    return S().axes[size_t(axis)];
}
bool Input::GetGamepadButton(GamepadButton button) {
    if (int(button) < 0 || button >= GamepadButton::Count) return false;
    return S().buttons[size_t(button)];
}

Vec2 Input::screenSize() { return S().screen; }

}  // namespace sky
