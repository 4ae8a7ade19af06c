#pragma once
// The line-by-line JSON driver of tests and tools. Each input line is one command object; each command
// answers with one JSON line. Commands (field "cmd"):
//   wait      {"frames": N} or {"seconds": S}        answered when done
//   find      {"path": "A/B"}                          {"found", "active"}
//   get       {"path", "component", "field"}           {"value"}
//   set       {"path", "component", "field", "value"}
//   call      {"path", "component", "method", "args": [...]}   {"result"}
//             (get, set and call without "path": the first active component of that type in scene order)
//   components {"component"}                            {"components": [{"path", "type"}...]}, scene order
//   quit
// Subsystems add their own (input, tap, screenshot) with AutomationCommands::AddCommand.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "platform/core/Json.h"

namespace sky {

class Engine;

class Automation {
public:
    Automation(std::istream& in, std::ostream& out);

    // Runs commands until one needs frames to pass; false once the script has ended (or said quit).
    bool BeforeFrame(Engine& engine);
    bool finished() const { return finished_; }

    // One command, answered at once (wait excluded). Public for tests.
    Json Execute(Engine& engine, const Json& command);

private:
    // The command's "cmd" ("" when absent); throws std::runtime_error for a line that is no command.
    static std::string CommandName(const Json& command);
    void Answer(const Json& answer);

    std::istream& in_;
    std::ostream& out_;
    int64_t waitFrames_ = 0;
    double waitUntil_ = -1;
    bool finished_ = false;
    int64_t lineNumber_ = 0;  // lines read so far, for error messages
};

}  // namespace sky
