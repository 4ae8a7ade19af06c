#pragma once
// The events file of the stand-in SDKs: every call the game makes on them, and every callback they make
// into the game, as one JSON line in sdk-events.jsonl in the data directory, so tests and players can see
// what the game sent. A line holds the SDK ("ads", "analytics", "social", "attribution"), the call, its
// details (placement, event, level text, status, result) and the frame it happened in. The file starts
// afresh with each run. No line ever holds a key.
#include <fstream>
#include <string>

#include "platform/core/Json.h"

namespace sky {

class Engine;

class SdkEventLog {
public:
    static constexpr const char* kFileName = "sdk-events.jsonl";

    // Opens (truncating) the file in `dataDir`; when it cannot be opened, logs an error once and writes
    // nothing.
    SdkEventLog(Engine& engine, const std::string& dataDir);

    // Writes {"sdk", "call", details..., "frame"}.
    void Write(const char* sdk, const char* call, const Json& details = Json::object());
    const std::string& path() const { return path_; }

private:
    Engine& engine_;
    std::string path_;
    std::ofstream file_;
};

}  // namespace sky
