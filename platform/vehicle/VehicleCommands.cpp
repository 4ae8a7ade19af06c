// The automation command "input": sets the player's driving input until cleared, so end-to-end tests drive.
//   {"cmd": "input", "throttle": 1, "steer": -0.5}     fields: throttle, brake, steer, handbrake, boost (0 if absent)
//   {"cmd": "input", "clear": true}                     back to the player's controls
#include <stdexcept>

#include "platform/core/AutomationCommands.h"
#include "platform/core/Engine.h"
#include "platform/vehicle/Vexa_InputManager.h"

namespace sky {
namespace {

float Value(const Json& cmd, const char* key, float lo, float hi) {
    if (!cmd.contains(key)) return 0;
    if (!cmd[key].is_number()) throw std::runtime_error(std::string("input: ") + key + " must be a number");
    const float v = cmd[key].get<float>();
    if (v < lo || v > hi)
        throw std::runtime_error(std::string("input: ") + key + " must be within " + std::to_string(lo) + ".." +
                                 std::to_string(hi));
    return v;
}

Json InputCommand(Engine& engine, const Json& cmd) {
    Vexa_InputManager& m = Vexa_InputManager::Ensure(engine);
    if (cmd.value("clear", false)) {
        m.overrideInputs.reset();
        return Json::object();
    }
    Vexa_Inputs in;
    in.throttleInput = Value(cmd, "throttle", 0, 1);
    in.brakeInput = Value(cmd, "brake", 0, 1);
    in.steerInput = Value(cmd, "steer", -1, 1);
    in.handbrakeInput = Value(cmd, "handbrake", 0, 1);
    in.boostInput = Value(cmd, "boost", 0, 1);
    m.overrideInputs = in;
    return Json::object();
}

const bool g_registered = AutomationCommands::AddCommand("input", InputCommand);

}  // namespace
}  // namespace sky
