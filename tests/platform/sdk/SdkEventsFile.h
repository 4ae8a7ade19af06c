#pragma once
// Reads the stand-in SDKs' events file back, for tests: every line as JSON, and the calls as "sdk.call".
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/sdk/SdkEventLog.h"

inline std::vector<sky::Json> ReadSdkEvents(const std::string& dataDir) {
    std::vector<sky::Json> lines;
    std::ifstream in(sky::Files::Join(dataDir, sky::SdkEventLog::kFileName));
    for (std::string line; std::getline(in, line);)
        lines.push_back(sky::Json::parse(line));
    return lines;
}

// "ads.loadInterstitial", ... for the lines whose SDK is `sdk` (all when empty), in file order.
inline std::vector<std::string> SdkCalls(const std::vector<sky::Json>& lines, const std::string& sdk = "") {
    std::vector<std::string> calls;
    for (const sky::Json& l : lines)
        if (sdk.empty() || l["sdk"] == sdk)
            calls.push_back(l["sdk"].get<std::string>() + "." + l["call"].get<std::string>());
    return calls;
}
