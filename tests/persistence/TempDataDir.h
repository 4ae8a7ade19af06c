#pragma once
// A fresh persistent-data directory for one test, removed afterwards; the settings store follows it.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

class TempDataDir {
public:
    TempDataDir() {
        std::random_device rd;
        path_ =
            std::filesystem::temp_directory_path() / ("sky-derby-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        previous_ = sky::Paths::PersistentDataPath();
        sky::Paths::SetPersistentDataPath(path_.string());
        sky::Settings::Load();
    }
    ~TempDataDir() {
        sky::Paths::SetPersistentDataPath(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    std::string path() const { return path_.string(); }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

    static void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // An unreadable file yields this marker text, so a comparison fails readably instead of
    // unwrapping an empty optional.
    static std::string ReadFile(const std::string& path) { return sky::Files::Read(path).value_or("<missing>"); }

private:
    std::filesystem::path path_;
    std::string previous_;
};
