#include "platform/core/DataChecks.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/core/DataError.h"
#include "platform/core/Files.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Paths.h"

namespace sky {

std::vector<DataChecks::SceneCheck>& DataChecks::SceneChecks() {
    static std::vector<SceneCheck> checks;
    return checks;
}

std::vector<DataChecks::FileCheck>& DataChecks::FileChecks() {
    static std::vector<FileCheck> checks;
    return checks;
}

bool DataChecks::AddSceneCheck(SceneCheck check) {
    SceneChecks().push_back(std::move(check));
    return true;
}

bool DataChecks::AddFileCheck(FileCheck check) {
    FileChecks().push_back(std::move(check));
    return true;
}

void DataChecks::CheckScene(Engine& engine, int buildIndex) {
    for (const SceneCheck& check : SceneChecks())
        check(engine, buildIndex);
}

void DataChecks::CheckFile(const std::string& relativePath) {
    for (const FileCheck& c : FileChecks())
        if (c.handles(relativePath)) return c.check(relativePath);
    if (!EndsWith(relativePath, ".json")) return;
    const std::optional<std::string> text = Files::Read(Paths::Asset(relativePath));
    if (!text) throw DataError(relativePath, "", "", "cannot be read");
    JsonReader::Parse(*text, relativePath);
}

std::vector<std::string> DataChecks::AssetFiles() {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    const fs::path root = Paths::AssetsPath();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) files.push_back(fs::relative(it->path(), root, fileEc).generic_string());
    }
    if (ec) throw std::runtime_error("cannot list " + root.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    return files;
}

bool DataChecks::EndsWith(const std::string& path, const std::string& suffix) {
    return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool DataChecks::StartsWith(const std::string& path, const std::string& prefix) { return path.rfind(prefix, 0) == 0; }

}  // namespace sky
