#pragma once
// The commands the automation driver understands, registered by the subsystems that carry them out (the
// core's object commands, input, tap, screenshot...), so the driver itself names none of them.
#include <functional>
#include <map>
#include <string>

#include "platform/core/Json.h"

namespace sky {

class Engine;

class AutomationCommands {
public:
    // A command handler returns the answer's fields (without "ok"); it may throw std::runtime_error.
    using Handler = std::function<Json(Engine&, const Json& command)>;
    static bool AddCommand(const std::string& name, Handler handler);
    // The handler registered under `name`, or null.
    static const Handler* Find(const std::string& name);

private:
    static std::map<std::string, Handler>& Commands();
};

}  // namespace sky
