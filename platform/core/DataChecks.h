#pragma once
// What --validate checks beyond loading the build's scenes: rules of the game over its build scenes (which
// scene stands where in the build list), and a decoder for every kind of file shipped under assets/. Each
// subsystem registers the checks of what it reads, from a static initialiser in its own .cpp.
#include <functional>
#include <string>
#include <vector>

namespace sky {

class Engine;

class DataChecks {
public:
    // Runs once build scene `buildIndex` has loaded and started; throws DataError when the scene breaks a rule.
    using SceneCheck = std::function<void(Engine& engine, int buildIndex)>;
    // Decodes one file under assets/ (its path relative to assets/) as the game would; throws on failure.
    struct FileCheck {
        std::function<bool(const std::string& relativePath)> handles;
        std::function<void(const std::string& relativePath)> check;
    };

    static bool AddSceneCheck(SceneCheck check);
    static bool AddFileCheck(FileCheck check);

    static void CheckScene(Engine& engine, int buildIndex);
    // The first registered check that handles the file decodes it; a JSON file that none handles is parsed.
    // Throws on failure.
    static void CheckFile(const std::string& relativePath);
    // Every regular file under assets/, relative to it, in name order.
    static std::vector<std::string> AssetFiles();

    static bool EndsWith(const std::string& path, const std::string& suffix);
    static bool StartsWith(const std::string& path, const std::string& prefix);

private:
    static std::vector<SceneCheck>& SceneChecks();
    static std::vector<FileCheck>& FileChecks();
};

}  // namespace sky
