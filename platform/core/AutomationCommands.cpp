#include "platform/core/AutomationCommands.h"

namespace sky {

std::map<std::string, AutomationCommands::Handler>& AutomationCommands::Commands() {
    static std::map<std::string, Handler> commands;
    return commands;
}

bool AutomationCommands::AddCommand(const std::string& name, Handler handler) {
    Commands()[name] = std::move(handler);
    return true;
}

const AutomationCommands::Handler* AutomationCommands::Find(const std::string& name) {
    auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : &it->second;
}

}  // namespace sky
