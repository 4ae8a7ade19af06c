#pragma once
// The one owner of the player profile's file: <data>/DataCache/<currentGameId>_playerGameProfile.json, one
// compact JSON object and a line break. The live record itself is the game manager's (activeProfile); it
// asks here to load it at creation and to save it after every change. The scene also holds a ProfileManager
// object, found through Instance(); loading and saving need none.
#include <cstdint>
#include <optional>
#include <string>

#include "persistence/PlayerGameProfile.h"
#include "platform/core/Component.h"
#include "platform/core/SceneSingleton.h"

class ProfileManager : public sky::Component, public sky::SceneSingleton<ProfileManager> {
    SKY_TYPE(ProfileManager)
public:
    // "<gameId>_playerGameProfile.json", and its full path in the save directory.
    static std::string ProfileFileName(int32_t gameId);
    static std::string ProfileFilePath(int32_t gameId);

    // The stored profile of game `gameId`, or none when its file is missing or empty. A file that cannot be
    // read or parsed (or is no regular file) is moved aside (".corrupt-" and a UTC time stamp appended), an
    // error names both files, and none is returned, so the caller starts a new profile without destroying
    // the old one. Stored values the game cannot play from are repaired with an error line each: a level
    // below 1 plays level 1, negative coins become 0, and a record whose currentGameId is not `gameId` takes
    // `gameId`, so it is saved back to the file it was read from.
    static std::optional<PlayerGameProfile> Load(int32_t gameId);
    // Saves the whole record under its own currentGameId. A failure is logged as an error and swallowed.
    static void Save(const PlayerGameProfile& profile);
    // The compact JSON text of a profile, as written to its file (without the line break).
    static std::string ToJsonText(const PlayerGameProfile& profile);

private:
    static PlayerGameProfile Parse(const std::string& text, const std::string& path);
    static void Repair(PlayerGameProfile& profile, int32_t gameId, const std::string& path);
    static void SetAside(const std::string& path, const std::string& reason);
};
