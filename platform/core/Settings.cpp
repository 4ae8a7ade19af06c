#include "platform/core/Settings.h"

#include <filesystem>
#include <map>

#include "platform/core/Files.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace sky {
namespace {
struct Store {
    std::map<std::string, int, std::less<>> values;
    std::string loadedFrom;
};
Store& Raw() {
    static Store s;
    return s;
}

void Save(const Store& s) {
    Json j = Json::object();
    for (auto& [k, v] : s.values)
        j[k] = v;
    std::error_code ec;
    std::filesystem::create_directories(Paths::PersistentDataPath(), ec);
    std::string error;
    if (!Files::WriteAtomic(Settings::FilePath(), j.dump() + "\n", &error)) Log::Error(error);
}
}  // namespace

std::string Settings::FilePath() { return Paths::PersistentDataPath() + "/settings.json"; }

void Settings::Load() {
    Store& s = Raw();
    s.values.clear();
    s.loadedFrom = FilePath();
    try {
        auto text = Files::Read(s.loadedFrom);
        if (!text || text->empty()) return;
        const Json j = JsonReader::Parse(*text, s.loadedFrom);
        for (auto& [k, v] : j.items())
            if (v.is_number_integer()) s.values[k] = v.get<int>();
    } catch (const std::exception& e) {
        Log::Error("settings file unreadable, starting with no settings: " + std::string(e.what()));
        s.values.clear();
    }
}

bool Settings::HasKey(std::string_view key) {
    auto& s = Raw();
    if (s.loadedFrom != FilePath()) Load();
    return s.values.find(key) != s.values.end();
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    auto& s = Raw();
    if (s.loadedFrom != FilePath()) Load();
    auto it = s.values.find(key);
    return it == s.values.end() ? defaultValue : it->second;
}

void Settings::SetInt(std::string_view key, int value) {
    auto& s = Raw();
    if (s.loadedFrom != FilePath()) Load();
    s.values[std::string(key)] = value;
    Save(s);
}

void Settings::DeleteKey(std::string_view key) {
    auto& s = Raw();
    if (s.loadedFrom != FilePath()) Load();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    Save(s);
}

void Settings::DeleteAll() {
    auto& s = Raw();
    // Marks the current file as loaded without reading it; otherwise the next access after a
    // directory change would load again.
    s.loadedFrom = FilePath();
    s.values.clear();
    Save(s);
}

}  // namespace sky
