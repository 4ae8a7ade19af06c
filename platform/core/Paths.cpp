#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace sky {
namespace {
std::string& DataPath() {
    static std::string p = Paths::DefaultPersistentDataPath();
    return p;
}
std::string& AssetsRoot() {
    static std::string p = std::string(SKY_SOURCE_DIR) + "/assets";
    return p;
}
}  // namespace

std::string Paths::DefaultPersistentDataPath() {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/sky-derby";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/sky-derby";
    return (std::filesystem::temp_directory_path() / "sky-derby").string();
}

const std::string& Paths::PersistentDataPath() { return DataPath(); }

void Paths::SetPersistentDataPath(const std::string& dir) {
    DataPath() = std::filesystem::absolute(dir).lexically_normal().string();
    while (DataPath().size() > 1 && DataPath().back() == '/')
        DataPath().pop_back();
}

const std::string& Paths::AssetsPath() { return AssetsRoot(); }
void Paths::SetAssetsPath(const std::string& dir) { AssetsRoot() = dir; }
std::string Paths::Asset(const std::string& relative) {
    // The file system stops at a NUL byte: "a.png\0x" would quietly open a.png.
    if (relative.find('\0') != std::string::npos)
        throw std::invalid_argument("the asset name \"" + relative.substr(0, relative.find('\0')) +
                                    "\\0...\" holds a NUL byte");
    return AssetsRoot() + "/" + relative;
}

}  // namespace sky
