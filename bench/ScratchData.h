#pragma once
// A benchmark's profile, settings and log go to a scratch directory of its own, removed afterwards, so a run
// never touches the player's data.
#include <filesystem>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

namespace sky::bench {

struct ScratchData {
    explicit ScratchData(const std::string& prefix = "sky-derby-bench-") {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        sky::Paths::SetPersistentDataPath(dir.string());
        sky::Settings::Load();
        sky::Log::SetEchoToStderr(false);
    }
    ~ScratchData() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;
    std::filesystem::path dir;
};

}  // namespace sky::bench
