#include "platform/app/Automation.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/AutomationCommands.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"

namespace sky {

Automation::Automation(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

void Automation::Answer(const Json& answer) {
    // A value read back from the game may hold bytes that are not UTF-8; they are replaced, never fatal.
    out_ << answer.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out_.flush();
}

std::string Automation::CommandName(const Json& command) {
    if (!command.is_object()) throw std::runtime_error("a command is a JSON object");
    if (!command.contains("cmd")) return "";
    if (!command["cmd"].is_string()) throw std::runtime_error("\"cmd\" is a text");
    return command["cmd"].get<std::string>();
}

Json Automation::Execute(Engine& engine, const Json& command) {
    Json answer = Json::object();
    std::string name;
    try {
        name = CommandName(command);
    } catch (const std::exception& e) { return {{"ok", false}, {"error", e.what()}}; }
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
        ++lineNumber_;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Every line gets one answer, whatever it holds.
        Json command;
        std::string name;
        try {
            command = JsonReader::Parse(line, "automation line " + std::to_string(lineNumber_));
            name = CommandName(command);
        } catch (const std::exception& e) {
            Answer({{"ok", false}, {"error", std::string("not a command: ") + e.what()}});
            continue;
        }
        if (name == "quit") {
            Answer({{"cmd", "quit"}, {"ok", true}, {"frame", engine.time().frameCount}});
            finished_ = true;
            return false;
        }
        if (name == "wait") {
            if (command.contains("frames") && command["frames"].is_number_integer()) {
                waitFrames_ = command["frames"].get<int64_t>();
            } else if (command.contains("seconds") && command["seconds"].is_number() &&
                       std::isfinite(command["seconds"].get<double>())) {
                waitUntil_ = engine.time().unscaledTime + command["seconds"].get<double>();
            } else {
                Answer({{"cmd", "wait"},
                        {"ok", false},
                        {"error", "wait needs \"frames\" (a whole number) or \"seconds\" (a finite number)"}});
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
