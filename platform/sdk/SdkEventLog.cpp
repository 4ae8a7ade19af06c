#include "platform/sdk/SdkEventLog.h"

#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace sky {

SdkEventLog::SdkEventLog(Engine& engine, const std::string& dataDir)
    : engine_(engine), path_(Files::Join(dataDir, kFileName)) {
    file_.open(path_, std::ios::out | std::ios::trunc);
    if (!file_) Log::Error("SDK events: cannot write " + path_ + "; the SDK calls go unrecorded");
}

void SdkEventLog::Write(const char* sdk, const char* call, const Json& details) {
    if (!file_) return;
    Json line = {{"sdk", sdk}, {"call", call}};
    for (auto it = details.begin(); it != details.end(); ++it)
        line[it.key()] = it.value();
    line["frame"] = engine_.time().frameCount;
    // Flushed at once: a test or a player may read the file while the game runs, or after it was killed.
    file_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}

}  // namespace sky
