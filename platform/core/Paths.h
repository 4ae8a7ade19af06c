#pragma once
// Where the game keeps its files: the persistent-data directory ($XDG_DATA_HOME/sky-derby, by default
// ~/.local/share/sky-derby, or --data-dir) and the authored assets.
#include <string>

namespace sky {

class Paths {
public:
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);
    static std::string DefaultPersistentDataPath();

    static const std::string& AssetsPath();
    static void SetAssetsPath(const std::string& dir);
    // An asset file's full path from its name under assets/ ("scenes/Game.json").
    static std::string Asset(const std::string& relative);
};

}  // namespace sky
