#include "persistence/ProfileManager.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "persistence/DataManager.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"

SKY_REGISTER(ProfileManager) {}

namespace {

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

std::string ProfileManager::ProfileFileName(int32_t gameId) {
    return std::to_string(gameId) + "_playerGameProfile.json";
}

std::string ProfileManager::ProfileFilePath(int32_t gameId) {
    return sky::Files::Join(Olvex::DataManager::GetFullPath(Olvex::DataManager::saveDirectory),
                            ProfileFileName(gameId));
}

std::string ProfileManager::ToJsonText(const PlayerGameProfile& profile) {
    sky::Json j = profile;
    // Authored names are UTF-8; a stray invalid byte is replaced rather than failing the save.
    return j.dump(-1, ' ', false, sky::Json::error_handler_t::replace);
}

std::optional<PlayerGameProfile> ProfileManager::Load(int32_t gameId) {
    const std::string name = ProfileFileName(gameId);
    const std::string path = ProfileFilePath(gameId);
    std::optional<std::string> text;
    try {
        text = Olvex::DataManager::ReadJsonToString(Olvex::DataManager::saveDirectory, name);
    } catch (const std::exception& e) {
        SetAside(path, e.what());
        return std::nullopt;
    }
    if (!text || text->empty()) return std::nullopt;
    PlayerGameProfile profile;
    try {
        profile = Parse(*text, path);
    } catch (const std::exception& e) {
        SetAside(path, e.what());
        return std::nullopt;
    }
    Repair(profile, gameId, path);
    return profile;
}

// Through the game's one JSON reader, which refuses nesting deep enough to overflow the stack. Reading
// starts from the record's defaults, so keys missing from an older file keep them.
PlayerGameProfile ProfileManager::Parse(const std::string& text, const std::string& path) {
    PlayerGameProfile profile;
    from_json(sky::JsonReader::Parse(text, path), profile);
    return profile;
}

void ProfileManager::Repair(PlayerGameProfile& profile, int32_t gameId, const std::string& path) {
    if (profile.currentGameId != gameId) {
        sky::Log::Error("PlayerGameProfile in " + path + " holds currentGameId " +
                        std::to_string(profile.currentGameId) + "; it is game " + std::to_string(gameId) +
                        "'s profile and is saved back there");
        profile.currentGameId = gameId;
    }
    if (profile.currentLevel < 1) {
        sky::Log::Error("stored level " + std::to_string(profile.currentLevel) + " is below 1; playing level 1");
        profile.currentLevel = 1;
    }
    if (profile.coins < 0) {
        sky::Log::Error("stored coins " + std::to_string(profile.coins) + " are below 0; the balance is 0");
        profile.coins = 0;
    }
}

void ProfileManager::Save(const PlayerGameProfile& profile) {
    Olvex::DataManager::WriteJson(Olvex::DataManager::saveDirectory, ProfileFileName(profile.currentGameId),
                                  ToJsonText(profile));
}

void ProfileManager::SetAside(const std::string& path, const std::string& reason) {
    std::string aside = path + ".corrupt-" + UtcStamp();
    for (int n = 2; sky::Files::Exists(aside); ++n)
        aside = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        sky::Log::Error("PlayerGameProfile file " + path + " is unreadable (" + reason +
                        ") and could not be moved aside to " + aside + ": " + ec.message());
        return;
    }
    sky::Log::Error("PlayerGameProfile file " + path + " is unreadable (" + reason + "); kept it as " + aside +
                    " and starting a new profile");
}
