// The automation command "input": takes over the player's car until cleared, so end-to-end tests drive.
//   {"cmd": "input", "throttle": 1, "steer": -0.5}     fixed inputs: throttle, brake, steer, handbrake, boost
//                                                       (0 if absent)
//   {"cmd": "input", "autopilot": true}                 the package's AI driver drives the player's car
//   {"cmd": "input", "clear": true}                     back to the player's controls
#include <memory>
#include <stdexcept>

#include "platform/core/AutomationCommands.h"
#include "platform/core/Engine.h"
#include "platform/vehicle/Vexa_Autopilot.h"
#include "platform/vehicle/Vexa_FixedInputs.h"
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

// Hands the player's car to `driver` (null: back to the controls), taking back what an autopilot added.
void SetDriver(Vexa_InputManager& m, std::shared_ptr<Vexa_InputSource> driver) {
    if (auto* pilot = dynamic_cast<Vexa_Autopilot*>(m.playerDriverOverride().get())) pilot->Release();
    m.SetPlayerDriver(std::move(driver));
}

Json InputCommand(Engine& engine, const Json& cmd) {
    Vexa_InputManager& m = Vexa_InputManager::Ensure(engine);
    if (cmd.value("clear", false)) {
        SetDriver(m, nullptr);
        return Json::object();
    }
    if (cmd.value("autopilot", false)) {
        SetDriver(m, std::make_shared<Vexa_Autopilot>());
        return Json::object();
    }
    Vexa_Inputs in;
    in.throttleInput = Value(cmd, "throttle", 0, 1);
    in.brakeInput = Value(cmd, "brake", 0, 1);
    in.steerInput = Value(cmd, "steer", -1, 1);
    in.handbrakeInput = Value(cmd, "handbrake", 0, 1);
    in.boostInput = Value(cmd, "boost", 0, 1);
    SetDriver(m, std::make_shared<Vexa_FixedInputs>(in));
    return Json::object();
}

const bool g_registered = AutomationCommands::AddCommand("input", InputCommand);

}  // namespace
}  // namespace sky
