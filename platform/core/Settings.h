#pragma once
// The key/value settings store of integers, kept in the data directory as settings.json and saved
// atomically after every change. It survives scene loads and restarts.
#include <string>
#include <string_view>

namespace sky {

class Settings {
public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Reloads from the file in the current data directory (at start-up and when the directory changes).
    static void Load();
    static std::string FilePath();
};

}  // namespace sky
