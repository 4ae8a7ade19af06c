#include "platform/app/Automation.h"

#include <stdexcept>

#include "platform/core/AutomationCommands.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"

namespace sky {

Automation::Automation(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

void Automation::Answer(const Json& answer) {
    out_ << answer.dump() << '\n';
    out_.flush();
}

Json Automation::Execute(Engine& engine, const Json& command) {
    Json answer = Json::object();
    const std::string name = command.value("cmd", std::string());
    answer["cmd"] = name;
    answer["ok"] = true;
    const AutomationCommands::Handler* handler = AutomationCommands::Find(name);
    if (!handler) {
        answer["ok"] = false;
        answer["error"] = "unknown command '" + name + "'";
        return answer;
    }
    try {
        Json result = (*handler)(engine, command);
        if (result.is_object())
            for (auto& [k, v] : result.items())
                answer[k] = v;
    } catch (const std::exception& e) {
        answer["ok"] = false;
        answer["error"] = e.what();
    }
    answer["frame"] = engine.time().frameCount;
    return answer;
}

bool Automation::BeforeFrame(Engine& engine) {
    if (finished_) return false;
    if (waitFrames_ > 0) {
        if (--waitFrames_ > 0) return true;
        Answer(
            {{"cmd", "wait"}, {"ok", true}, {"frame", engine.time().frameCount}, {"time", engine.time().unscaledTime}});
    }
    if (waitUntil_ >= 0) {
        if (engine.time().unscaledTime + 1e-9 < waitUntil_) return true;
        waitUntil_ = -1;
        Answer(
            {{"cmd", "wait"}, {"ok", true}, {"frame", engine.time().frameCount}, {"time", engine.time().unscaledTime}});
    }
    std::string line;
    while (std::getline(in_, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json command;
        try {
            command = Json::parse(line);
        } catch (const std::exception& e) {
            Answer({{"ok", false}, {"error", std::string("not a JSON command: ") + e.what()}});
            continue;
        }
        const std::string name = command.is_object() ? command.value("cmd", std::string()) : "";
        if (name == "quit") {
            Answer({{"cmd", "quit"}, {"ok", true}, {"frame", engine.time().frameCount}});
            finished_ = true;
            return false;
        }
        if (name == "wait") {
            if (command.contains("frames") && command["frames"].is_number_integer()) {
                waitFrames_ = command["frames"].get<int64_t>();
            } else if (command.contains("seconds") && command["seconds"].is_number()) {
                waitUntil_ = engine.time().unscaledTime + command["seconds"].get<double>();
            } else {
                Answer({{"cmd", "wait"}, {"ok", false}, {"error", "wait needs \"frames\" or \"seconds\""}});
                continue;
            }
            if (waitFrames_ > 0 || waitUntil_ >= 0) return true;
            waitFrames_ = 0;
            Answer({{"cmd", "wait"}, {"ok", true}, {"frame", engine.time().frameCount}});
            continue;
        }
        Answer(Execute(engine, command));
        if (engine.quitRequested()) {
            finished_ = true;
            return false;
        }
    }
    finished_ = true;
    return false;
}

}  // namespace sky
