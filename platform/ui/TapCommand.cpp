// The automation driver's "tap": a finger down and up at a screen point, or at the centre of a UI object
// given by its scene path, in time for the next frame:
//   {"cmd": "tap", "path": "Canvas/Main/PlayButton"}   {"cmd": "tap", "x": 270, "y": 480}
// It answers with the point and the path of the object the pointer hits there (which may lie over the one
// asked for), or fails if the object is missing, inactive or not laid out on a canvas.
#include <stdexcept>

#include "platform/core/AutomationCommands.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputState.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace sky {
namespace {

Json Tap(Engine& engine, const Json& cmd) {
    UiModule& ui = UiModule::Of(engine);
    ui.Layout();
    Vec2 point;
    if (cmd.contains("path")) {
        if (!cmd["path"].is_string()) throw std::runtime_error("tap: \"path\" is a text");
        const std::string path = cmd["path"].get<std::string>();
        GameObject* o = GameObject::Find(path);
        if (!o) throw std::runtime_error("tap: no active object '" + path + "'");
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt || !rt->laidOut() || !rt->canvas()) throw std::runtime_error("tap: '" + path + "' is not on a canvas");
        point = rt->LocalToScreen(rt->rect().center());
    } else if (cmd.contains("x") && cmd.contains("y") && cmd["x"].is_number() && cmd["y"].is_number()) {
        point = {cmd["x"].get<float>(), cmd["y"].get<float>()};
    } else {
        throw std::runtime_error("tap: give a \"path\" or \"x\" and \"y\"");
    }
    InputState& input = InputState::Of(engine);
    input.MouseButton(0, true, point);
    input.MouseButton(0, false, point);
    Graphic* hit = ui.Raycast(point);
    return Json{{"x", point.x}, {"y", point.y}, {"hit", hit ? Json(hit->gameObject()->Path()) : Json(nullptr)}};
}

const bool registered = AutomationCommands::AddCommand("tap", Tap);

}  // namespace
}  // namespace sky
