#pragma once
// The game's JSON file store below the persistent-data directory. Every write replaces the whole file
// atomically. File names must be bare names: one with a path separator or ".." is refused with an error line
// and nothing is touched. The player profile's file in it belongs to ProfileManager.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Olvex {

class DataManager {
public:
    static inline const std::string saveDirectory = "DataCache";  // save directory below the data path

    // The persistent-data path joined with `dir`.
    static std::string GetFullPath(const std::string& dir);
    // The whole text of directory/fileName, or none when it does not exist. Throws std::runtime_error when
    // something exists there but cannot be read, or is not a regular file (a FIFO, a device, a directory).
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
    // Removes what saves of an earlier run that was killed mid-write left behind: their temporary files in
    // the data directory and in the save directory. Called as the game starts; it clears a data directory
    // once per run, later calls do nothing.
    static void RemoveLeftoverTemporaries();

private:
    static bool CheckFileName(const std::string& fileName);
    static bool CheckDirectory(const std::string& directory);
    static bool EnsureSaveDirectory();
};

}  // namespace Olvex
