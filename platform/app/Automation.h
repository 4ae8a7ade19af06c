#pragma once
// The line-by-line JSON driver of tests and tools. Each input line is one command object; each command
// answers with one JSON line. Commands (field "cmd"):
//   wait      {"frames": N} or {"seconds": S}        answered when done
//   find      {"path": "A/B"}                          {"found", "active"}
//   get       {"path", "component", "field"}           {"value"}
//   set       {"path", "component", "field", "value"}
//   call      {"path", "component", "method", "args": [...]}   {"result"}
//   quit
// Subsystems add their own (input, tap, screenshot) with AddCommand.
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/Json.h"

namespace sky {

class Engine;

class Automation {
public:
    // A command handler returns the answer's fields (without "ok"); it may throw std::runtime_error.
    using Handler = std::function<Json(Engine&, const Json& command)>;
    static bool AddCommand(const std::string& name, Handler handler);

    Automation(std::istream& in, std::ostream& out);

    // Runs commands until one needs frames to pass; false once the script has ended (or said quit).
    bool BeforeFrame(Engine& engine);
    bool finished() const { return finished_; }

    // One command, answered at once (wait excluded). Public for tests.
    Json Execute(Engine& engine, const Json& command);

private:
    static std::map<std::string, Handler>& Commands();
    void Answer(const Json& answer);

    std::istream& in_;
    std::ostream& out_;
    int64_t waitFrames_ = 0;
    double waitUntil_ = -1;
    bool finished_ = false;
};

}  // namespace sky
