#include "persistence/DataManager.h"

#include <algorithm>
#include <system_error>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace Olvex {

bool DataManager::CheckFileName(const std::string& fileName) {
    // Two dots are refused anywhere in the name, so "a..json" fails although it holds no
    // separator. Backslashes are refused on every platform.
    bool bare = !fileName.empty() && fileName != "." && fileName.find('/') == std::string::npos &&
                fileName.find('\\') == std::string::npos && fileName.find("..") == std::string::npos;
    if (!bare) sky::Log::Error("DataManager: refused file name \"" + fileName + "\": only a bare file name is allowed");
    return bare;
}

bool DataManager::CheckDirectory(const std::string& directory) {
    fs::path p(directory);
    bool below = !p.is_absolute();
    // Here the dots are compared part by part: "a..b" passes, while "a/../b" is refused even
    // though it would end up below the data path.
    for (const auto& part : p)
        if (part == "..") below = false;
    if (!below)
        sky::Log::Error("DataManager: refused directory \"" + directory +
                        "\": only directories below the data path are allowed");
    return below;
}

std::string DataManager::GetFullPath(const std::string& dir) {
    return sky::Files::Join(sky::Paths::PersistentDataPath(), dir);
}

bool DataManager::EnsureSaveDirectory() {
    const std::string dir = GetFullPath(saveDirectory);
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    // Creates missing parents too. On success it clears ec, so an error left by the check above is
    // not mistaken for a failed creation.
    fs::create_directories(dir, ec);
    if (ec) {
        sky::Log::Error("cannot create " + dir + ": " + ec.message());
        return false;
    }
    sky::Log::Info("Directory.CreateDirectory: " + dir);
    return true;
}

std::optional<std::string> DataManager::ReadJsonToString(const std::string& directory, const std::string& fileName) {
    // A refused name and a missing file give the same empty result, so callers treat both as
    // nothing stored.
    if (!CheckDirectory(directory) || !CheckFileName(fileName)) return std::nullopt;
    const std::string path = sky::Files::Join(GetFullPath(directory), fileName);
    if (!sky::Files::Exists(path)) return std::nullopt;
    sky::Log::Info("Reading from file: " + path);
    return sky::Files::Read(path);
}

void DataManager::WriteJson(const std::string& directory, const std::string& fileName, const std::string& jSON) {
    if (!CheckDirectory(directory) || !CheckFileName(fileName)) return;
    EnsureSaveDirectory();
    const std::string path = sky::Files::Join(GetFullPath(directory), fileName);
    std::string error;
    // Failures are only logged, so callers cannot tell from the call whether the text was stored.
    // The added newline is whitespace to the JSON parser.
    if (!sky::Files::WriteAtomic(path, jSON + "\n", &error)) sky::Log::Error(error);
}

// Once per data directory in a process: this run's own saves never leave one, so the scene reloads after it
// would only list the directories again.
void DataManager::RemoveLeftoverTemporaries() {
    static std::string cleaned;  // the data directory already cleared in this run
    if (cleaned == sky::Paths::PersistentDataPath()) return;
    cleaned = sky::Paths::PersistentDataPath();
    int removed = 0;
    for (const std::string& dir : {sky::Paths::PersistentDataPath(), GetFullPath(saveDirectory)})
        removed += sky::Files::RemoveStaleTemporaries(dir);
    if (removed > 0) sky::Log::Info("removed " + std::to_string(removed) + " temporary files left by an earlier run");
}

void DataManager::DeleteProcessedDebrisFile(const std::string& fileName) { DeleteFile(saveDirectory, fileName); }

void DataManager::DeleteFile(const std::string& directory, const std::string& fileName) {
    if (!CheckDirectory(directory) || !CheckFileName(fileName)) return;
    const std::string path = sky::Files::Join(GetFullPath(directory), fileName);
    std::error_code ec;
    // Checked first because fs::remove would also delete an empty directory.
    if (fs::is_directory(path, ec)) {
        sky::Log::Error("cannot delete " + path + ": it is a directory");
        return;
    }
    // Removing a file that does not exist is no error for fs::remove, so it passes without a log
    // entry.
    fs::remove(path, ec);
    if (ec) sky::Log::Error("cannot delete " + path + ": " + ec.message());
}

void DataManager::DeleteAllFilesInDir(const std::string& directory) {
    if (!CheckDirectory(directory)) return;
    std::error_code ec;
    // If the directory cannot be opened, the iterator starts at its end: the loop is skipped and
    // the error is logged after it. Subdirectories and their contents are left alone.
    for (const auto& entry : fs::directory_iterator(GetFullPath(directory), ec)) {
        // Each entry has its own error code, so one file that cannot be deleted neither stops the
        // rest nor hides the listing error.
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc)) continue;
        fs::remove(entry.path(), fileEc);
        if (fileEc) sky::Log::Error("cannot delete " + entry.path().string() + ": " + fileEc.message());
    }
    if (ec) sky::Log::Error("cannot list " + GetFullPath(directory) + ": " + ec.message());
}

std::vector<fs::path> DataManager::GetAllFilesContent(const std::string& directory) {
    if (!CheckDirectory(directory)) return {};
    EnsureSaveDirectory();
    std::vector<std::pair<int64_t, fs::path>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(GetFullPath(directory), ec)) {
        std::error_code fileEc;
        if (entry.is_regular_file(fileEc))
            found.emplace_back(sky::Files::CreationTime(entry.path().string()), entry.path());
    }
    // Files made within one clock tick keep a fixed order by name.
    std::sort(found.begin(), found.end());
    std::vector<fs::path> files;
    files.reserve(found.size());
    for (auto& f : found)
        files.push_back(std::move(f.second));
    return files;
}

std::vector<std::string> DataManager::GetJsonStringsFromAllFiles(const std::string& directory) {
    std::vector<std::string> texts;
    for (const auto& file : GetAllFilesContent(directory)) {
        // The extension starts at the last dot, so a file set aside as "x.json.corrupt-..." is
        // skipped, while ".json" and ".jsonl" both pass.
        if (file.extension().string().find("json") == std::string::npos) continue;
        // A file that disappears after the listing gives no text and is left out.
        if (auto text = ReadJsonToString(directory, file.filename().string())) texts.push_back(std::move(*text));
    }
    return texts;
}

}  // namespace Olvex
