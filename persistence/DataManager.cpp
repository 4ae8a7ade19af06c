#include "persistence/DataManager.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "platform/core/Files.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace Olvex {
namespace {

DataManager::GameIdSource& IdSource() {
    static DataManager::GameIdSource source;
    return source;
}

// Creation time in nanoseconds: the earlier of the birth time (where the file system records it) and the
// last change. A file cannot change before it exists, so this is the birth time, unless the file's times
// were set back on purpose (a save restored with its times kept): then it keeps its original age.
int64_t CreationTime(const fs::path& p) {
    struct statx sx {};
    if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return 0;
    auto nanoseconds = [](const statx_timestamp& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    const int64_t changed = nanoseconds(sx.stx_mtime);
    return (sx.stx_mask & STATX_BTIME) ? std::min(nanoseconds(sx.stx_btime), changed) : changed;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// --- the profile ---------------------------------------------------------------------------------------

void DataManager::SetGameIdSource(GameIdSource source) { IdSource() = std::move(source); }

std::string DataManager::ProfileFileName() {
    int32_t id = PlayerGameProfile{}.currentGameId;
    if (IdSource())
        if (auto live = IdSource()()) id = *live;
    return std::to_string(id) + "_playerGameProfile.json";
}

std::string DataManager::ProfileFilePath() { return sky::Files::Join(GetFullPath(saveDirectory), ProfileFileName()); }

std::string DataManager::ToJsonText(const PlayerGameProfile& profile) {
    sky::Json j = profile;
    // Authored names are UTF-8; a stray invalid byte is replaced rather than failing the save.
    return j.dump(-1, ' ', false, sky::Json::error_handler_t::replace);
}

std::optional<PlayerGameProfile> DataManager::PlayerGameProfileData() {
    const std::string name = ProfileFileName();
    const std::string path = sky::Files::Join(GetFullPath(saveDirectory), name);
    std::optional<std::string> text;
    try {
        text = ReadJsonToString(saveDirectory, name);
    } catch (const std::exception& e) {
        SetAside(path, e.what());
        return std::nullopt;
    }
    if (!text || text->empty()) return std::nullopt;
    try {
        PlayerGameProfile profile;
        from_json(sky::JsonReader::Parse(*text, path), profile);
        return profile;
    } catch (const std::exception& e) {
        SetAside(path, e.what());
        return std::nullopt;
    }
}

void DataManager::PlayerGameProfileData(const PlayerGameProfile& profile) {
    WriteJson(saveDirectory, ProfileFileName(), ToJsonText(profile));
}

void DataManager::SetAside(const std::string& path, const std::string& reason) {
    std::string aside = path + ".corrupt-" + UtcStamp();
    for (int n = 2; sky::Files::Exists(aside); ++n)
        aside = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        sky::Log::Error("PlayerGameProfile file " + path + " is unreadable (" + reason +
                        ") and could not be moved aside to " + aside + ": " + ec.message());
        return;
    }
    sky::Log::Error("PlayerGameProfile file " + path + " is unreadable (" + reason + "); kept it as " + aside +
                    " and starting a new profile");
}

// --- the file store ------------------------------------------------------------------------------------

bool DataManager::CheckFileName(const std::string& fileName) {
    bool bare = !fileName.empty() && fileName != "." && fileName.find('/') == std::string::npos &&
                fileName.find('\\') == std::string::npos && fileName.find("..") == std::string::npos;
    if (!bare) sky::Log::Error("DataManager: refused file name \"" + fileName + "\": only a bare file name is allowed");
    return bare;
}

bool DataManager::CheckDirectory(const std::string& directory) {
    fs::path p(directory);
    bool below = !p.is_absolute();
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
    fs::create_directories(dir, ec);
    if (ec) {
        sky::Log::Error("cannot create " + dir + ": " + ec.message());
        return false;
    }
    sky::Log::Info("Directory.CreateDirectory: " + dir);
    return true;
}

std::optional<std::string> DataManager::ReadJsonToString(const std::string& directory, const std::string& fileName) {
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
    if (!sky::Files::WriteAtomic(path, jSON + "\n", &error)) sky::Log::Error(error);
}

void DataManager::DeleteProcessedDebrisFile(const std::string& fileName) { DeleteFile(saveDirectory, fileName); }

void DataManager::DeleteFile(const std::string& directory, const std::string& fileName) {
    if (!CheckDirectory(directory) || !CheckFileName(fileName)) return;
    const std::string path = sky::Files::Join(GetFullPath(directory), fileName);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        sky::Log::Error("cannot delete " + path + ": it is a directory");
        return;
    }
    fs::remove(path, ec);
    if (ec) sky::Log::Error("cannot delete " + path + ": " + ec.message());
}

void DataManager::DeleteAllFilesInDir(const std::string& directory) {
    if (!CheckDirectory(directory)) return;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(GetFullPath(directory), ec)) {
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
        if (entry.is_regular_file(fileEc)) found.emplace_back(CreationTime(entry.path()), entry.path());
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
        if (file.extension().string().find("json") == std::string::npos) continue;
        if (auto text = ReadJsonToString(directory, file.filename().string())) texts.push_back(std::move(*text));
    }
    return texts;
}

// --- hexadecimal ---------------------------------------------------------------------------------------

std::string DataManager::ByteArrayToHex(const std::vector<uint8_t>& ba) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(ba.size() * 2);
    for (uint8_t b : ba) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0xF]);
    }
    return hex;
}

std::vector<uint8_t> DataManager::StringToByteArray(const std::string& hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("hexadecimal text of odd length");
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t k = 0; k < bytes.size(); ++k) {
        int hi = HexDigit(hex[2 * k]), lo = HexDigit(hex[2 * k + 1]);
        if (hi < 0 || lo < 0) throw std::invalid_argument("not a hexadecimal digit in \"" + hex + "\"");
        bytes[k] = uint8_t(hi * 16 + lo);
    }
    return bytes;
}

}  // namespace Olvex
