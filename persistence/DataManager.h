#pragma once
// The game's JSON file store below the persistent-data directory, and the player profile's file in it
// (<data>/DataCache/999_playerGameProfile.json). Every write replaces the whole file atomically. File names
// must be bare names: one with a path separator or ".." is refused with an error line and nothing is touched.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "persistence/PlayerGameProfile.h"

namespace Olvex {

class DataManager {
public:
    static inline const std::string saveDirectory = "DataCache";  // save directory below the data path

    // The stored profile, or none when its file is missing or empty. A file that cannot be read or parsed
    // is moved aside (".corrupt-" and a UTC time stamp appended), an error names both files, and none is
    // returned, so the caller starts a new profile without destroying the old one.
    static std::optional<PlayerGameProfile> PlayerGameProfileData();
    // Saves the whole record as one compact JSON line.
    static void PlayerGameProfileData(const PlayerGameProfile& profile);
    // "<id>_playerGameProfile.json", the id taken from the live game's profile (see SetGameIdSource).
    static std::string ProfileFileName();
    static std::string ProfileFilePath();
    // The compact JSON text of a profile, as written to its file (without the line break).
    static std::string ToJsonText(const PlayerGameProfile& profile);

    // Where the profile id comes from: the game installs the live profile's currentGameId; until then, and
    // when the source returns none, the record's default id is used.
    using GameIdSource = std::function<std::optional<int32_t>()>;
    static void SetGameIdSource(GameIdSource source);

    // The persistent-data path joined with `dir`.
    static std::string GetFullPath(const std::string& dir);
    // The whole text of directory/fileName, or none when it does not exist. Throws std::runtime_error when
    // the file exists but cannot be read.
    static std::optional<std::string> ReadJsonToString(const std::string& directory, const std::string& fileName);
    // Replaces directory/fileName with jSON and one line break (creating the save directory first when it is
    // missing). A failure is logged as an error and swallowed.
    static void WriteJson(const std::string& directory, const std::string& fileName, const std::string& jSON);
    static void DeleteProcessedDebrisFile(const std::string& fileName);  // in the save directory
    static void DeleteFile(const std::string& directory, const std::string& fileName);
    // Every file directly in directory; subdirectories are left alone.
    static void DeleteAllFilesInDir(const std::string& directory);
    // The files directly in directory, oldest creation time first (the save directory is made if missing).
    static std::vector<std::filesystem::path> GetAllFilesContent(const std::string& directory);
    // The texts of those files whose extension contains "json", in the same order.
    static std::vector<std::string> GetJsonStringsFromAllFiles(const std::string& directory);

    // Upper-case hexadecimal, two digits per byte: {10, 255} -> "0AFF".
    static std::string ByteArrayToHex(const std::vector<uint8_t>& ba);
    // The inverse, either case accepted. Throws std::invalid_argument on an odd length or a non-hex digit.
    static std::vector<uint8_t> StringToByteArray(const std::string& hex);

private:
    static bool CheckFileName(const std::string& fileName);
    static bool CheckDirectory(const std::string& directory);
    static bool EnsureSaveDirectory();
    static void SetAside(const std::string& path, const std::string& reason);
};

}  // namespace Olvex
