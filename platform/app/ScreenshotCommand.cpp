// The automation driver's "screenshot" command: {"cmd": "screenshot", "path": "shot.png"} writes the picture
// as PNG and answers {"path", "width", "height"}. With a window (or the offscreen renderer of --screenshot)
// it is the last frame; headless without either, the scene is drawn offscreen for the picture.
#include <stdexcept>

#include "platform/app/AppHooks.h"
#include "platform/app/AppOptions.h"
#include "platform/app/SdlFrontEnd.h"
#include "platform/core/AutomationCommands.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace sky {

namespace {

Json TakeScreenshot(Engine& engine, const Json& command) {
    if (!command.contains("path") || !command["path"].is_string() || command["path"].get<std::string>().empty())
        throw std::runtime_error("screenshot needs a \"path\" for the PNG file");
    const std::string path = command["path"].get<std::string>();
    std::string error;
    bool ok = false;
    if (FrontEnd* active = AppHooks::ActiveFrontEnd()) {
        ok = active->Screenshot(path, error);
        // Before the first frame there is nothing to read back: draw the scene as it stands.
        if (!ok)
            if (auto* sdl = dynamic_cast<SdlFrontEnd*>(active)) ok = sdl->CaptureNow(path, error);
    } else {
        AppOptions options;
        options.width = int(engine.screenSize().x);
        options.height = int(engine.screenSize().y);
        std::unique_ptr<SdlFrontEnd> offscreen = SdlFrontEnd::Create(engine, options, true, error, false);
        if (offscreen) ok = offscreen->CaptureNow(path, error);
    }
    if (!ok) throw std::runtime_error("screenshot failed: " + error);
    return Json{{"path", path}, {"width", int(engine.screenSize().x)}, {"height", int(engine.screenSize().y)}};
}

[[maybe_unused]] const bool registered = AutomationCommands::AddCommand("screenshot", &TakeScreenshot);

}  // namespace

}  // namespace sky
